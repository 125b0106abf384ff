#!/usr/bin/python3
"""Draws the balance table that `emberstaff balance` writes.

    scripts/plot-balance.py TABLE.json OUTDIR

Writes OUTDIR/survival.png (the share of runs whose first life is still going,
against game time, one panel per starting level, a curve per difficulty),
OUTDIR/kills.png (enemies felled per run by kind) and, when the summaries carry
the heroine's damage by kind, OUTDIR/damage.png.
"""
import json
import sys
from collections import defaultdict

import matplotlib

matplotlib.use("Agg")
import matplotlib.pyplot as plt  # noqa: E402

COLOURS = {"normal": "#3a7bd5", "painful": "#e0a100", "fatal": "#c0392b"}


def load(path):
    with open(path, encoding="utf-8") as f:
        table = json.load(f)
    runs = table.get("runs")
    if not isinstance(runs, list) or not runs:
        sys.exit(f"plot-balance: {path} holds no runs")
    return table, runs


def survival(runs, seconds, out):
    levels = sorted({r["level"] for r in runs})
    fig, axes = plt.subplots(1, len(levels), figsize=(5.5 * len(levels), 4), squeeze=False, sharey=True)
    for ax, level in zip(axes[0], levels):
        for difficulty in ("normal", "painful", "fatal"):
            times = sorted(r["survivedSeconds"] for r in runs
                           if r["level"] == level and r["difficulty"] == difficulty)
            if not times:
                continue
            n = len(times)
            # A step down at each first death; a run that outlived the battle stays up.
            xs, ys = [0.0], [1.0]
            for i, t in enumerate(times):
                if t >= seconds:
                    break
                xs += [t, t]
                ys += [ys[-1], 1.0 - (i + 1) / n]
            xs.append(seconds)
            ys.append(ys[-1])
            ax.plot(xs, ys, color=COLOURS[difficulty], label=f"{difficulty} ({n} runs)")
        ax.set_title(f"starting level {level}")
        ax.set_xlabel("game seconds")
        ax.set_xlim(0, seconds)
        ax.set_ylim(0, 1.02)
        ax.grid(alpha=0.3)
        ax.legend()
    axes[0][0].set_ylabel("share of runs still in their first life")
    fig.tight_layout()
    fig.savefig(out, dpi=110)
    plt.close(fig)


def grouped_bars(runs, values, title, ylabel, out):
    """values(run) -> {name: number}; bars of the mean per run, grouped by difficulty and level."""
    groups = defaultdict(list)
    for r in runs:
        groups[(r["level"], r["difficulty"])].append(values(r))
    names = sorted({name for vs in groups.values() for v in vs for name in v})
    if not names:
        return False
    keys = sorted(groups, key=lambda k: (k[0], ("normal", "painful", "fatal").index(k[1])))
    fig, ax = plt.subplots(figsize=(max(6, 1.1 * len(names) * len(keys) / 3 + 3), 4.5))
    width = 0.8 / len(keys)
    for i, key in enumerate(keys):
        vs = groups[key]
        means = [sum(v.get(name, 0) for v in vs) / len(vs) for name in names]
        alpha = 0.55 if key[0] == keys[0][0] and len({k[0] for k in keys}) > 1 else 1.0
        ax.bar([j + i * width for j in range(len(names))], means, width, color=COLOURS[key[1]], alpha=alpha,
               label=f"level {key[0]}, {key[1]}")
    ax.set_xticks([j + 0.4 - width / 2 for j in range(len(names))])
    ax.set_xticklabels(names, rotation=30, ha="right")
    ax.set_ylabel(ylabel)
    ax.set_title(title)
    ax.grid(axis="y", alpha=0.3)
    ax.legend(fontsize=8)
    fig.tight_layout()
    fig.savefig(out, dpi=110)
    plt.close(fig)
    return True


def kills(run):
    by_kind = run["summary"].get("battle", {}).get("byKind", {})
    return {kind: v.get("killed", 0) for kind, v in by_kind.items()}


def damage(run):
    """The heroine's damage by kind, wherever the summary keeps it."""
    battle = run["summary"].get("battle", {})
    for key in ("damage", "damageDealt"):
        section = battle.get(key)
        if isinstance(section, dict):
            out = {}
            for kind, v in section.items():
                if isinstance(v, dict) and "damage" in v:
                    out[kind] = v["damage"]
                elif isinstance(v, (int, float)):
                    out[kind] = v
            if out:
                return out
    return {}


def main():
    if len(sys.argv) != 3:
        sys.exit(__doc__)
    table, runs = load(sys.argv[1])
    out = sys.argv[2]
    import os

    os.makedirs(out, exist_ok=True)
    seconds = float(table.get("seconds", max(r["survivedSeconds"] for r in runs)))
    survival(runs, seconds, os.path.join(out, "survival.png"))
    written = ["survival.png"]
    if grouped_bars(runs, kills, "enemies felled per run, by kind", "mean per run", os.path.join(out, "kills.png")):
        written.append("kills.png")
    if grouped_bars(runs, damage, "the heroine's damage per run, by kind", "health taken from enemies",
                    os.path.join(out, "damage.png")):
        written.append("damage.png")
    print("plot-balance: wrote " + ", ".join(os.path.join(out, w) for w in written))


if __name__ == "__main__":
    main()

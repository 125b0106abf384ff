#!/usr/bin/env bash
# Plays the battle headless on the autopilot over many seeds for each difficulty
# and starting level, and prints the table kept in docs/balance.md: how long the
# heroine lasts in her first life, how many waves she outlives and how many
# enemies she fells before she first dies.
#
#   scripts/balance.sh [SEEDS] [SECONDS] [LEVELS...]     (default: 20 300 1 30)
#
# Uses build/release/emberstaff (set EMBERSTAFF to use another build). With
# BALANCE_STORE=FILE every run starts from a copy of that progress file instead
# (its level, spent points and purchases; the LEVELS are then not used).
set -euo pipefail
cd "$(dirname "$0")/.."

seeds=${1:-20}
seconds=${2:-300}
shift $(($# > 2 ? 2 : $#))
levels=("$@")
[ ${#levels[@]} -eq 0 ] && levels=(1 30)
store=${BALANCE_STORE:-}
if [ -n "$store" ]; then
  [ -f "$store" ] || { echo "balance: $store not found" >&2; exit 1; }
  levels=(store)
  work=$(mktemp -d)
  trap 'rm -rf "$work"' EXIT
fi
exe=${EMBERSTAFF:-build/release/emberstaff}
if [ ! -x "$exe" ]; then
  echo "balance: $exe not found; build it first: cmake --preset release && cmake --build --preset release" >&2
  exit 1
fi

# The value of a number field of the JSON summary (one field per line).
field() { sed -n "s/^ *\"$1\": \([-0-9.e+]*\),\{0,1\}$/\1/p" <<<"$2" | head -n1; }

echo "| Level | Difficulty | Survived (s): median | min | max | Died within ${seconds} s | Outlived 3 waves | Waves outlived (mean) | Kills before first death (mean) |"
echo "|---:|---|---:|---:|---:|---:|---:|---:|---:|"
for level in "${levels[@]}"; do
  for difficulty in normal painful fatal; do
    times=()
    died=0
    outlived3=0
    waves=0
    kills=0
    for seed in $(seq 1 "$seeds"); do
      if [ -n "$store" ]; then
        # A fresh copy each run (with its journal), so no run sees another's progress.
        rm -f "$work"/p.sqlite*
        cp "$store" "$work/p.sqlite"
        [ -f "$store-wal" ] && cp "$store-wal" "$work/p.sqlite-wal"
        start=(--store "$work/p.sqlite")
      else
        start=(--level "$level")
      fi
      json=$("$exe" sim --seconds "$seconds" --seed "$seed" --difficulty "$difficulty" "${start[@]}" --json 2>/dev/null)
      t=$(field survivedSeconds "$json")
      w=$(field wavesSurvived "$json")
      k=$(field killsBeforeFirstDeath "$json")
      d=$(field deaths "$json")
      times+=("$t")
      [ "$d" -gt 0 ] && died=$((died + 1))
      [ "$w" -ge 3 ] && outlived3=$((outlived3 + 1))
      waves=$((waves + w))
      kills=$((kills + k))
    done
    sorted=$(printf '%s\n' "${times[@]}" | sort -g)
    median=$(awk '{ v[NR] = $1 } END { if (NR % 2) print v[(NR + 1) / 2]; else printf "%.3f\n", (v[NR / 2] + v[NR / 2 + 1]) / 2 }' <<<"$sorted")
    min=$(head -n1 <<<"$sorted")
    max=$(tail -n1 <<<"$sorted")
    meanWaves=$(awk -v s="$waves" -v n="$seeds" 'BEGIN { printf "%.1f", s / n }')
    meanKills=$(awk -v s="$kills" -v n="$seeds" 'BEGIN { printf "%.1f", s / n }')
    echo "| $level | $difficulty | $median | $min | $max | $died/$seeds | $outlived3/$seeds | $meanWaves | $meanKills |"
  done
done

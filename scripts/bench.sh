#!/usr/bin/env bash
# Builds the release configuration, runs every benchmark program and the
# headless real-time-factor run, and prints each figure against its target.
# Arguments go to every benchmark program (e.g. --benchmark_repetitions=1 for a
# quick look). Timings suffer when other work shares the machine: the load
# average is printed first.
set -euo pipefail
cd "$(dirname "$0")/.."
./scripts/setup.sh
cmake --preset release >/dev/null
cmake --build --preset release

log=$(mktemp)
trap 'rm -f "$log"' EXIT

cpu=$(grep -m1 'model name' /proc/cpuinfo | cut -d: -f2- | sed 's/^ *//')
echo "machine: $(nproc) cores, ${cpu:-unknown CPU}; load average $(cut -d' ' -f1-3 /proc/loadavg)"

for program in build/release/bench_*; do
  [ -x "$program" ] || continue
  echo
  echo "== $(basename "$program")"
  "$program" "$@" | tee -a "$log"
done

# Real-time factor: game seconds per wall second of the headless "Fatal"
# battle, the median of three runs.
sim=(build/release/emberstaff sim --seconds 600)
if build/release/emberstaff sim --help | grep -q -- '--difficulty'; then
  sim+=(--difficulty fatal)
else
  echo "bench: this emberstaff sim has no --difficulty option; the run uses its default difficulty" >&2
fi
echo
echo "== ${sim[*]#build/release/} (three runs)"
factors=()
for run in 1 2 3; do
  out=$("${sim[@]}" 2>&1) || {
    echo "$out"
    echo "bench: emberstaff sim failed" >&2
    exit 1
  }
  factor=$(printf '%s\n' "$out" | sed -n 's/^realTimeFactor: *//p' | tail -1)
  wall=$(printf '%s\n' "$out" | sed -n 's/^wallSeconds: *//p' | tail -1)
  echo "run $run: wall ${wall:-?} s, real-time factor ${factor:-?}"
  [ -n "$factor" ] && factors+=("$factor")
done
if [ ${#factors[@]} -gt 0 ]; then
  median=$(printf '%s\n' "${factors[@]}" | sort -n | sed -n "$(( (${#factors[@]} + 1) / 2 ))p")
  verdict=$([ "$median" -ge 1000 ] && echo ok || echo MISSES)
  printf '%-44s %12.3f %-6s target %-10s %s\n' "real-time factor, 600 s Fatal battle" "$median" "x" ">= 1000" \
    "$verdict" | tee -a "$log"
fi

echo
echo "== figures"
grep -E ' target .* (ok|MISSES)$' "$log"

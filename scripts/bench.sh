#!/usr/bin/env bash
# Builds the release configuration, runs every benchmark program and the
# headless real-time-factor run, counts the instructions of the battle frame
# under callgrind, and prints each figure against its target. Arguments go to
# every benchmark program (e.g. --benchmark_repetitions=1 for a quick look).
# Timings suffer when other work shares the machine (the load average is
# printed first); instruction counts do not, and are the figures to compare.
set -euo pipefail
cd "$(dirname "$0")/.."
./scripts/setup.sh valgrind
# The release build is optimised with a profile of headless battles: record it anew
# so that the figures are those of today's code.
./scripts/pgo.sh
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
  verdict=$([ "$median" -ge 2000 ] && echo ok || echo MISSES)
  printf '%-44s %12.3f %-6s target %-10s %s\n' "real-time factor, 600 s Fatal battle" "$median" "x" ">= 2000" \
    "$verdict" | tee -a "$log"
fi

# Instructions per measured frame of the battle (the frames only, not the set-up),
# which do not depend on what else the machine is doing.
instructions() {  # frames, measured frames in all (frames x repetitions), benchmark filter
  local out
  out=$(mktemp)
  EMBERSTAFF_BENCH_FRAMES="$1" valgrind --tool=callgrind --callgrind-out-file="$out" \
    --toggle-collect='*MeasuredFrame*' build/release/bench_battle_frame --benchmark_filter="$3" \
    --benchmark_repetitions=1 >/dev/null 2>&1
  callgrind_annotate "$out" 2>/dev/null | sed -n 's/^ *\([0-9,]*\) .*PROGRAM TOTALS.*/\1/p' | tr -d , |
    awk -v n="$2" '{ printf "%.0f", $1 / n }'
  rm -f "$out"
}
echo
echo "== instructions per frame (callgrind)"
i1k=$(instructions 60 60 'BM_BattleFrame/1000/')
i10k=$(instructions 20 60 'BM_BattleFrameWideFloor/10000/10/')  # its three repetitions always run
if [ -n "$i1k" ] && [ -n "$i10k" ]; then
  m1k=$(awk -v i="$i1k" 'BEGIN { printf "%.3f", i / 1e6 }')
  m10k=$(awk -v i="$i10k" 'BEGIN { printf "%.3f", i / 1e6 }')
  growth=$(awk -v a="$i10k" -v b="$i1k" 'BEGIN { printf "%.3f", a / b }')
  printf '%-44s %12.3f %-6s target %-10s %s\n' "instructions per frame, 1 000 enemies" "$m1k" "M" "<= 4 M" \
    "$(awk -v m="$m1k" 'BEGIN { print (m <= 4.0 ? "ok" : "MISSES") }')" | tee -a "$log"
  printf '%-44s %12.3f %-6s target %-10s %s\n' "instructions per frame, 10 000 on floor x10" "$m10k" "M" "-" \
    "ok" | tee -a "$log"
  printf '%-44s %12.3f %-6s target %-10s %s\n' "growth in instructions, floor x10 / 1 000" "$growth" "x" "<= 11" \
    "$(awk -v g="$growth" 'BEGIN { print (g <= 11.0 ? "ok" : "MISSES") }')" | tee -a "$log"
fi

# Instructions of the whole 600 s Fatal battle (the frame loop and its set-up),
# the steady counterpart of the real-time factor above.
echo
echo "== instructions, ${sim[*]#build/release/} (callgrind)"
simcg=$(mktemp)
simdir=$(mktemp -d)  # whatever the run leaves behind stays out of the project
(cd "$simdir" && valgrind --tool=callgrind --callgrind-out-file="$simcg" "$OLDPWD/${sim[0]}" "${sim[@]:1}" \
  >/dev/null 2>&1)
isim=$(callgrind_annotate "$simcg" 2>/dev/null | sed -n 's/^ *\([0-9,]*\) .*PROGRAM TOTALS.*/\1/p' | tr -d ,)
rm -rf "$simcg" "$simdir"
if [ -n "$isim" ]; then
  printf '%-44s %12.3f %-6s target %-10s %s\n' "instructions, 600 s Fatal battle" \
    "$(awk -v i="$isim" 'BEGIN { printf "%.3f", i / 1e9 }')" "G" "-" "ok" | tee -a "$log"
fi

echo
echo "== figures"
grep -E ' target .* (ok|MISSES)$' "$log"

#!/usr/bin/env bash
# Records the profile that the release build is optimised with: builds the game
# with profile counters (build/pgo), plays seeded headless battles on every
# difficulty with it, and leaves the record in build/pgo-profile. The next
# release build recompiles against it (scripts/bench.sh runs this first).
# The battles are not the benchmark's own run (seed 1), so the figures measure
# code trained on play in general, not on the one run they time.
set -euo pipefail
cd "$(dirname "$0")/.."
./scripts/setup.sh
cmake --preset pgo >/dev/null
cmake --build --preset pgo --target emberstaff
profile=build/pgo-profile
mkdir -p "$profile"
find "$profile" -name '*.gcda' -delete  # counts add up from run to run: start from none
for difficulty in normal painful fatal; do
  for seed in 2 3 4; do
    build/pgo/emberstaff sim --seconds 200 --difficulty "$difficulty" --seed "$seed" >/dev/null 2>&1 || {
      echo "pgo: the training battle ($difficulty, seed $seed) failed" >&2
      exit 1
    }
  done
done
touch "$profile/profile.stamp"
echo "pgo: profile recorded in $profile ($(find "$profile" -name '*.gcda' | wc -l) objects)"

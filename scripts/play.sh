#!/usr/bin/env bash
# Builds the game and starts it: a window when a display is present, otherwise a
# headless battle on the autopilot that prints its summary and saves a screenshot.
set -euo pipefail
cd "$(dirname "$0")/.."
./scripts/setup.sh
cmake --preset release >/dev/null
cmake --build --preset release --target emberstaff
exe=build/release/emberstaff
if [ -n "${DISPLAY:-}${WAYLAND_DISPLAY:-}" ]; then
  exec "$exe" play "$@"
fi
echo "No display found: running a 120 s battle headless on the autopilot instead."
# Options given to this script come last, so they win (for example --seed 7 or --difficulty fatal).
"$exe" sim --seconds 120 --seed 1 --difficulty normal --screenshot build/emberstaff-screenshot.png "$@"
echo "Screenshot of the last frame written to build/emberstaff-screenshot.png"

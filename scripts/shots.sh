#!/usr/bin/env bash
# Draws the game to pictures for looking at it: every screen, the battle at
# several moments (its poses, hits and crowds), and every character's look in
# each of its poses. Usage: scripts/shots.sh [OUT_DIR] (default build/shots).
# Uses the release build when it exists (faster), else the asan one.
set -euo pipefail
cd "$(dirname "$0")/.."
out="${1:-build/shots}"
exe=build/release/emberstaff
[ -x "$exe" ] || exe=build/asan/emberstaff
if [ ! -x "$exe" ]; then
  echo "shots: build the game first (cmake --build --preset release)" >&2
  exit 1
fi
mkdir -p "$out/poses"
export SDL_AUDIODRIVER=dummy

# Every screen of the build table, as it opens.
names=(menu battle skills placeholder3 placeholder4 placeholder5 skills_advanced tutorial demo)
for i in "${!names[@]}"; do
  "$exe" play --scene "$i" --screenshot "$out/screen_${i}_${names[$i]}.png" --frames 30
done
# The menu in the other languages.
for lang in uk ru; do
  "$exe" play --lang "$lang" --screenshot "$out/screen_0_menu_$lang.png" --frames 30
done
# The battle on the autopilot, as it grows: first enemies, a crowd, later waves.
for at in 5 20 45 90; do
  "$exe" sim --seconds "$at" --at "$at" --screenshot "$out/battle_${at}s.png" > /dev/null
done
"$exe" sim --seconds 120 --at 120 --level 30 --screenshot "$out/battle_level30_120s.png" > /dev/null
# Every character's poses.
"$exe" poses --out "$out/poses" > /dev/null
echo "shots: pictures in $out"

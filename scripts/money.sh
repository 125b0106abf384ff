#!/usr/bin/env bash
# Plays the battle headless on the autopilot over many seeds for each difficulty
# and prints the money table kept in docs/balance.md: the gold and crystals the
# heroine gathers, the gold she spends on potions and the potions she drinks,
# over the whole run (every battle of it, not only the first life).
#
#   scripts/money.sh [SEEDS] [SECONDS] [LEVELS...]     (default: 20 300 1)
#
# Uses build/release/emberstaff (set EMBERSTAFF to use another build).
set -euo pipefail
cd "$(dirname "$0")/.."

seeds=${1:-20}
seconds=${2:-300}
shift $(($# > 2 ? 2 : $#))
levels=("$@")
[ ${#levels[@]} -eq 0 ] && levels=(1)
exe=${EMBERSTAFF:-build/release/emberstaff}
if [ ! -x "$exe" ]; then
  echo "money: $exe not found; build it first: cmake --preset release && cmake --build --preset release" >&2
  exit 1
fi

# The value of a number field of the JSON summary (one field per line).
field() { sed -n "s/^ *\"$1\": \([-0-9.e+]*\),\{0,1\}$/\1/p" <<<"$2" | head -n1; }
mean() { awk -v n="$seeds" '{ s += $1 } END { printf "%.1f", s / n }'; }

echo "| Level | Difficulty | Gold gathered | Gold spent | Crystals | Potions bought | Health | Mana | Damage | Defence | Deflection | Survived (s): median |"
echo "|---:|---|---:|---:|---:|---:|---:|---:|---:|---:|---:|---:|"
for level in "${levels[@]}"; do
  for difficulty in normal painful fatal; do
    rows=()
    for seed in $(seq 1 "$seeds"); do
      json=$("$exe" sim --seconds "$seconds" --seed "$seed" --difficulty "$difficulty" --level "$level" --json 2>/dev/null)
      rows+=("$(field goldEarned "$json") $(field goldSpent "$json") $(field crystalsEarned "$json") \
$(field potionsBought "$json") $(field healthPotions "$json") $(field manaPotions "$json") $(field damagePotions "$json") \
$(field defencePotions "$json") $(field deflectionPotions "$json") $(field survivedSeconds "$json")")
    done
    line="| $level | $difficulty"
    for col in 1 2 3 4 5 6 7 8 9; do
      line+=" | $(printf '%s\n' "${rows[@]}" | awk -v c=$col '{ print $c }' | mean)"
    done
    median=$(printf '%s\n' "${rows[@]}" | awk '{ print $10 }' | sort -g | awk '{ v[NR] = $1 } END { print (NR % 2) ? v[(NR + 1) / 2] : (v[NR / 2] + v[NR / 2 + 1]) / 2 }')
    echo "$line | $median |"
  done
done

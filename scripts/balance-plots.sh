#!/usr/bin/env bash
# Measures the game's balance over many seeded battles on every core and draws
# it: `emberstaff balance` writes the table (build/balance/balance.json),
# scripts/plot-balance.py the plots that docs/balance.md shows.
#
#   scripts/balance-plots.sh [OUTDIR] [emberstaff balance options...]
#       (default: docs/balance, --seeds 1-20 --seconds 300 --level 1,30)
#
# Installs Debian's python3-matplotlib when it is missing; builds the release
# configuration when there is no build.
set -euo pipefail
cd "$(dirname "$0")/.."
out=${1:-docs/balance}
[ $# -gt 0 ] && shift
if ! /usr/bin/python3 -c 'import matplotlib' 2>/dev/null; then
  echo "balance-plots: installing python3-matplotlib"
  sudo_cmd=()
  [ "$(id -u)" -ne 0 ] && sudo_cmd=(sudo)
  export DEBIAN_FRONTEND=noninteractive
  "${sudo_cmd[@]}" apt-get install -y -q --no-install-recommends python3-matplotlib ||
    { "${sudo_cmd[@]}" apt-get update -q && "${sudo_cmd[@]}" apt-get install -y -q --no-install-recommends python3-matplotlib; }
fi
exe=${EMBERSTAFF:-build/release/emberstaff}
if [ ! -x "$exe" ]; then
  ./scripts/setup.sh
  cmake --preset release >/dev/null
  cmake --build --preset release --target emberstaff
fi
# The table (every run's whole summary) is large: it stays in the build folder.
table=build/balance/balance.json
mkdir -p "$out" "$(dirname "$table")"
"$exe" balance --seeds 1-20 --seconds 300 --level 1,30 "$@" --out "$table"
/usr/bin/python3 scripts/plot-balance.py "$table" "$out"

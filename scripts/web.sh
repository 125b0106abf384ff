#!/usr/bin/env bash
# The game in a phone's browser: builds it to WebAssembly and serves the page on
# 127.0.0.1 (open it on this machine, or forward the port to a phone).
#
#   ./scripts/web.sh            install, build, serve on http://127.0.0.1:8080/ (PORT=... to change)
#   ./scripts/web.sh --build    install and build only (build/web/page/ holds the page)
#   ./scripts/web.sh --test     build, then the checks: the store tests and the headless sim
#                               under node (the sim's --json against the native build's, three
#                               seeds) and the smoke test in headless Chromium (touch through the
#                               DevTools protocol); screenshots and figures go to build/web/smoke/
#
# It installs what it needs (Debian's emscripten and chromium, node's puppeteer-core from npm).
# Emscripten's own library ports download from the internet at build time, so the libraries the
# game links (SDL2, SDL2_image, SDL2_ttf, SDL2_mixer, freetype, SQLite, nlohmann-json, GoogleTest)
# are built from Debian's source packages instead, once, into a cache folder outside the build
# (ES_WEB_CACHE, default ~/.cache/emberstaff-web); a later run reuses them.
set -euo pipefail
cd "$(dirname "$0")/.."
root=$(pwd)

mode=serve
case "${1:-}" in
  "") ;;
  --build) mode=build ;;
  --test) mode=test ;;
  -h | --help) sed -n '2,17p' "$0" | sed 's/^# \{0,1\}//'; exit 0 ;;
  *) echo "web.sh: unknown option '$1' (try --help)" >&2; exit 2 ;;
esac

jobs=${JOBS:-4}
cache=${ES_WEB_CACHE:-$HOME/.cache/emberstaff-web}
build=$root/build/web

# ---- the tools ----------------------------------------------------------------------------------
need=(emscripten chromium dpkg-dev cmake ninja-build make tcl libgtest-dev fonts-dejavu-core
  nlohmann-json3-dev gzip)
command -v node >/dev/null || need+=(nodejs)
command -v npm >/dev/null || need+=(npm)
./scripts/setup.sh "${need[@]}"

sudo_cmd=()
if [ "$(id -u)" -ne 0 ]; then sudo_cmd=(sudo); fi

# emcc runs on node and needs Debian's node modules (acorn) even when another node comes first.
export NODE_PATH=/usr/share/nodejs${NODE_PATH:+:$NODE_PATH}
# Keep emscripten's cache (system libraries it builds on first use) out of Debian's read-only one.
export EM_CACHE=$cache/emcache
mkdir -p "$EM_CACHE"
if [ ! -e "$EM_CACHE/sysroot" ] && [ -d /usr/share/emscripten/cache ]; then
  cp -r /usr/share/emscripten/cache/. "$EM_CACHE/"
fi

# ---- Debian's source packages -------------------------------------------------------------------
# A deb-src entry mirroring the Debian deb entries (same URIs, suites and key), once.
src_list=/etc/apt/sources.list.d/emberstaff-web-src.sources
ensure_deb_src() {
  if apt-get source --print-uris -qq libsdl2 >/dev/null 2>&1; then return; fi
  local tmp
  tmp=$(mktemp)
  for f in /etc/apt/sources.list.d/*.sources; do
    [ -e "$f" ] && [ "$f" != "$src_list" ] || continue
    # Stanzas of Debian's own archive only: other vendors may have no sources to offer.
    awk 'BEGIN { RS = ""; ORS = "\n\n" }
         /debian-archive-keyring|deb\.debian\.org|security\.debian\.org/ && /Types:[^\n]*deb/ {
           sub(/Types:[^\n]*/, "Types: deb-src"); print }' "$f" >>"$tmp"
  done
  if [ -f /etc/apt/sources.list ]; then
    awk '$1 == "deb" && /debian/ { $1 = "deb-src"; print "# " $0 }' /etc/apt/sources.list |
      sed 's/^# //' >"$tmp.list"
    if [ -s "$tmp.list" ]; then
      "${sudo_cmd[@]}" cp "$tmp.list" /etc/apt/sources.list.d/emberstaff-web-src.list
    fi
    rm -f "$tmp.list"
  fi
  if [ -s "$tmp" ]; then "${sudo_cmd[@]}" cp "$tmp" "$src_list"; fi
  rm -f "$tmp"
  "${sudo_cmd[@]}" apt-get update -q >&2
}

# Unpacks a Debian source package into $cache/src once; prints the folder.
fetch_source() {
  local pkg=$1 dir
  dir=$(find "$cache/src/$pkg" -mindepth 1 -maxdepth 1 -type d 2>/dev/null | head -n1 || true)
  if [ -z "$dir" ]; then
    ensure_deb_src
    mkdir -p "$cache/src/$pkg"
    (cd "$cache/src/$pkg" && apt-get source -q "$pkg" >&2)
    dir=$(find "$cache/src/$pkg" -mindepth 1 -maxdepth 1 -type d | head -n1)
  fi
  echo "$dir"
}

prefix=$cache/prefix
stamps=$cache/stamps
mkdir -p "$prefix" "$stamps"
emver=$(emcc --version | awk 'NR == 1 { print ($NF == "()" ? $(NF-1) : $NF) }')

# Every library shares the game's code generation: exceptions as wasm exceptions.
export CFLAGS="-O2 -fwasm-exceptions"
export CXXFLAGS="-O2 -fwasm-exceptions"
export LDFLAGS="-fwasm-exceptions"

cmake_lib() {  # name source-dir [cmake options...]
  local name=$1 dir=$2
  shift 2
  emcmake cmake -S "$dir" -B "$cache/build/$name" -G Ninja -DCMAKE_BUILD_TYPE=Release \
    -DCMAKE_INSTALL_PREFIX="$prefix" -DCMAKE_PREFIX_PATH="$prefix" \
    -DCMAKE_FIND_ROOT_PATH="$prefix" -DBUILD_SHARED_LIBS=OFF "$@" >"$cache/build/$name.log" 2>&1 ||
    { tail -n 30 "$cache/build/$name.log"; return 1; }
  cmake --build "$cache/build/$name" -j "$jobs" >>"$cache/build/$name.log" 2>&1 &&
    cmake --install "$cache/build/$name" >>"$cache/build/$name.log" 2>&1 ||
    { tail -n 30 "$cache/build/$name.log"; return 1; }
}

# Builds one library once per emscripten version and source version.
library() {  # name package builder
  local name=$1 pkg=$2 fn=$3 dir stamp
  dir=$(fetch_source "$pkg")
  stamp="$stamps/$name-$(basename "$dir")-em$emver"
  [ -e "$stamp" ] && return 0
  echo "web.sh: building $name from $(basename "$dir") (once; cached in $cache)"
  mkdir -p "$cache/build"
  local t0=$SECONDS
  "$fn" "$dir"
  touch "$stamp"
  echo "web.sh: $name built in $((SECONDS - t0)) s"
}

build_sdl2() {
  cmake_lib sdl2 "$1" -DSDL_SHARED=OFF -DSDL_STATIC=ON -DSDL_TEST=OFF -DSDL_PTHREADS=OFF \
    -DSDL_THREADS=OFF
}
build_freetype() {
  cmake_lib freetype "$1" -DFT_DISABLE_ZLIB=ON -DFT_DISABLE_BZIP2=ON -DFT_DISABLE_PNG=ON \
    -DFT_DISABLE_HARFBUZZ=ON -DFT_DISABLE_BROTLI=ON
}
build_ttf() {
  cmake_lib sdl2_ttf "$1" -DSDL2TTF_VENDORED=OFF -DSDL2TTF_HARFBUZZ=OFF -DSDL2TTF_SAMPLES=OFF
}
build_image() {
  # Built-in loaders only: stb for PNG, nanosvg for SVG; nothing else is drawn.
  cmake_lib sdl2_image "$1" -DSDL2IMAGE_VENDORED=OFF -DSDL2IMAGE_BACKEND_STB=ON \
    -DSDL2IMAGE_SAMPLES=OFF -DSDL2IMAGE_DEPS_SHARED=OFF -DSDL2IMAGE_AVIF=OFF -DSDL2IMAGE_JPG=OFF \
    -DSDL2IMAGE_JXL=OFF -DSDL2IMAGE_TIF=OFF -DSDL2IMAGE_WEBP=OFF -DSDL2IMAGE_PNG=ON \
    -DSDL2IMAGE_SVG=ON
}
build_mixer() {
  # The game plays sounds it makes itself (WAV-like chunks): no codec library is needed.
  cmake_lib sdl2_mixer "$1" -DSDL2MIXER_VENDORED=OFF -DSDL2MIXER_SAMPLES=OFF \
    -DSDL2MIXER_DEPS_SHARED=OFF -DSDL2MIXER_CMD=OFF -DSDL2MIXER_FLAC=OFF -DSDL2MIXER_MOD=OFF \
    -DSDL2MIXER_MP3=OFF -DSDL2MIXER_MIDI=OFF -DSDL2MIXER_OPUS=OFF -DSDL2MIXER_VORBIS=OFF \
    -DSDL2MIXER_WAVE=ON
}
build_sqlite() {
  # Debian ships SQLite's full source tree; its amalgamation is made with the host's tools.
  local dir=$1 out=$cache/build/sqlite
  mkdir -p "$out" "$prefix/include" "$prefix/lib"
  (cd "$out" && env -u CFLAGS -u CXXFLAGS -u LDFLAGS "$dir/configure" >configure.log 2>&1 &&
    make sqlite3.c >make.log 2>&1)
  emcc -O2 -c "$out/sqlite3.c" -o "$out/sqlite3.o" -DSQLITE_OMIT_LOAD_EXTENSION -DSQLITE_THREADSAFE=0 \
    -DSQLITE_ENABLE_COLUMN_METADATA
  emar rcs "$prefix/lib/libsqlite3.a" "$out/sqlite3.o"
  cp "$out/sqlite3.h" "$out/sqlite3ext.h" "$prefix/include/"
}
build_json() {
  cmake_lib nlohmann_json "$1" -DJSON_BuildTests=OFF -DJSON_Install=ON
}
build_gtest() {
  cmake_lib googletest "$1" -DBUILD_GMOCK=OFF -Dgtest_disable_pthreads=ON
}

library sdl2 libsdl2 build_sdl2
library freetype freetype build_freetype
library sdl2_ttf libsdl2-ttf build_ttf
library sdl2_image libsdl2-image build_image
library sdl2_mixer libsdl2-mixer build_mixer
library sqlite sqlite3 build_sqlite
library nlohmann_json nlohmann-json3 build_json
library googletest googletest build_gtest

# ---- the game -----------------------------------------------------------------------------------
unset CFLAGS CXXFLAGS LDFLAGS  # the game's own flags come from its CMake files
t0=$SECONDS
emcmake cmake -S "$root" -B "$build/cmake" -G Ninja -DCMAKE_BUILD_TYPE=Release \
  -DES_BUILD_TESTS=OFF -DES_BUILD_BENCH=OFF -DCMAKE_PREFIX_PATH="$prefix" \
  -DCMAKE_FIND_ROOT_PATH="$prefix" >"$build.configure.log" 2>&1 ||
  { cat "$build.configure.log"; exit 1; }
targets=(emberstaff)
if [ "$mode" = test ]; then targets+=(emberstaff_node emberstaff_store_tests); fi
cmake --build "$build/cmake" -j "$jobs" --target "${targets[@]}"
echo "web.sh: game built in $((SECONDS - t0)) s"

page=$build/page
mkdir -p "$page"
cp "$root/web/index.html" "$build/cmake/emberstaff.js" "$build/cmake/emberstaff.wasm" \
  "$build/cmake/emberstaff.data" "$page/"
size() { gzip -9 -c "$1" | wc -c; }
total=0
for f in emberstaff.wasm emberstaff.js emberstaff.data index.html; do
  total=$((total + $(size "$page/$f")))
done
echo "web.sh: page in $page: $((total / 1024)) KiB to download (gzip -9)"

case "$mode" in
  build) exit 0 ;;
  serve) exec node "$root/web/serve.mjs" "$page" "${PORT:-8080}" ;;
esac

# ---- the checks (--test) ------------------------------------------------------------------------
# Running emscripten's output under node needs fetch off (it would try to fetch the .wasm).
run_node() { node --no-experimental-fetch "$@"; }
failed=0

echo "== the store's tests in the WebAssembly build, under node"
if (cd "$build" && run_node "$build/cmake/emberstaff_store_tests.js" --gtest_brief=1); then :; else failed=1; fi

echo "== the headless battle's --json, browser build (node) against the desktop build"
cmake --preset release >/dev/null
cmake --build --preset release -j "$jobs" --target emberstaff >/dev/null
for seed in 1 2 3; do
  build/release/emberstaff sim --seed "$seed" --json >"$build/sim-native-$seed.json" 2>/dev/null
  run_node "$build/cmake/emberstaff_node.js" sim --seed "$seed" --json --assets "$root/assets" \
    >"$build/sim-wasm-$seed.json" 2>/dev/null
  if cmp -s "$build/sim-native-$seed.json" "$build/sim-wasm-$seed.json"; then
    echo "seed $seed: identical ($(wc -c <"$build/sim-native-$seed.json") bytes)"
  else
    echo "seed $seed: DIFFERENT"
    diff "$build/sim-native-$seed.json" "$build/sim-wasm-$seed.json" | head -n 20
    failed=1
  fi
done

echo "== the page in headless Chromium, by touch"
npm_dir=$cache/node
if [ ! -d "$npm_dir/node_modules/puppeteer-core" ]; then
  mkdir -p "$npm_dir"
  # 24.x still runs on Debian 12's node 18; later majors want node 22.
  (cd "$npm_dir" && npm install --no-audit --no-fund --loglevel=error puppeteer-core@24.10.0)
fi
rm -rf "$build/smoke"
if NODE_PATH="$npm_dir/node_modules" node "$root/web/smoke.cjs" "$page" "$build/smoke"; then :; else failed=1; fi
echo "Screenshots and figures: $build/smoke/"

if [ "$failed" -ne 0 ]; then
  echo "web.sh --test: FAILED"
  exit 1
fi
echo "web.sh --test: all checks passed"

#!/usr/bin/env bash
# Builds the page with Debian's emscripten: the build tree in $1, the page's
# static files in $2.
set -euo pipefail
cd "$(dirname "$0")/.."
tree=${1:-build-wasm}
page=${2:-build-web}
mkdir -p "$tree" "$page"
tree=$(cd "$tree" && pwd)
page=$(cd "$page" && pwd)

# Debian's compiler cache is read-only and frozen: emscripten gets a copy of
# its own that it may add libraries to.
cache="$tree/emcache"
[ -d "$cache" ] || cp -a "$(em-config CACHE)" "$cache"
export EM_CACHE=$cache EM_FROZEN_CACHE=
# The JS optimizer needs Debian's acorn, which another Node.js does not see.
export NODE_PATH=/usr/share/nodejs${NODE_PATH:+:$NODE_PATH}

# The page's icons are made by the desktop's converter: the program alone,
# built for this machine in a tree of its own (unoptimised: it only converts
# one sprite).
converter="$tree/converter"
(unset EM_CACHE EM_FROZEN_CACHE
 cmake -S . -B "$converter" -G Ninja -DCMAKE_BUILD_TYPE=Debug -DMOSAIKO_WINDOW=OFF -DMOSAIKO_TESTS=OFF \
     -DMOSAIKO_BENCH=OFF >/dev/null
 cmake --build "$converter" -j "$(nproc)" --target mosaiko)

emcmake cmake -S . -B "$tree" -G Ninja -DCMAKE_BUILD_TYPE=Release -DMOSAIKO_WEB_OUTPUT="$page" \
    -DMOSAIKO_CONVERTER="$converter/mosaiko" -DMOSAIKO_TESTS=OFF -DMOSAIKO_BENCH=OFF >/dev/null
cmake --build "$tree" -j "$(nproc)"

#!/usr/bin/env bash
# Builds the browser page into one self-contained folder (default build-web/):
# the engine library and web/engine_entry.cpp compiled into WebAssembly by
# emcmake cmake (in build-wasm/), embedded in the worker script, and the page bundled with its
# npm packages into classic scripts, so that the folder works offline, opened
# from disk or from any static server.
set -euo pipefail

source_dir=$(cd "$(dirname "$0")/.." && pwd)
out=${1:-$source_dir/build-web}
mkdir -p "$out" && out=$(cd "$out" && pwd)
jobs=${JOBS:-$(nproc 2>/dev/null || echo 2)}

if ! command -v emcmake >/dev/null 2>&1; then
  echo "build-web: emcmake not found (Debian: apt-get install emscripten)" >&2
  exit 1
fi
if ! command -v node >/dev/null 2>&1; then
  echo "build-web: node not found (Debian: apt-get install nodejs npm)" >&2
  exit 1
fi
# The page's packages live in the npm workspace at the top of the tree.
if [ ! -d "$source_dir/node_modules/cm-chessboard" ]; then
  (cd "$source_dir" && npm ci)
fi
# Debian's emscripten runs its JavaScript tools with the node on PATH, which
# finds Debian's own modules (acorn) only through NODE_PATH.
export NODE_PATH=/usr/share/nodejs${NODE_PATH:+:$NODE_PATH}

# The engine library and the page's entry, compiled by the same CMake
# description as the native programs (CMakePresets.json, preset "web";
# web/CMakeLists.txt says what is linked and exported).
cd "$source_dir"
wasm_build=${WASM_BUILD:-$source_dir/build-wasm}
emcmake cmake --preset web -B "$wasm_build" >/dev/null
cmake --build "$wasm_build" -j "$jobs" >/dev/null

# The build's version (cmake/version.cmake), the one the programs and packages carry.
version=$(sed -n 1p "$wasm_build/quorvex-version.txt")
node "$source_dir/web/assemble.mjs" "$wasm_build/engine.js" "$out" "$version"
echo "build-web: $out/index.html"

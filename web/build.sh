#!/usr/bin/env bash
# Builds the browser page into one self-contained folder (default build-web/):
# the engine library and web/engine_entry.cpp compiled by em++ into
# WebAssembly, embedded in the worker script, and the page bundled with its
# npm packages into classic scripts, so that the folder works offline, opened
# from disk or from any static server.
set -euo pipefail

source_dir=$(cd "$(dirname "$0")/.." && pwd)
out=${1:-$source_dir/build-web}
mkdir -p "$out" && out=$(cd "$out" && pwd)
jobs=${JOBS:-4}

if ! command -v em++ >/dev/null 2>&1; then
  echo "build-web: em++ not found (Debian: apt-get install emscripten)" >&2
  exit 1
fi
if ! command -v node >/dev/null 2>&1; then
  echo "build-web: node not found (Debian: apt-get install nodejs npm)" >&2
  exit 1
fi
if [ ! -d "$source_dir/web/node_modules/cm-chessboard" ]; then
  (cd "$source_dir/web" && npm ci)
fi
# Debian's emscripten runs its JavaScript tools with the node on PATH, which
# finds Debian's own modules (acorn) only through NODE_PATH.
export NODE_PATH=/usr/share/nodejs${NODE_PATH:+:$NODE_PATH}

# The engine library: the rules, the evaluation and the search, with the
# front-end pieces the page shares with the console (the engine's turn, the
# result lines), but none of the programs' loops or entry points; the bench
# command for the speed comparison with the native build.
cd "$source_dir"
sources=(board/*.cpp eval/*.cpp search/*.cpp frontend/engine_turn.cpp frontend/gameend.cpp
         tools/bench_command.cpp tools/arguments.cpp web/engine_entry.cpp)

# Exceptions carry the search's time-out: WebAssembly's own exception
# handling keeps their cost off the search's ordinary path.
flags=(-std=c++20 -O3 -flto -fwasm-exceptions -Wall -Wextra -Wpedantic -Werror -I"$source_dir")
objects=$(mktemp -d) || exit 1
trap 'rm -rf "$objects"' EXIT
printf '%s\n' "${sources[@]}" |
  xargs -P "$jobs" -I{} sh -c 'out=$1; source=$2; shift 2
    em++ "$@" -c "$source" -o "$out/$(echo "$source" | tr / _).o"' _ "$objects" {} "${flags[@]}"

exported=_webSetGame,_webMessage,_webPlayMove,_webLegalMoves,_webBoard,_webReportGameEnd,_webThink,_webBench,_webLevels
em++ -O3 -flto -fwasm-exceptions "$objects"/*.o -o "$objects/engine.js" \
  -sSINGLE_FILE=1 -sMODULARIZE=1 -sEXPORT_NAME=createQuorvexEngine -sENVIRONMENT=worker \
  -sFILESYSTEM=0 -sEXPORTED_FUNCTIONS="$exported" -sEXPORTED_RUNTIME_METHODS=ccall

node "$source_dir/web/assemble.mjs" "$objects/engine.js" "$out"
echo "build-web: $out/index.html"

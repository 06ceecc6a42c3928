#!/bin/sh
# Runs clang-tidy 14 with the committed .clang-tidy over every C++ file of the
# build's compilation database (the engine, the front ends, the tools and the
# tests) and fails on any finding, naming it. Without clang-tidy 14 it says
# so and skips: other major versions hold other checks.
#
# Usage: tools/tidy.sh [BUILD_DIR]   (default: build; configured when needed)
# JOBS sets how many files are checked at once (default: the number of
# processors), as for make.
set -eu

root=$(cd "$(dirname "$0")/.." && pwd)
build=${1:-"$root/build"}
cd "$root"

label=tidy
. tools/lib/clang14.sh
clang14 clang-tidy || exit 0
tidy=$tool

if [ ! -f "$build/compile_commands.json" ]; then
  cmake --preset release -B "$build" -DCMAKE_EXPORT_COMPILE_COMMANDS=ON >/dev/null
fi

files=$(sed -n 's/^ *"file": "\(.*\)",*$/\1/p' "$build/compile_commands.json" | sort -u)
if [ -z "$files" ]; then
  echo "tidy: FAILED: no files in $build/compile_commands.json"
  exit 1
fi
log=$(mktemp) || exit 1
trap 'rm -f "$log"' EXIT
if echo "$files" | xargs -P "${JOBS:-$(nproc 2>/dev/null || echo 2)}" -n 1 "$tidy" -p "$build" --quiet >"$log" 2>&1; then
  echo "tidy: $(echo "$files" | wc -l) files clean"
else
  grep -E 'error:|warning:' "$log" | sort -u
  echo "tidy: FAILED"
  exit 1
fi

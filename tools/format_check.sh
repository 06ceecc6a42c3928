#!/bin/sh
# Fails when a tracked C++ file is not laid out as .clang-format says, and
# names the files; `clang-format -i FILE` puts one right.
#
# The tree is formatted with clang-format 14 (what .ci/run installs). Other
# major versions lay out a few constructs differently, so with one of those
# the check says so and skips rather than report drift that is not there.
set -eu

root=$(cd "$(dirname "$0")/.." && pwd)
cd "$root"

formatter=""
for candidate in clang-format-14 clang-format; do
  if command -v "$candidate" >/dev/null 2>&1; then
    formatter=$candidate
    break
  fi
done
if [ -z "$formatter" ]; then
  echo "format: SKIPPED: clang-format is not installed (Debian: clang-format-14)"
  exit 0
fi
major=$("$formatter" --version | sed -n 's/.*version \([0-9]*\).*/\1/p')
if [ "$major" != 14 ]; then
  echo "format: SKIPPED: $formatter is version ${major:-unknown}; the tree is laid out by version 14 (Debian: clang-format-14)"
  exit 0
fi

if git rev-parse --is-inside-work-tree >/dev/null 2>&1; then
  files=$(git ls-files '*.cpp' '*.h')
else
  files=$(find board eval search frontend tools tests -name '*.cpp' -o -name '*.h' | sort)
fi

count=0
drifted=""
for file in $files; do
  count=$((count + 1))
  "$formatter" --style=file "$file" | cmp -s - "$file" || drifted="$drifted $file"
done
if [ -n "$drifted" ]; then
  echo "format: FAILED: these files differ from .clang-format (fix with clang-format -i):"
  for file in $drifted; do echo "format:   $file"; done
  exit 1
fi
echo "format: PASSED ($count files)"

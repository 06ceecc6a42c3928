#!/bin/sh
# Fails when a tracked C++ file is not laid out as .clang-format says, or when
# the JavaScript of web/, tests/rules/, tests/scripts/, tools/ and docs/ is not laid out as .prettierrc.json
# says or breaks a rule of eslint.config.mjs, and names the files;
# `clang-format -i FILE` and `npm run format` put them right.
#
# The C++ is formatted with clang-format 14 (what .ci/run installs). Other
# major versions lay out a few constructs differently, so with one of those
# the check says so and skips rather than report drift that is not there.
# prettier and ESLint are the workspace's pinned dev dependencies (npm ci at
# the top of the tree); without them that half says so and skips.
set -eu

root=$(cd "$(dirname "$0")/.." && pwd)
cd "$root"
status=0
label=format
. tools/lib/clang14.sh

check_cpp() {
  clang14 clang-format || return 0
  formatter=$tool

  if git rev-parse --is-inside-work-tree >/dev/null 2>&1; then
    files=$(git ls-files '*.cpp' '*.h')
  else
    files=$(find board eval search frontend tools tests web -name '*.cpp' -o -name '*.h' | sort)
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
    status=1
    return 0
  fi
  echo "format: PASSED ($count files)"
}

check_js() {
  if ! command -v node >/dev/null 2>&1 || [ ! -x node_modules/.bin/prettier ] ||
    [ ! -x node_modules/.bin/eslint ]; then
    echo "format: SKIPPED: prettier and ESLint are not installed (npm ci at the top of the tree)"
    return 0
  fi
  if node_modules/.bin/prettier --check --log-level warn web tests/rules tests/scripts tools docs/*.mjs; then
    echo "format: prettier PASSED"
  else
    echo "format: FAILED: prettier would lay out the files above otherwise (fix with npm run format)"
    status=1
  fi
  if node_modules/.bin/eslint web tests/rules tests/scripts tools docs; then
    echo "format: ESLint PASSED"
  else
    echo "format: FAILED: ESLint found the faults above"
    status=1
  fi
}

check_cpp
check_js
exit $status

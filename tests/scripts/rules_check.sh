#!/usr/bin/env bash
# Rules check against chess.js: self-play games through the xboard loop, with
# every move and result line judged independently, and perft counts of
# positions from those games. Exit 0 pass, 1 fail, 77 skipped.
set -u
. "$(dirname "$0")/lib/prerequisites.sh"

source_dir=${QUORVEX_SOURCE_DIR:-$(cd "$(dirname "$0")/../.." && pwd)}
rules_dir="$source_dir/tests/rules"

if ! command -v node >/dev/null 2>&1; then
  echo "skipped: node is not installed"
  exit 77
fi
if [ ! -f "$source_dir/node_modules/chess.js/package.json" ]; then
  echo "skipped: chess.js is not installed (run: npm ci at the top of the tree)"
  exit 77
fi
require_programs QUORVEX_BIN QUORVEX_TOOLS_BIN

status=0
# The checker's own tests first: a checker that no longer catches a fault
# would make the run below pass for nothing.
if ! node --test "$rules_dir"/test/*.test.mjs > "${TMPDIR:-/tmp}/rules_selftest.$$" 2>&1; then
  cat "${TMPDIR:-/tmp}/rules_selftest.$$"
  echo "FAIL: the rules checker's own tests failed"
  status=1
fi
rm -f "${TMPDIR:-/tmp}/rules_selftest.$$"

node "$rules_dir/check.mjs" --engine "$QUORVEX_BIN" --tools "$QUORVEX_TOOLS_BIN" \
  --games "${QUORVEX_RULES_GAMES:-120}" --positions "${QUORVEX_RULES_POSITIONS:-250}" || status=1
exit $status

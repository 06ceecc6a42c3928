#!/usr/bin/env bash
# quorvex-uci through a real UCI client (npm's node-uci): MultiPV analysis,
# searchmoves, go mate, a pondering game and a bot's options
# (tests/scripts/uci_client.mjs). Exit 0 pass, 1 fail, 77 skipped.
set -u
. "$(dirname "$0")/lib/prerequisites.sh"

source_dir=${QUORVEX_SOURCE_DIR:-$(cd "$(dirname "$0")/../.." && pwd)}

if ! command -v node >/dev/null 2>&1; then
  echo "skipped: node is not installed"
  exit 77
fi
for package in node-uci chess.js; do
  if [ ! -f "$source_dir/node_modules/$package/package.json" ]; then
    echo "skipped: $package is not installed (run: npm ci at the top of the tree)"
    exit 77
  fi
done
require_programs QUORVEX_UCI_BIN

exec node "$source_dir/tests/scripts/uci_client.mjs" "$QUORVEX_UCI_BIN"

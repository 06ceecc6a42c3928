#!/usr/bin/env bash
# The referee (tools/referee.py) over both of its protocols: the quorvex
# program over xboard against quorvex-uci over UCI, and quorvex-uci against
# Fairy-Max over xboard (where it is installed), 2 games each at 10 s + 0.1 s,
# whose games must end without a fault and be written as PGN that reads back
# (tools/pgn_to_json.mjs) to the results the referee printed.
#
# First the referee itself is put to the test: an engine behind a filter that
# spoils its third move by an illegal move, or that dies instead, must be
# caught, over each protocol, or a referee gone blind would let every match
# pass for nothing.
# Exit 0 pass, 1 fail, 77 skipped (python3, node or chess.js missing).
set -u
. "$(dirname "$0")/lib/prerequisites.sh"

source_dir=${QUORVEX_SOURCE_DIR:-$(cd "$(dirname "$0")/../.." && pwd)}
require_pgn_reader "$source_dir"
build_dir=${QUORVEX_BUILD_DIR:-$source_dir/build}
QUORVEX_BIN=${QUORVEX_BIN:-$build_dir/quorvex}
QUORVEX_UCI_BIN=${QUORVEX_UCI_BIN:-$build_dir/quorvex-uci}
QUORVEX_TOOLS_BIN=${QUORVEX_TOOLS_BIN:-$build_dir/quorvex-tools}
require_programs QUORVEX_BIN QUORVEX_UCI_BIN QUORVEX_TOOLS_BIN
referee="$source_dir/tools/referee.py"

work=$(mktemp -d "${TMPDIR:-/tmp}/quorvex-referee.XXXXXX") || exit 1
trap 'rm -rf "$work"' EXIT

# An engine that plays like the one it wraps but spoils its third move (an
# illegal move, a crash, a refusal).
spoiler="$source_dir/tests/scripts/lib/spoiler.py"

status=0
referee_run() {
  python3 "$referee" --tools "$QUORVEX_TOOLS_BIN" --tc 10+0.1 --quiet "$@" 2>&1 | tail -n 1
}

# protocol | the engine behind the filter | its opponent | fault | the count
# of the result line that must be 1
while IFS='|' read -r protocol engine opponent fault count; do
  [ -n "$protocol" ] || continue
  line=$(referee_run --engine1 "python3 $spoiler $fault ${!engine}" --protocol1 "$protocol" \
    --engine2 "${!opponent}" --games 1 --no-adjudicate)
  case "$line" in
    *" $count 1 "*) echo "spoilt by $fault over $protocol: caught" ;;
    *) echo "FAIL: over $protocol the referee did not see the $fault: $line"; status=1 ;;
  esac
done <<'EOF'
uci|QUORVEX_UCI_BIN|QUORVEX_UCI_BIN|illegal|illegal
uci|QUORVEX_UCI_BIN|QUORVEX_UCI_BIN|crash|crash
xboard|QUORVEX_BIN|QUORVEX_UCI_BIN|illegal|illegal
xboard|QUORVEX_BIN|QUORVEX_UCI_BIN|crash|crash
xboard|QUORVEX_BIN|QUORVEX_UCI_BIN|refuse|illegal
EOF

# A match, by its name: two games from one opening, the first engine's label
# "first"; each must end without a fault and be written as PGN that reads
# back to the results printed, each game from the opening's first move.
match() {
  local name=$1
  shift
  python3 "$referee" --tools "$QUORVEX_TOOLS_BIN" --tc 10+0.1 --games 2 --pgn "$work/$name.pgn" \
    "$@" >"$work/$name.out" 2>&1
}
judge() {
  local name=$1 line printed recorded
  line=$(tail -n 1 "$work/$name.out")
  echo "$name: $line"
  case "$line" in
    "games 2 first "*" timeforfeit 0 illegal 0 crash 0 "*" void 0 "*) ;;
    *) echo "FAIL: $name: a game ended by a fault:"; cat "$work/$name.out"; status=1; return ;;
  esac
  printed=$(sed -n 's/^game \([0-9]*\) .* \(1-0\|0-1\|1\/2-1\/2\) .*/\1 \2/p' "$work/$name.out" |
    sort | paste -sd ' ')
  recorded=$(node "$source_dir/tools/pgn_to_json.mjs" "$work/$name.pgn" |
    python3 -c 'import json, sys
games = [json.loads(line) for line in sys.stdin]
print(" ".join(sorted("%s %s" % (g["tags"]["Round"], g["result"]) for g in games)))
print(all(len(g["moves"]) > 8 for g in games))')
  if [ "$recorded" != "$printed"$'\n'True ]; then
    echo "FAIL: $name: the PGN reads back as '$recorded', the referee printed '$printed'"
    status=1
  fi
}
matches="quorvex-xboard-against-quorvex-uci"
match quorvex-xboard-against-quorvex-uci --engine1 "$QUORVEX_BIN" --engine2 "$QUORVEX_UCI_BIN" &
# Over xboard to another program than Quorvex's, where Debian's Fairy-Max is
# installed.
if [ -x /usr/games/fairymax ]; then
  matches="$matches quorvex-uci-against-fairymax-xboard"
  match quorvex-uci-against-fairymax-xboard --engine1 "$QUORVEX_UCI_BIN" \
    --engine2 /usr/games/fairymax --protocol2 xboard &
else
  echo "quorvex-uci against Fairy-Max over xboard: skipped, fairymax is not installed"
fi
wait
for name in $matches; do judge "$name"; done
exit $status

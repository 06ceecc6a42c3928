#!/usr/bin/env bash
# quorvex-tools analyse: a game written back with the evaluation after every
# move and its mistakes and blunders marked with the better move; the same
# output for the same input; bad input refused with a reason and nothing
# written.
set -u
. "$(dirname "$0")/lib/prerequisites.sh"
require_programs QUORVEX_TOOLS_BIN
tools=$QUORVEX_TOOLS_BIN

work=$(mktemp -d "${TMPDIR:-/tmp}/quorvex-analyse.XXXXXX") || exit 1
trap 'rm -rf "$work"' EXIT
failures=0
fail() {
  echo "FAIL: $*"
  failures=$((failures + 1))
}
expect() { # NAME FILE PATTERN: FILE holds a line matching the extended PATTERN
  grep -Eq -- "$3" "$2" || fail "$1: no line matching '$3' in: $(cat "$2")"
}

# The fool's mate, its comments, glyphs and variation dropped and written anew.
cat >"$work/fool.pgn" <<'PGN'
[Event "Fool's mate"]
[White "A"]
[Black "B"]
[Result "0-1"]

1. f3 {played} e5 2. g4?! (2. e4 $1) Qh4# 0-1
PGN
if "$tools" analyse "$work/fool.pgn" 4 >"$work/fool.out" 2>"$work/fool.err"; then
  expect "tags kept" "$work/fool.out" '^\[White "A"\]$'
  expect "annotator" "$work/fool.out" '^\[Annotator "Quorvex"\]$'
  expect "evaluations" "$work/fool.out" '^1\. f3 \{\[%eval -?[0-9]+\.[0-9]{2}\]\} e5 \{\[%eval -?[0-9]+\.[0-9]{2}\]\}'
  # g4 lets Black mate at once: a blunder, the mate in the comment, a better
  # move as a variation; the mate itself has no position left to evaluate.
  expect "blunder" "$work/fool.out" '2\. g4 \$4 \{\[%eval #-1\]\} \(2\. [A-Za-z][a-z0-9+#=-]*\) Qh4#'
  expect "result" "$work/fool.out" '0-1$'
  if grep -q 'played\|\$1\|?!' "$work/fool.out"; then fail "the input's comments and glyphs kept"; fi
else
  fail "analyse of the fool's mate: $(cat "$work/fool.err")"
fi
"$tools" analyse "$work/fool.pgn" 4 >"$work/again.out" 2>/dev/null
cmp -s "$work/fool.out" "$work/again.out" || fail "two runs differ"

# Two games, the second from a FEN with Black to move: numbered "3...", and a
# Black move marked with its variation numbered the same way.
cat >"$work/two.pgn" <<'PGN'
[Event "One"]

1. e4 e5 *

[Event "Two"]
[SetUp "1"]
[FEN "rnbqkbnr/pppppppp/8/8/4P3/8/PPPP1PPP/RNBQKBNR b KQkq e3 0 3"]

3... e5 4. Nf3 Nc6 5. Bc4 Nd4 6. Nxe5 Qg5 7. Nxf7 Qxg2 8. Rf1 Qxe4+ 9. Be2 Nf3# 0-1
PGN
if "$tools" analyse "$work/two.pgn" 3 >"$work/two.out" 2>"$work/two.err"; then
  [ "$(grep -c '^\[Annotator' "$work/two.out")" = 2 ] || fail "not two games: $(cat "$work/two.out")"
  expect "first game" "$work/two.out" '^1\. e4 \{\[%eval [^]]*\]\} e5 \{\[%eval [^]]*\]\} \*$'
  expect "Black begins" "$work/two.out" '^3\.\.\. e5 \{'
  expect "a Black move marked" "$work/two.out" '\$[24] \{\[%eval [^]]*\]\} \([0-9]+\.\.\. '
  expect "a mate written with its sign" "$work/two.out" '9\. Be2( \$[24])? \{\[%eval #-1\]\}'
else
  fail "analyse of two games: $(cat "$work/two.err")"
fi

# Line ends of any system and a UTF-8 byte-order mark read as the plain file
# does: CR alone once made the whole file one tag line, and the mark was
# refused as a move.
for form in crlf cr bom; do
  case $form in
    crlf) sed 's/$/\r/' "$work/fool.pgn" ;;
    cr) tr '\n' '\r' <"$work/fool.pgn" ;;
    bom) printf '\357\273\277' && cat "$work/fool.pgn" ;;
  esac >"$work/fool-$form.pgn"
  "$tools" analyse "$work/fool-$form.pgn" 4 >"$work/fool-$form.out" 2>"$work/fool-$form.err"
  cmp -s "$work/fool.out" "$work/fool-$form.out" ||
    fail "the fool's mate with $form: $(cat "$work/fool-$form.out" "$work/fool-$form.err")"
done

# A move that stalemates where mate was there: the draw is scored and the
# move marked (the stalemated position once had no evaluation, so no mark).
printf '[FEN "7k/5Q2/6K1/8/8/8/8/8 w - - 0 1"]\n\n1. Kh6 *\n' >"$work/stalemate.pgn"
"$tools" analyse "$work/stalemate.pgn" 3 >"$work/stalemate.out" 2>"$work/stalemate.err"
expect "stalemate marked" "$work/stalemate.out" '^1\. Kh6 \$4 \{\[%eval 0\.00\]\} \(1\. Q[a-h][1-8]#\) \*$'

# Refusals: each with its exit status, a reason, and nothing on stdout. Each
# fault in the text is named with its game and line; all of these were once
# passed over, the rest of the file or the tag lost, and the run exited 0.
printf '1. e4 e5 2. Ke3 *\n' >"$work/illegal.pgn"
printf '[FEN "8/8/8/8/8/8/8/8 w - - 0 1"]\n\n1. e4 *\n' >"$work/badfen.pgn"
printf '\n\n' >"$work/empty.pgn"
printf '[Event "A"]\n\n1. e4 e5 *\n\n[Event "B"]\n\n1. d4\000 d5 *\n' >"$work/nul.pgn"
printf '1. e4 {a note\n1... e5 *\n\n[Event "B"]\n\n1. d4 d5 *\n' >"$work/comment.pgn"
printf '[Event "A"]\n\n1. e4 (1. d4\nd5) e5 (1... c5 *\n\n[Event "B"]\n\n1. d4 *\n' >"$work/variation.pgn"
printf '1. e4 e5) *\n' >"$work/closing.pgn"
for i in $(seq 65); do printf '[Tag%d "%d"]\n' "$i" "$i"; done >"$work/tags.pgn"
printf '\n1. e4 *\n' >>"$work/tags.pgn"
printf '[Event "%s"]\n\n1. e4 *\n' "$(printf '%0250d' 0)" >"$work/longtag.pgn"
printf '[FEN "%s 4k3/8/8/8/8/8/8/4K3 w - - 0 1"]\n\n1. Kd2 *\n' "$(printf '%250s' '')" >"$work/longfen.pgn"
printf '[FEN "4k3/8/8/8/8/8/8/4K3 w - - 0 1]\n\n1. Kd2 *\n' >"$work/openfen.pgn"
printf '[FEN ""]\n\n1. e4 *\n' >"$work/emptyfen.pgn"
printf '[FEN "4k3/8/8/8/8/8/8/4K3 w - - 0 1"]\n[FEN "4k3/8/8/8/8/8/8/4K3 b - - 0 1"]\n\n1. Kd2 *\n' >"$work/twofen.pgn"
while IFS='|' read -r name status says args; do
  # shellcheck disable=SC2086
  "$tools" analyse $args >"$work/out" 2>"$work/err"
  got=$?
  [ "$got" = "$status" ] || fail "$name: exit $got, not $status"
  [ -s "$work/out" ] && fail "$name: wrote $(cat "$work/out")"
  grep -q -- "$says" "$work/err" || fail "$name: said '$(cat "$work/err")', not '$says'"
done <<EOF2
no file|2|usage|
a depth that is no number|2|usage|$work/fool.pgn deep
a missing file|1|cannot open|$work/none.pgn
an illegal move|1|ply 3: 'Ke3' is not a legal move|$work/illegal.pgn
a bad FEN|1|bad FEN|$work/badfen.pgn
no game|1|no game|$work/empty.pgn
a NUL byte in a later game|1|nul.pgn: line 7: a NUL byte|$work/nul.pgn
a comment left open|1|the game at line 1, line 6: the comment opened at line 1 is not closed|$work/comment.pgn
a variation left open before the next game|1|the game at line 1, line 6: the variation opened at line 4 is not closed|$work/variation.pgn
a bracket that closes nothing|1|line 1: a ')' that closes no variation|$work/closing.pgn
more than 64 tags|1|line 65: more than 64 tags|$work/tags.pgn
a tag over 255 bytes|1|line 1: a tag longer than 255 bytes|$work/longtag.pgn
a FEN tag over 255 bytes|1|line 1: a tag longer than 255 bytes|$work/longfen.pgn
a FEN tag without its closing quote|1|line 1: not a tag pair|$work/openfen.pgn
an empty FEN tag|1|line 1: an empty FEN tag|$work/emptyfen.pgn
two FEN tags|1|line 2: a second FEN tag|$work/twofen.pgn
EOF2

[ "$failures" = 0 ] && echo "analyse tool: all checks passed"
[ "$failures" = 0 ]

#!/usr/bin/env bash
# The parts of tools/match.sh that need no game: the committed openings, the
# PGN reader (tools/pgn_to_json.mjs) and the engine's check of the openings
# (quorvex-tools openings), the statistics of game pairs
# (tools/match/stats.py), judging kept records and their clock use
# (tools/clock_use.sh), and the refusal of bad input before any game.
set -u
. "$(dirname "$0")/lib/prerequisites.sh"

source_dir=${QUORVEX_SOURCE_DIR:-$(cd "$(dirname "$0")/../.." && pwd)}
tools=${QUORVEX_TOOLS_BIN:-}
engine=${QUORVEX_BIN:-}
match="$source_dir/tools/match.sh"
if [ -z "$tools" ] || [ ! -x "$tools" ]; then
  echo "FAIL: no quorvex-tools program (QUORVEX_TOOLS_BIN='$tools')"
  exit 1
fi
require_pgn_reader "$source_dir"
reader="$source_dir/tools/pgn_to_json.mjs"

work=$(mktemp -d "${TMPDIR:-/tmp}/quorvex-match-tools.XXXXXX") || exit 1
trap 'rm -rf "$work"' EXIT
failures=0
fail() {
  echo "FAIL: $*"
  failures=$((failures + 1))
}

# ---- the committed suite: enough openings, each 4 to 10 plies, none twice ----
# The PGN is read by chess.js (tools/pgn_to_json.mjs) and every move checked
# again by the engine (quorvex-tools openings), as match.sh does.
suite="$source_dir/tools/openings/balanced.pgn"
if node "$reader" --lines "$suite" >"$work/suite.lines" 2>"$work/suite.err" &&
  "$tools" openings "$work/suite.lines" >"$work/suite.tsv" 2>"$work/suite.err"; then
  count=$(wc -l <"$work/suite.tsv")
  [ "$count" -ge 50 ] || fail "the suite holds $count openings, fewer than 50"
  awk -F'\t' '$2 < 4 || $2 > 10 { print "FAIL: opening " $1 " (" $4 ") has " $2 " plies" }' \
    "$work/suite.tsv" | grep . && fail "openings outside 4 to 10 plies"
  cut -f3 "$work/suite.tsv" | sort | uniq -d | grep . && fail "the suite repeats a line"
  cut -f4 "$work/suite.tsv" | grep -q '^$' && fail "an opening of the suite has no name"
else
  fail "the suite is refused: $(cat "$work/suite.err")"
fi

# A refused case: exit 1, nothing on stdout, one line on stderr holding the
# fragment. The case's status and files are those of the last run.
expect_refusal() {
  local label=$1 fragment=$2
  if [ $status -ne 1 ] || [ -s "$work/case.out" ] || [ "$(wc -l <"$work/case.err")" -ne 1 ] ||
    ! grep -q -F -- "$fragment" "$work/case.err"; then
    fail "$label: wanted one line with '$fragment' and exit 1, got $status:" \
      "$(cat "$work/case.err" "$work/case.out" 2>/dev/null)"
  fi
}

# ---- PGN to checked openings: what the two read, and what they refuse ----
# name | PGN text | expected output (the moves column) or "error: fragment"
while IFS='|' read -r name pgn expected; do
  [ -n "$name" ] || continue
  printf '%b' "$pgn" >"$work/case.pgn"
  rm -f "$work/case.out"
  node "$reader" --lines "$work/case.pgn" >"$work/case.lines" 2>"$work/case.err" &&
    "$tools" openings "$work/case.lines" >"$work/case.out" 2>"$work/case.err"
  status=$?
  case "$expected" in
    error:*) expect_refusal "openings, $name" "${expected#error: }" ;;
    *)
      got=$(cut -f3 "$work/case.out" | paste -sd '/')
      if [ $status -ne 0 ] || [ "$got" != "$expected" ]; then
        fail "openings, $name: wanted '$expected', got '$got' (exit $status) $(cat "$work/case.err")"
      fi
      ;;
  esac
done <<'EOF'
comments, variations, glyphs, checks|[Event "a"]\n\n1. e4 {the king's pawn} 1... d5 2. exd5 (2. e5 (2. Nc3) f6) Qxd5 $1 ; to the end\n3. Nc3 {over\ntwo lines} Qe5+ *\n|e2e4 d7d5 e4d5 d8d5 b1c3 d5e5
both castlings, black to move|[Event "b"]\n\n1. d4 d5 2. Nc3 Nc6 3. Bf4 Bf5 4. Qd2 Qd7 5. O-O-O O-O-O 6. Nf3 *\n|d2d4 d7d5 b1c3 b8c6 c1f4 c8f5 d1d2 d8d7 e1c1 e8c8 g1f3
en passant|[Event "c"]\n\n1. e4 a6 2. e5 d5 3. exd6 *\n|e2e4 a7a6 e4e5 d7d5 e5d6
promotion with capture|[Event "d"]\n\n1. h4 g5 2. hxg5 h6 3. gxh6 Bg7 4. hxg7 Nf6 5. gxh8=Q+ *\n|h2h4 g7g5 h4g5 h7h6 g5h6 f8g7 h6g7 g8f6 g7h8q
two openings, named by Opening before Event|[Event "e"]\n[Opening "first"]\n\n1. e4 *\n\n[Event "second"]\n\n1. d4 *\n|e2e4/d2d4
a knight named by its file|[Event "f"]\n\n1. Nf3 d5 2. d3 e6 3. Nbd2 *\n|g1f3 d7d5 d2d3 e7e6 b1d2
Windows line ends|[Event "h"]\r\n[Opening "crlf"]\r\n\r\n1. e4 e5 2. Nf3\r\nNc6 *\r\n|e2e4 e7e5 g1f3 b8c6
escaped lines and a game without tags|% a note\n1. c4 e5 *\n|c2c4 e7e5
a move that is not legal|[Event "g"]\n\n1. e4 e5 2. Ke3 *\n|error: game 1 (line 1, g), ply 3: 'Ke3' is not a legal move
a move into check|[Event "h"]\n\n1. e4 d5 2. exd5 Qxd5 3. Nc3 Qe5+ 4. Nf3 *\n|error: ply 7: 'Nf3' is not a legal move
a move that two knights can make|[Event "i"]\n\n1. Nf3 d5 2. d3 e6 3. Nd2 *\n|error: ply 5: 'Nd2' is not a legal move
castling through a piece|[Event "j"]\n\n1. e4 e5 2. O-O *\n|error: 'O-O' is not a legal move
not a move at all|[Event "k"]\n\n1. e4 e5 2. Zz9 *\n|error: 'Zz9' is not a move
a promotion to a king|[Event "l"]\n\n1. h4 g5 2. hxg5 h6 3. gxh6 Bg7 4. hxg7 Nf6 5. gxh8=K *\n|error: ply 9: 'gxh8=K' is not a legal move
the second game at fault|[Event "m"]\n\n1. e4 *\n\n[Event "n"]\n\n1. e5 *\n|error: game 2 (line 5, n), ply 1
a game without moves|[Event "o"]\n[Result "*"]\n\n*\n|error: opening 1 (o) has no moves
a comment left open|[Event "p"]\n\n1. e4 { and the rest\n[Event "q"]\n1. d4 *\n|error: game 1 (line 1): a comment is left open
an empty file||error: no openings in the input
a NUL byte before the second opening|[Event "r"]\n\n1. e4 *\n\0\n[Event "s"]\n\n1. d4 *\n|error: line 4: a NUL byte
EOF

# ---- the engine's own check of the moves in coordinates ----
# Whatever reads the PGN, the engine must take every move: the lines below are
# what a faulty reader could hand it.
# name | lines | expected output (moves=name of each opening) or "error: fragment"
while IFS='|' read -r name lines expected; do
  [ -n "$name" ] || continue
  printf '%b' "$lines" >"$work/case.lines"
  "$tools" openings "$work/case.lines" >"$work/case.out" 2>"$work/case.err"
  status=$?
  case "$expected" in
    error:*) expect_refusal "openings (engine), $name" "${expected#error: }" ;;
    *)
      got=$(cut -f3,4 "$work/case.out" | tr '\t' '=' | paste -sd '/')
      if [ $status -ne 0 ] || [ "$got" != "$expected" ]; then
        fail "openings (engine), $name: wanted '$expected', got '$got' (exit $status)" \
          "$(cat "$work/case.err")"
      fi
      ;;
  esac
done <<'EOF'
names, a line without one|e2e4 e7e5\tOpen game\nd2d4\n|e2e4 e7e5=Open game/d2d4=
Windows line ends|e2e4 e7e5\tOpen game\r\nd2d4\r\n|e2e4 e7e5=Open game/d2d4=
line ends of CR alone, once one opening with a CR in its name|e2e4 e7e5\tOpen game\rd2d4\tClosed\r|e2e4 e7e5=Open game/d2d4=Closed
blank lines at the end, once refused as an opening without moves|e2e4\n\n\r\n \n|e2e4=
a blank line between openings|e2e4\n\nd2d4\n|error: opening 2 has no moves
a tab in a name, which would start a fifth column|e2e4\tOpen\tgame\n|e2e4=Open game
castling and a promotion|e2e4 d7d5 e4d5 g8f6 d5d6 b8c6 d6c7 e7e6 c7d8n\tx\n|e2e4 d7d5 e4d5 g8f6 d5d6 b8c6 d6c7 e7e6 c7d8n=x
a king's move too far|e2e4 e7e5 e1e3\tx\n|error: opening 1 (x), ply 3: 'e1e3' is not a legal move
a move into check|e2e4 d7d5 e4d5 d8d5 b1c3 d5e5 g1f3\n|error: opening 1, ply 7: 'g1f3' is not a legal move
castling through a piece|e2e4 e7e5 e1g1\n|error: ply 3: 'e1g1' is not a legal move
a promotion without its letter|h2h4 g7g5 h4g5 h7h6 g5h6 f8g7 h6g7 g8f6 g7h8\n|error: ply 9: 'g7h8' is not a legal move
an uppercase promotion letter|h2h4 g7g5 h4g5 h7h6 g5h6 f8g7 h6g7 g8f6 g7h8Q\n|error: ply 9: 'g7h8Q' is not a legal move
the second opening at fault|e2e4\ne2e5\n|error: opening 2, ply 1: 'e2e5'
an opening without moves|\tnothing\n|error: opening 1 (nothing) has no moves
a NUL byte|e2e4\n\0\nd2d4\n|error: line 2: a NUL byte
EOF
# The undo stack bounds an opening: 399 plies are played, 400 refused.
for plies in 399 400; do
  for ((i = 0; i < plies; i++)); do echo "g1f3 g8f6 f3g1 f6g8" | cut -d' ' -f$((i % 4 + 1)); done |
    paste -sd ' ' >"$work/long.lines"
  got=$("$tools" openings "$work/long.lines" 2>&1 | cut -f2)
  case "$plies:$got" in
    399:399 | "400:openings: opening 1 is too long") ;;
    *) fail "openings of $plies plies: '$got'" ;;
  esac
done
"$tools" openings <"$work/suite.lines" | cmp -s - "$work/suite.tsv" ||
  fail "openings: standard input and a file name read differently"
for arguments in "$work/missing.lines" "$work/suite.lines $work/suite.lines"; do
  "$tools" openings $arguments >"$work/case.out" 2>"$work/case.err"
  status=$?
  [ $status -eq 2 ] && [ ! -s "$work/case.out" ] && [ "$(wc -l <"$work/case.err")" -eq 1 ] ||
    fail "openings $arguments: wanted one line and exit 2, got $status: $(cat "$work/case.err")"
done

# ---- statistics of game pairs, worked out by hand ----
# Four pairs scoring 3/2, 1, 2 and 1/2 points: mean 0.625 a game, variance of
# the pair means 0.078125, standard error 0.13975; Elo -400 log10(1/0.625 - 1)
# = 88.7, interval 0.625 -+ 1.96 * 0.13975 = (0.3511, 0.8989), that is -106.8
# to 379.6 Elo; LOS = phi(0.125 / 0.13975) = phi(0.894).
# The SPRT cases: 200 pairs, 70 scoring 3/2, 100 scoring 1 and 30 scoring 1/2,
# mean 0.55, variance 0.02875; for 0 against 10 Elo, s0 = 0.5 and s1 =
# 0.514387, LLR = 200 * 0.014387 * (1.1 - 1.014387) / (2 * 0.02875) = 4.28,
# past log(0.95 / 0.05) = 2.94; the mirror image gives -5.72. Two won pairs
# have no spread, and fewer than ten pairs never decide.
repeat() { for ((i = 0; i < $1; i++)); do echo "$2"; done; }
stats_case() {
  local name=$1 options=$2 expected=$3 got
  got=$(PYTHONPATH="$source_dir/tools" python3 -m match stats $options)
  [ "$got" = "$expected" ] || fail "statistics, $name: wanted '$expected', got '$got'"
}
printf '1 0.5\n0.5 0.5\n1 1\n0 0.5\n' |
  stats_case "four pairs" "" "pairs 4 pentanomial 0/1/1/1/1 elo 88.7 +- 243.2 los 81.4%"
printf '' | stats_case "no pairs" "" "pairs 0 pentanomial 0/0/0/0/0 elo n/a +- n/a los n/a"
printf '1 0\n0 1\n0.5 0.5\n' |
  stats_case "even pairs" "" "pairs 3 pentanomial 0/0/3/0/0 elo 0.0 +- 0.0 los 50.0%"
printf '1 1\n1 1\n' | stats_case "all won, too few to decide" "--sprt 0,5" \
  "pairs 2 pentanomial 0/0/0/0/2 elo +inf +- n/a (-113.4, +inf) los 100.0% llr 0.71 (-2.94, 2.94) sprt continue"
printf '0 0\n0.5 0\n' |
  stats_case "all but lost" "" "pairs 2 pentanomial 1/1/0/0/0 elo -338.0 +- inf (-854.1, 178.1) los 0.0%"
# A match against a far stronger engine: the normal interval runs below a
# score of 0, Wilson's still bounds the Elo on both sides.
{ repeat 99 "0 0"; repeat 1 "0.5 0"; } |
  stats_case "one draw in 200 games" "" "pairs 100 pentanomial 99/1/0/0/0 elo -1040.4 +- inf (-1536.1, -544.7) los 0.0%"
repeat 3 "0 0" | stats_case "all lost" "" "pairs 3 pentanomial 3/0/0/0/0 elo -inf +- n/a (-inf, 42.9) los 0.0%"
{ repeat 70 "1 0.5"; repeat 100 "1 0"; repeat 30 "0 0.5"; } | stats_case "H1 accepted" \
  "--sprt 0,10" \
  "pairs 200 pentanomial 0/30/100/70/0 elo 34.9 +- 16.5 los 100.0% llr 4.28 (-2.94, 2.94) sprt H1"
{ repeat 30 "1 0.5"; repeat 100 "0.5 0.5"; repeat 70 "0 0.5"; } | stats_case "H0 accepted" \
  "--sprt 0,10" \
  "pairs 200 pentanomial 0/70/100/30/0 elo -34.9 +- 16.5 los 0.0% llr -5.72 (-2.94, 2.94) sprt H0"
{ repeat 30 "1 0.5"; repeat 40 "1 0"; repeat 30 "0 0.5"; } | stats_case "undecided, other rates" \
  "--sprt 0,10 --alpha 0.1 --beta 0.2" \
  "pairs 100 pentanomial 0/30/40/30/0 elo 0.0 +- 26.4 los 50.0% llr -0.28 (-1.50, 2.08) sprt continue"

# ---- the referee's rules (tools/match/rules.mjs, chess.js) ----
# name | opening moves | the last move | a fragment of the replies
rules="$source_dir/tools/match/rules.mjs"
while IFS='|' read -r name opening last expected; do
  [ -n "$name" ] || continue
  replies=$(printf '{"start": [%s]}\n{"move": "%s", "comment": "c"}\n{"pgn": {"Result": "*"}, "comment": "end"}\n' \
    "$(printf '"%s",' $opening | sed 's/,$//')" "$last" | node "$rules" 2>&1)
  case "$replies" in
    *"$expected"*) ;;
    *) fail "rules, $name: wanted '$expected' in: $replies" ;;
  esac
done <<'EOF2'
checkmate|f2f3 e7e5 g2g4|d8h4|"end":{"result":"0-1","reason":"Black mates"}
stalemate|e2e3 a7a5 d1h5 a8a6 h5a5 h7h5 h2h4 a6h6 a5c7 f7f6 c7d7 e8f7 d7b7 d8d3 b7b8 d3h7 b8c8 f7g6|c8e6|"end":{"result":"1/2-1/2","reason":"Stalemate"}
third repetition|g1f3 g8f6 f3g1 f6g8 g1f3 g8f6 f3g1|f6g8|"reason":"Threefold repetition"
twice is not yet|g1f3 g8f6 f3g1|f6g8|"end":null
an illegal move changes nothing|e2e4|e4e6|{"illegal":"e4e6"}
standard notation is no move|e2e4|e5|{"illegal":"e5"}
promotion, in the record|a2a4 b7b5 a4b5 a7a6 b5a6 c8b7 a6b7 b8c6|b7a8q|bxa8=Q {c; end} *
promotion needs its letter|a2a4 b7b5 a4b5 a7a6 b5a6 c8b7 a6b7 b8c6|b7a8|{"illegal":"b7a8"}
an illegal opening is refused|e2e5|e7e5|{"error":"opening move 'e2e5'"}
EOF2

# ---- the Python modules' own tests: the pair statistics' API, xboard's log ----
if ! PYTHONPATH="$source_dir/tools" python3 "$source_dir/tests/scripts/match_tools_test.py" -q \
  >"$work/unittest.out" 2>&1; then
  fail "tools/match/ unit tests: $(cat "$work/unittest.out")"
fi

# ---- judging kept records: pairs are counted over the whole match ----
# Two jobs of two games each; the last game has no result, so its pair does
# not count, and the other pair scored 3/2 for Quorvex.
kept="$work/kept"
mkdir -p "$kept/job1" "$kept/job2"
printf '1\t2\te2e4 e7e5\tOpen game\n2\t2\td2d4 d7d5\tClosed game\n' >"$kept/job1/openings.tsv"
cp "$kept/job1/openings.tsv" "$kept/job2/"
# xboard's log of the start-up only, the handshake that every log begins with.
printf '100 >first : xboard\n101 <first : Error (unknown command): protover\n102 >first : new\n' |
  tee "$kept/job1/xboard.debug" >"$kept/job2/xboard.debug"
echo 0 >"$kept/job1/offset"
echo 2 >"$kept/job2/offset"
pgn_game() {
  printf '[Event "Computer Chess Game"]\n[Round "%s"]\n[White "%s"]\n[Black "%s"]\n[Result "%s"]\n\n%s %s\n\n' "$@"
}
{
  pgn_game 1 quorvex Fairy-Max 1-0 \
    "1. e4 e5 2. Qh5 {+0.20/5 1.5} Nc6 {-0.10/6 2.0} 3. Bc4 {+0.30/6 0.5} Nf6 4. Qxf7# {+99.99/1} {White mates}" 1-0
  pgn_game 2 Fairy-Max quorvex 1/2-1/2 "1. e4 e5 2. Nf3 {+0.10/8 1.0} Nf6 {+0.00/4 0.9} {Draw agreed}" 1/2-1/2
} >"$kept/job1/games.pgn"
{
  pgn_game 1 quorvex Fairy-Max 0-1 "1. d4 d5 2. Kd2 {-1.00/3 3.0} {Black wins on time}" 0-1
  pgn_game 2 Fairy-Max quorvex '*' "1. d4 d5 2. c4 {+0.20/9 4.0}" '*'
} >"$kept/job2/games.pgn"
echo '200 >first : time 5000' >>"$kept/job1/xboard.debug"
echo '300 >first : time 4321' >>"$kept/job2/xboard.debug"
bash "$match" --judge "$kept" --keep "$work/again" >"$work/judge.out" 2>"$work/judge.err"
status=$?
summary=$(cat "$work/judge.out")
case "$summary" in
  "games 4 quorvex +1 =1 -1 illegal 0 timeforfeit 1 crash 0 falseclaim 0 protocol 0 unfinished 1 opponent 0 pairs 1 pentanomial 0/0/0/1/0 "*) ;;
  *) fail "judging kept records: '$summary' $(cat "$work/judge.err")" ;;
esac
[ $status -eq 1 ] || fail "judging kept records: exit $status for a forfeit and an unfinished game, not 1"
tags=$(grep -A1 '^\[Round' "$work/again/match.pgn" 2>/dev/null | grep '^\[Opening' | paste -sd ',')
[ "$tags" = '[Opening "Open game"],[Opening "Open game"],[Opening "Closed game"],[Opening "Closed game"]' ] ||
  fail "judging kept records: match.pgn tags the games '$tags'"

# The clock use of the same records: Quorvex's five thinks (not the
# opponent's, nor the opening's moves) took 1.5, 0.5, under 0.1, 0.9 and 3.0 s
# at depths 5, 6, 1, 4 and 3; its clock was down to 43.21 s once.
clock=$(bash "$source_dir/tools/clock_use.sh" "$kept" | paste -sd ' ')
[ "$clock" = "games 4 moves 5 think mean 1.18 s longest 3.0 s depth mean 3.80 under 0.1 s 20% least clock 43.21 s time forfeits in the games (either side): 1" ] ||
  fail "clock use of kept records: '$clock'"

# ---- bad input: one line and exit 2, before any game ----
export PATH="$PATH:/usr/games"
missing=$(missing_commands xboard fairymax Xvfb timeout)
if [ -n "$missing" ]; then
  echo "bad input to match.sh: skipped, not installed:$missing (Debian packages xboard, fairymax, xvfb)"
elif [ -z "$engine" ] || [ ! -x "$engine" ]; then
  fail "no quorvex program (QUORVEX_BIN='$engine')"
else
  printf '#!/bin/sh\nexit 0\n' >"$work/silent"
  printf '#!/bin/sh\necho Quorvex\necho "id name pretender"\n' >"$work/quorvex-uci"
  printf '#!/bin/sh\ntrap "" TERM\nsleep 30\n' >"$work/deaf"
  printf '#!/bin/sh\nexit 0\n' >"$work/not-executable"
  chmod +x "$work/silent" "$work/quorvex-uci" "$work/deaf"
  printf '[Event "x"]\n\n1. e4 e5 2. Ke3 *\n' >"$work/illegal.pgn"
  # arguments | a fragment of the one line
  while IFS='|' read -r arguments fragment; do
    [ -n "$arguments" ] || continue
    eval "set -- $arguments"
    bash "$match" --engine "$engine" --games 2 "$@" >"$work/bad.out" 2>"$work/bad.err"
    status=$?
    if [ $status -ne 2 ] || [ -s "$work/bad.out" ] || [ "$(wc -l <"$work/bad.err")" -ne 1 ] ||
      ! grep -q -F -- "$fragment" "$work/bad.err"; then
      fail "match.sh $arguments: wanted one line with '$fragment' and exit 2, got $status:" \
        "$(cat "$work/bad.err" "$work/bad.out")"
    fi
  done <<EOF
--openings "$work/none.pgn"|no openings file
--openings "$work/illegal.pgn"|illegal.pgn: game 1 (line 1, x), ply 3: 'Ke3' is not a legal move
--openings-count 500|holds
--engine "$work/silent"|does not start: it printed nothing
--engine "$work/not-executable"|no engine program
--engine "$work/quorvex-uci" --uci|did not answer "uciok"
--opponent "$work/missing-opponent -x"|no opponent program
--opponent "$work/deaf"|did not quit within 10 s
--engine2 "$work/missing-build"|no engine program
--sprt 5|--sprt takes ELO0,ELO1
--sprt 10,0|below ELO1
--sprt 0,10 --alpha 1.5|--alpha and --beta
EOF
fi

if [ $failures -ne 0 ]; then
  echo "$failures failed"
  exit 1
fi
echo "match tools: openings suite and checker, pair statistics, judging, bad input: all passed"

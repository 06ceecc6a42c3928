#!/usr/bin/env bash
# The lowest playing level loses to full strength: a short match of
# quorvex-uci at UCI_Elo's minimum (a fixed Seed) against quorvex-uci at full
# strength, played and refereed by tools/referee.py with real clocks at
# 10 s + 0.1 s a game, from two openings of the suite with both colours.
# The match passes when full strength scores at least 3 of the 4 points and
# no game ends by a loss on time, an illegal move or a crash. (That the
# referee sees such faults at all is referee_match.sh's to show.)
# Exit 0 pass, 1 fail, 77 skipped (python3, node or chess.js missing).
set -u
. "$(dirname "$0")/lib/prerequisites.sh"

source_dir=${QUORVEX_SOURCE_DIR:-$(cd "$(dirname "$0")/../.." && pwd)}
# The referee reads the openings and judges the rules with chess.js.
require_pgn_reader "$source_dir"
build_dir=${QUORVEX_BUILD_DIR:-$source_dir/build}
QUORVEX_UCI_BIN=${QUORVEX_UCI_BIN:-$build_dir/quorvex-uci}
QUORVEX_TOOLS_BIN=${QUORVEX_TOOLS_BIN:-$build_dir/quorvex-tools}
require_programs QUORVEX_UCI_BIN QUORVEX_TOOLS_BIN
engine=$QUORVEX_UCI_BIN
referee="$source_dir/tools/referee.py"

lowest=$("$engine" <<<"uci" | sed -n 's/^option name UCI_Elo .* min \([0-9]*\) .*/\1/p')
if [ -z "$lowest" ]; then
  echo "FAIL: quorvex-uci announces no UCI_Elo"
  exit 1
fi
status=0
line=$(python3 "$referee" --tools "$QUORVEX_TOOLS_BIN" --tc 10+0.1 --quiet --engine1 "$engine" \
  --option1 UCI_LimitStrength=true --option1 "UCI_Elo=$lowest" --option1 Seed=7 --label1 lowest \
  --engine2 "$engine" --label2 full --games 4 2>&1 | tail -n 1)
echo "lowest level ($lowest) against full strength: $line"
case "$line" in
  *" timeforfeit 0 illegal 0 crash 0 "*) ;;
  *) echo "FAIL: a game ended by a fault"; status=1 ;;
esac
score=$(sed -n 's/.* score \([0-9.]*\).*/\1/p' <<<"$line")
if [ -z "$score" ] || ! awk -v s="$score" 'BEGIN { exit !(s * 4 <= 1) }'; then
  echo "FAIL: the lowest level scored $score, more than a point in four games"
  status=1
fi
exit $status

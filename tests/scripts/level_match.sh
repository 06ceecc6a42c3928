#!/usr/bin/env bash
# The lowest playing level loses to full strength: a short match of
# quorvex-uci at UCI_Elo's minimum (a fixed Seed) against quorvex-uci at full
# strength, played and refereed by tools/uci_referee.py with real clocks at
# 10 s + 0.1 s a game, from two openings of the suite with both colours.
# The match passes when full strength scores at least 3 of the 4 points and
# no game ends by a loss on time, an illegal move or a crash.
#
# First the referee itself is put to the test: an engine behind a filter that
# spoils its third bestmove by an illegal move, or that dies instead, must be
# caught, or a referee gone blind would let the real match pass for nothing.
# Exit 0 pass, 1 fail, 77 skipped (python3, node, chess.js or stockfish, the
# referee's arbiter of the rules, missing).
set -u
. "$(dirname "$0")/lib/prerequisites.sh"

source_dir=${QUORVEX_SOURCE_DIR:-$(cd "$(dirname "$0")/../.." && pwd)}
# The referee reads the openings as tools/match.sh does (python3, node and
# chess.js) and asks Stockfish for the rules.
require_pgn_reader "$source_dir"
if [ ! -x /usr/games/stockfish ]; then
  echo "skipped: stockfish is not installed (Debian package stockfish)"
  exit 77
fi
build_dir=${QUORVEX_BUILD_DIR:-$source_dir/build}
QUORVEX_UCI_BIN=${QUORVEX_UCI_BIN:-$build_dir/quorvex-uci}
QUORVEX_TOOLS_BIN=${QUORVEX_TOOLS_BIN:-$build_dir/quorvex-tools}
require_programs QUORVEX_UCI_BIN QUORVEX_TOOLS_BIN
engine=$QUORVEX_UCI_BIN
tools=$QUORVEX_TOOLS_BIN
referee="$source_dir/tools/uci_referee.py"

work=$(mktemp -d "${TMPDIR:-/tmp}/quorvex-level-match.XXXXXX") || exit 1
trap 'rm -rf "$work"' EXIT

# An engine that plays like quorvex-uci until its third bestmove, which it
# replaces by an illegal move ("illegal") or by dying ("crash").
cat >"$work/spoiler.py" <<'EOF'
import subprocess, sys
fault, engine = sys.argv[1], sys.argv[2]
child = subprocess.Popen([engine], stdin=subprocess.PIPE, stdout=subprocess.PIPE, text=True, bufsize=1)
import threading
def forward():
    for line in sys.stdin:
        child.stdin.write(line)
        child.stdin.flush()
    child.stdin.close()
threading.Thread(target=forward, daemon=True).start()
moves = 0
for line in child.stdout:
    if line.startswith("bestmove"):
        moves += 1
        if moves == 3:
            if fault == "crash":
                child.kill()
                sys.exit(1)
            line = "bestmove a1a1\n"
    sys.stdout.write(line)
    sys.stdout.flush()
EOF

status=0
referee_run() {
  python3 "$referee" --tools "$tools" --tc 10+0.1 --quiet "$@" 2>&1 | tail -n 1
}

for fault in illegal crash; do
  line=$(referee_run --engine1 "python3 $work/spoiler.py $fault $engine" --engine2 "$engine" \
    --games 1 --no-adjudicate)
  echo "spoilt by $fault: $line"
  case "$line" in
    *"$fault 1 "*) ;;
    *) echo "FAIL: the referee did not see the $fault"; status=1 ;;
  esac
done

lowest=$("$engine" <<<"uci" | sed -n 's/^option name UCI_Elo .* min \([0-9]*\) .*/\1/p')
if [ -z "$lowest" ]; then
  echo "FAIL: quorvex-uci announces no UCI_Elo"
  exit 1
fi
line=$(referee_run --engine1 "$engine" --option1 UCI_LimitStrength=true --option1 "UCI_Elo=$lowest" \
  --option1 Seed=7 --label1 lowest --engine2 "$engine" --label2 full --games 4 \
  --pgn "$work/games.pgn")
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

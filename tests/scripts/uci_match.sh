#!/usr/bin/env bash
# The short match of quorvex-uci: against Fairy-Max in Debian's xboard,
# through the polyglot adapter, played and refereed by tools/match.sh --uci.
# The referee judges every game from the PGN and xboard's protocol log, as it
# does for the quorvex program; any illegal move, time forfeit, crash, false
# claim, protocol fault or unfinished game fails the match, losing over the
# board does not.
#
#   uci_match.sh [MATCH.SH OPTIONS]
#
# First the referee is put to the test through the adapter: quorvex-uci
# behind a filter that spoils its third bestmove, by an illegal move or by
# dying, must make the match fail, or a referee gone blind would let the real
# match pass for nothing. (Behind polyglot a dead engine shows as a loss on
# time: the adapter lives on and lets the clock run out.)
#
# Without options: 2 games, one with each colour, at 40 moves in 10 seconds,
# a draw called after 80 moves. Options are handed to tools/match.sh after
# these defaults, so that, say, --games 20 --tc 40/60 --jobs 4 plays a longer
# match.
# Exit 0 pass, 1 fail, 77 skipped (xboard, fairymax, polyglot, Xvfb, python3,
# node or chess.js missing).
set -u

export PATH="$PATH:/usr/games"
missing=""
for program in xboard fairymax polyglot Xvfb timeout; do
  command -v "$program" >/dev/null 2>&1 || missing="$missing $program"
done
if [ -n "$missing" ]; then
  echo "skipped: not installed:$missing (Debian packages xboard, fairymax, polyglot, xvfb)"
  exit 77
fi
engine=${QUORVEX_UCI_BIN:-${QUORVEX_BUILD_DIR:-build}/quorvex-uci}
if [ ! -x "$engine" ]; then
  echo "FAIL: no quorvex-uci program at $engine"
  exit 1
fi
source_dir=${QUORVEX_SOURCE_DIR:-$(cd "$(dirname "$0")/../.." && pwd)}
. "$source_dir/tests/scripts/lib/prerequisites.sh"
require_pgn_reader "$source_dir"

work=$(mktemp -d "${TMPDIR:-/tmp}/quorvex-uci-match.XXXXXX") || exit 1
trap 'rm -rf "$work"' EXIT

match="$source_dir/tools/match.sh"

cat >"$work/spoilt" <<'FILTER'
#!/usr/bin/env bash
fault=$1
engine=$2
moves=0
while IFS= read -r line; do
  case "$line" in
    "bestmove "*)
      moves=$((moves + 1))
      if [ $moves -eq 3 ]; then
        case "$fault" in
          illegal) line="bestmove e1e8" ;;
          crash) exit 3 ;;
        esac
      fi
      ;;
  esac
  printf '%s\n' "$line"
done < <(exec "$engine")
FILTER
chmod +x "$work/spoilt"

# fault, and the counts of the summary line of which one must catch it
selfTests="illegal:illegal crash:crash,timeforfeit"
selfTest() {
  bash "$match" --uci --engine "$work/quorvex-uci-$1" --games 1 --tc 40/10 --timeout 120 \
    >"$work/$1.out" 2>"$work/$1.err"
}
for test in $selfTests; do
  fault=${test%%:*}
  printf '#!/bin/sh\nexec "%s" %s "%s"\n' "$work/spoilt" "$fault" "$engine" >"$work/quorvex-uci-$fault"
  chmod +x "$work/quorvex-uci-$fault"
  selfTest "$fault" &
done
wait
# Now and then, on a loaded machine, xboard gives up on the adapter before the
# game begins; a game that was never played proves nothing, so it is played
# once more.
for test in $selfTests; do
  fault=${test%%:*}
  grep -q '^games 0 ' "$work/$fault.out" && selfTest "$fault"
done

status=0
for test in $selfTests; do
  fault=${test%%:*}
  counts=${test#*:}
  summary=$(cat "$work/$fault.out")
  caught=0
  for count in ${counts//,/ }; do
    n=$(echo "$summary" | sed -n "s/.* $count \([0-9]*\).*/\1/p")
    [ -n "$n" ] && [ "$n" -gt 0 ] && caught=1
  done
  if [ $caught -eq 0 ]; then
    echo "FAIL: the referee missed a spoilt bestmove ($fault): '$summary'"
    sed 's/^/    /' "$work/$fault.err"
    status=1
  fi
done
[ $status -eq 0 ] && echo "referee: catches an illegal bestmove and a dead engine behind polyglot"

bash "$match" --uci --engine "$engine" --games 2 --tc 40/10 \
  --draw-after 80 "$@" >"$work/summary" 2>"$work/faults"
matchStatus=$?
echo "match: $(cat "$work/summary")"
if [ $matchStatus -ne 0 ]; then
  echo "FAIL: the match (exit $matchStatus):"
  cat "$work/faults"
  status=1
fi
exit $status

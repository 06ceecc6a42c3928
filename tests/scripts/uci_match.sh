#!/usr/bin/env bash
# A match of quorvex-uci against Fairy-Max, refereed by xboard, which runs the
# UCI program through the polyglot adapter (-fUCI). Each xboard runs on its own
# virtual X display; with --parallel, the games are shared out among several
# xboards in pairs, so that Quorvex plays each colour equally often.
#
#   uci_match.sh [--games N] [--tc MIN:SEC] [--mps MOVES | --inc SEC]
#                [--parallel P] [--keep]
#
# The clock is either MIN:SEC for every MOVES moves (-mps: the engine gets
# "movestogo"), or MIN:SEC for the game plus SEC, whole seconds, after each
# move ("winc"/"binc"). The defaults, 2 games of 40 moves in 5 seconds, are the
# short CI match. Sudden death without an increment is not offered: the
# milliseconds that the interface and the adapter take on every move would
# decide long games on time instead of on the board. The match fails
# when a game ends without a result or when Quorvex loses otherwise than over
# the board: on time, by an illegal move, a false claim or a crash. Losing a
# game by checkmate is not a failure; the summary line says how it went.
# Exit status 77: xboard, fairymax, polyglot or Xvfb is not installed.
set -u

games=2
timeControl=0:05
movesPerSession=40
increment=""
parallel=1
keep=0
while [ $# -gt 0 ]; do
  case "$1" in
    --games) games=$2; shift 2 ;;
    --tc) timeControl=$2; shift 2 ;;
    --mps) movesPerSession=$2; increment=""; shift 2 ;;
    --inc) increment=$2; movesPerSession=""; shift 2 ;;
    --parallel) parallel=$2; shift 2 ;;
    --keep) keep=1; shift ;;
    *) echo "uci_match.sh: unknown argument $1" >&2; exit 2 ;;
  esac
done
if [ $((games % 2)) -ne 0 ] || [ "$games" -lt 2 ] || [ "$parallel" -lt 1 ]; then
  echo "uci_match.sh: --games takes an even number of 2 or more, --parallel 1 or more" >&2
  exit 2
fi

# Debian puts the game programs in /usr/games.
export PATH="$PATH:/usr/games"
missing=""
for program in xboard fairymax polyglot Xvfb; do
  command -v "$program" >/dev/null 2>&1 || missing="$missing $program"
done
if [ -n "$missing" ]; then
  echo "uci_match.sh: skipped, not installed:$missing"
  exit 77
fi

engine=${QUORVEX_UCI_BIN:-${QUORVEX_BUILD_DIR:-build}/quorvex-uci}
if [ ! -x "$engine" ]; then
  echo "uci_match.sh: no quorvex-uci program at $engine" >&2
  exit 1
fi
engine=$(cd "$(dirname "$engine")" && pwd)/$(basename "$engine")

work=$(mktemp -d "${TMPDIR:-/tmp}/uci-match.XXXXXX")
cleanup() {
  for pidFile in "$work"/*/xvfb.pid; do
    [ -f "$pidFile" ] && kill "$(cat "$pidFile")" 2>/dev/null
  done
  if [ "$keep" -eq 0 ]; then rm -rf "$work"; else echo "uci_match.sh: files kept in $work"; fi
}
trap cleanup EXIT

# The bound only keeps a hung xboard from stalling the run: a game of 300
# plies at the most, and a minute to spare.
minutes=${timeControl%%:*}
seconds=0
case "$timeControl" in *:*) seconds=${timeControl#*:} ;; esac
period=$((60 * 10#$minutes + 10#$seconds))
if [ -n "$increment" ]; then
  clock=(-tc "$timeControl" -inc "$increment")
  perGame=$((2 * period + 300 * increment + 60))
  clockText="tc $timeControl inc $increment"
else
  clock=(-tc "$timeControl" -mps "$movesPerSession")
  perGame=$((2 * period * (150 / movesPerSession + 1) + 60))
  clockText="tc $timeControl mps $movesPerSession"
fi

# Starts a virtual display and prints its number; Xvfb picks a free one.
startDisplay() {
  local folder=$1
  Xvfb -displayfd 3 -screen 0 800x600x24 -nolisten tcp 3>"$folder/display" \
    >"$folder/xvfb.log" 2>&1 &
  echo $! >"$folder/xvfb.pid"
  for _ in $(seq 1 100); do
    [ -s "$folder/display" ] && { cat "$folder/display"; return 0; }
    sleep 0.1
  done
  return 1
}

# One xboard playing a pair of games, one with each colour.
playPair() {
  local folder=$1 display=$2
  local adapter="polyglot -noini -log true -lf \"$folder/polyglot.log\" -ec \"%fcp\" -ed \"%fd\""
  rm -f "$folder/pair.pgn"
  HOME=$folder DISPLAY=:$display timeout $((2 * perGame)) xboard \
    -fcp "$engine" -fd "$folder" -fUCI -adapterCommand "$adapter" \
    -scp fairymax -sd "$folder" -secondComputerString "" -xponder \
    -mg 2 "${clock[@]}" -autoCallFlag true \
    -sgf "$folder/pair.pgn" -saveSettingsOnExit false -popupExitMessage false \
    -debug -nameOfDebugFile "$folder/xboard.debug" >>"$folder/xboard.out" 2>&1
}

# Plays count games in pairs on one virtual display; its files stay in its own
# folder, which is also its HOME, so that no settings are read or written
# elsewhere. Fairy-Max often crashes on the "computer" command, which it does
# not know, so xboard is told not to send it; should Fairy-Max die all the
# same, the pair it broke off ("second chess program" is always Fairy-Max
# here) is played again.
playGames() {
  local folder=$1 count=$2
  mkdir -p "$folder"
  local display
  if ! display=$(startDisplay "$folder"); then
    echo "uci_match.sh: Xvfb did not start" >"$folder/failed"
    return
  fi
  for _ in $(seq 1 $((count / 2))); do
    for attempt in 1 2 3 4 5; do
      playPair "$folder" "$display"
      grep -q "second chess program" "$folder/pair.pgn" 2>/dev/null || break
      echo "pair replayed: Fairy-Max failed (attempt $attempt)" >>"$folder/replayed"
    done
    cat "$folder/pair.pgn" >>"$folder/games.pgn" 2>/dev/null
  done
  kill "$(cat "$folder/xvfb.pid")" 2>/dev/null
  rm -f "$folder/xvfb.pid"
}

pairs=$((games / 2))
instances=$((parallel < pairs ? parallel : pairs))
for i in $(seq 1 "$instances"); do
  count=$((2 * (pairs / instances + (i <= pairs % instances ? 1 : 0))))
  playGames "$work/$i" "$count" &
done
wait

# One line per game: the colours, the result and xboard's reason for it.
cat "$work"/*/games.pgn 2>/dev/null | awk '
  /^\[White / { white = $0; sub(/^\[White "/, "", white); sub(/"\]$/, "", white) }
  /^\[Black / { black = $0; sub(/^\[Black "/, "", black); sub(/"\]$/, "", black) }
  /^\[Result / { result = $0; sub(/^\[Result "/, "", result); sub(/"\]$/, "", result) }
  /^\[/ { next }
  { text = text " " $0 }
  /(1-0|0-1|1\/2-1\/2|\*)[ \t]*$/ {
    reason = ""
    if (match(text, /\{[^}]*\}[ \t]*(1-0|0-1|1\/2-1\/2|\*)[ \t]*$/)) {
      reason = substr(text, RSTART + 1)
      sub(/\}.*/, "", reason)
    }
    print white "\t" black "\t" result "\t" reason
    text = ""
  }' >"$work/results.tsv"

wins=0 losses=0 draws=0 played=0 faults=0
number=0
while IFS=$'\t' read -r white black result reason; do
  number=$((number + 1))
  echo "game $number: $white - $black $result {$reason}"
  if [ "$white" = "Quorvex" ]; then side=white; else side=black; fi
  case "$reason" in
    *"second chess program"*) result=void ;;
    *"first chess program"*) faults=$((faults + 1)); echo "  quorvex-uci failed" ;;
  esac
  case "$result" in
    void) outcome=void ;;
    1-0) [ "$side" = white ] && outcome=win || outcome=loss ;;
    0-1) [ "$side" = black ] && outcome=win || outcome=loss ;;
    1/2-1/2) outcome=draw ;;
    *) outcome=none ;;
  esac
  case "$outcome" in
    win) wins=$((wins + 1)); played=$((played + 1)) ;;
    loss) losses=$((losses + 1)); played=$((played + 1)) ;;
    draw) draws=$((draws + 1)); played=$((played + 1)) ;;
    void) faults=$((faults + 1)); echo "  void: Fairy-Max failed" ;;
    none) faults=$((faults + 1)); echo "  no result" ;;
  esac
  if [ "$outcome" = loss ] &&
    echo "$reason" | grep -qiE "time|illegal|false|forfeit|crash|exit|disconnect|stall|terminat"; then
    faults=$((faults + 1))
    echo "  lost otherwise than over the board"
  fi
done <"$work/results.tsv"

for folder in "$work"/*/; do
  [ -f "$folder/failed" ] && { cat "$folder/failed"; faults=$((faults + 1)); }
  [ -f "$folder/replayed" ] && cat "$folder/replayed"
done

echo "Match quorvex-uci vs Fairy-Max: $played of $games games," \
  "Quorvex +$wins -$losses =$draws ($clockText)"
if [ "$played" -ne "$games" ] || [ "$faults" -ne 0 ]; then
  keep=1
  echo "uci_match.sh: FAILED ($faults faults, $played of $games games played)"
  exit 1
fi
exit 0

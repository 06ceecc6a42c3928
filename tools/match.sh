#!/usr/bin/env bash
# Plays Quorvex against Fairy-Max (or another opponent, or another build of
# Quorvex) in Debian's xboard, in its match mode, and judges every game from
# two records: the PGN file (how each game ended) and xboard's debug log
# (every line that passed between xboard and Quorvex).
#
#   match.sh [--games N] [--st SECONDS | --tc MOVES/SECONDS] [--jobs J]
#            [--draw-after MOVES] [--timeout SECONDS] [--engine PATH] [--uci]
#            [--opponent COMMAND | --engine2 PATH] [--openings FILE|none]
#            [--openings-count N] [--sprt ELO0,ELO1] [--alpha A] [--beta B]
#            [--keep DIR] [--verbose]
#   match.sh --judge DIR [--sprt ELO0,ELO1 ...]
#
#   --games N          games to play, colours alternating (default 10)
#   --st SECONDS       a fixed time per move: xboard sends "st", and still
#                      "time" and "otim" before every move
#   --tc MOVES/SECONDS a classical control (the default, 40/60): xboard sends
#                      "level", then "time" and "otim" before every move, and
#                      calls the flag of a side whose clock runs out
#   --tc SECONDS[+INC] the whole game in SECONDS (sudden death), with INC
#                      seconds added after every move when given, e.g. 60+1
#   --jobs J           xboards playing at the same time, each on its own
#                      virtual display (default 1)
#   --draw-after MOVES xboard calls a game still undecided after MOVES moves a
#                      draw (default 0: never)
#   --timeout SECONDS  hard bound on the whole match (default: from the control)
#   --engine PATH      the quorvex program (default $QUORVEX_BIN, else
#                      build/quorvex)
#   --uci              play quorvex-uci (next to the engine, or --engine) through
#                      the polyglot adapter instead of quorvex itself
#   --opponent COMMAND the opponent, a program and its arguments (default
#                      fairymax), e.g. "phalanx -l-" (-l- keeps its learning
#                      from changing its play during the match)
#   --engine2 PATH     another build of Quorvex as the opponent (with --uci its
#                      quorvex-uci, through polyglot too), to compare two builds
#   --openings FILE    the PGN file of openings the games start from (default
#                      tools/openings/balanced.pgn); each is played twice, the
#                      colours swapped, in the order of the file, and again from
#                      the first when the games outnumber them. "none": every
#                      game from the start position
#   --openings-count N use only the first N openings of the file
#   --sprt ELO0,ELO1   a sequential test of Elo ELO1 against ELO0 (e.g. 0,10)
#                      on the finished pairs, which stops the match once one is
#                      accepted; --alpha and --beta are its error rates (0.05)
#   --keep DIR         copy the PGN, the debug logs and xboard's output to DIR,
#                      and all the games, each tagged with its opening, to
#                      DIR/match.pgn
#   --judge DIR        play nothing: judge the records of a match kept with
#                      --keep, or of one still running (its temporary
#                      directory), as far as its games have gone
#   --verbose          one line per game on standard error
#
# The openings are read by tools/pgn_to_json.mjs (chess.js, from the npm
# packages of tests/rules or web) and their moves checked again by
# quorvex-tools ($QUORVEX_TOOLS_BIN, else next to the engine, else
# build/quorvex-tools) before any game: a missing file or an illegal move ends
# the run with one line, as does an engine that does not start. The games are
# judged by tools/match/ in Python 3 from the same reader's output.
#
# Standard output gets one summary line, for example
#   games 6 quorvex +2 =1 -3 illegal 0 timeforfeit 0 crash 0 falseclaim 0 protocol 0 unfinished 0 opponent 0 pairs 3 pentanomial 1/0/1/1/0 elo -58.5 +- 338.0 los 32.2%
# The counts after the score are games: ended by an illegal move from Quorvex,
# lost by Quorvex on time, ended by Quorvex dying, lost by a false result claim,
# with any protocol fault (a line xboard could misread, a refused move, a move
# xboard did not take, a result line that disagrees with xboard's verdict),
# without a result, and spoilt by the opponent (Fairy-Max overstepping its
# time, say, on a busy machine). Each fault is described on standard error
# with the lines of the log around it. Then come the statistics of the
# finished pairs of games (two games of one opening, or two games in a row
# without openings; see tools/match/stats.py): the number of pairs that scored
# 0, 1/2, 1, 3/2 and 2 points, Quorvex's Elo difference to its opponent with
# the half width of its 95 % interval (for a match all but lost or won, where
# that is "inf", the interval's two ends in brackets), and the likelihood that
# Quorvex is the stronger; with --sprt, the log-likelihood ratio, its bounds and the verdict.
# Exit status: 0 when every game was played to a result and all Quorvex's
# counts are 0 (the opponent's faults are reported, but they are not Quorvex's
# to answer for), 1 when not, 2 when the match could not be run (bad
# arguments, a program missing, an opening refused, an engine that does not
# start). A match stopped by its SPRT counts only the games it finished.
set -u

games=10
searchTime=""
classical=40/60
jobs=1
drawAfter=0
hardTimeout=""
engine=${QUORVEX_BIN:-}
uci=0
opponent=""
keepDir=""
judgeDir=""
verbose=0
scriptDir=$(cd "$(dirname "$0")" && pwd)
openingsFile="$scriptDir/openings/balanced.pgn"
openingsCount=0
engine2=""
sprt=""
alpha=0.05
beta=0.05

usage() {
  sed -n '2,/^set -u/p' "$0" | sed -e '/^set -u/d' -e 's/^# \{0,1\}//' >&2
  exit 2
}
fail_setup() {
  echo "match.sh: $*" >&2
  exit 2
}
# The judging and statistics in Python (tools/match/).
match_tool() { PYTHONPATH="$scriptDir${PYTHONPATH:+:$PYTHONPATH}" python3 -m match "$@"; }
is_count() { case "$1" in '' | *[!0-9]*) return 1 ;; *) return 0 ;; esac; }

while [ $# -gt 0 ]; do
  case "$1" in
    --games) games=${2:-}; shift 2 || usage ;;
    --st) searchTime=${2:-}; classical=""; shift 2 || usage ;;
    --tc) classical=${2:-}; searchTime=""; shift 2 || usage ;;
    --jobs | -j) jobs=${2:-}; shift 2 || usage ;;
    --draw-after) drawAfter=${2:-}; shift 2 || usage ;;
    --timeout) hardTimeout=${2:-}; shift 2 || usage ;;
    --engine) engine=${2:-}; shift 2 || usage ;;
    --uci) uci=1; shift ;;
    --opponent) opponent=${2:-}; shift 2 || usage ;;
    --engine2) engine2=${2:-}; shift 2 || usage ;;
    --openings) openingsFile=${2:-}; shift 2 || usage ;;
    --openings-count) openingsCount=${2:-}; shift 2 || usage ;;
    --sprt) sprt=${2:-}; shift 2 || usage ;;
    --alpha) alpha=${2:-}; shift 2 || usage ;;
    --beta) beta=${2:-}; shift 2 || usage ;;
    --keep) keepDir=${2:-}; shift 2 || usage ;;
    --judge) judgeDir=${2:-}; shift 2 || usage ;;
    --verbose | -v) verbose=1; shift ;;
    -h | --help) usage ;;
    *) echo "match.sh: unknown argument '$1'" >&2; usage ;;
  esac
done

is_count "$games" && [ "$games" -ge 1 ] || fail_setup "--games takes a number of 1 or more"
is_count "$jobs" && [ "$jobs" -ge 1 ] || fail_setup "--jobs takes a number of 1 or more"
is_count "$drawAfter" || fail_setup "--draw-after takes a number of moves"
[ -z "$hardTimeout" ] || is_count "$hardTimeout" || fail_setup "--timeout takes seconds"
is_count "$openingsCount" || fail_setup "--openings-count takes a number of openings"
[ -z "$engine2" ] || [ -z "$opponent" ] || fail_setup "--engine2 and --opponent both name the opponent"
is_elo() { case "$1" in '' | - | *[!0-9.-]* | ?*-*) return 1 ;; *) return 0 ;; esac; }
is_rate() {
  case "$1" in '' | *[!0-9.]* | *.*.*) return 1 ;; esac
  awk -v r="$1" 'BEGIN { exit !(r + 0 > 0 && r + 0 < 1) }'
}
if [ -n "$sprt" ]; then
  elo0=${sprt%%,*}
  elo1=${sprt#*,}
  case "$sprt" in *,*) ;; *) elo1="" ;; esac
  is_elo "$elo0" && is_elo "$elo1" || fail_setup "--sprt takes ELO0,ELO1, e.g. 0,10"
  awk -v a="$elo0" -v b="$elo1" 'BEGIN { exit !(a + 0 < b + 0) }' ||
    fail_setup "--sprt needs ELO0 below ELO1"
fi
is_rate "$alpha" && is_rate "$beta" || fail_setup "--alpha and --beta take rates between 0 and 1, e.g. 0.05"
sprtOptions=()
[ -z "$sprt" ] || sprtOptions=(--sprt "$elo0,$elo1" --alpha "$alpha" --beta "$beta")
incrementSeconds=""
if [ -n "$classical" ]; then
  case "$classical" in
    */*) movesPerPeriod=${classical%%/*}; periodSeconds=${classical#*/} ;;
    *+*) movesPerPeriod=0; periodSeconds=${classical%%+*}; incrementSeconds=${classical#*+} ;;
    *) movesPerPeriod=0; periodSeconds=$classical; incrementSeconds=0 ;;
  esac
  is_count "$movesPerPeriod" && is_count "$periodSeconds" && [ "$periodSeconds" -ge 1 ] &&
    { [ "$movesPerPeriod" -ge 1 ] || is_count "$incrementSeconds"; } ||
    fail_setup "--tc takes MOVES/SECONDS (e.g. 40/60), SECONDS or SECONDS+INCREMENT (e.g. 60+1)"
else
  is_count "$searchTime" && [ "$searchTime" -ge 1 ] || fail_setup "--st takes whole seconds, 1 or more"
fi
[ "$jobs" -le "$games" ] || jobs=$games

# Debian installs xboard, fairymax and polyglot in /usr/games, which is often
# not on the PATH.
export PATH="$PATH:/usr/games"
# The games are read by tools/pgn_to_json.mjs (chess.js) and judged by
# tools/match/ (Python's standard library), the openings' PGN likewise.
command -v python3 >/dev/null 2>&1 || fail_setup "python3 is not installed"
command -v node >/dev/null 2>&1 || fail_setup "node is not installed (Debian package nodejs)"
readerCheck=$(node "$scriptDir/pgn_to_json.mjs" /dev/null 2>&1) || fail_setup "${readerCheck#pgn_to_json: }"
if [ -z "$judgeDir" ]; then
  for program in xboard Xvfb timeout; do
    command -v "$program" >/dev/null 2>&1 || fail_setup "$program is not installed"
  done

  if [ -z "$engine" ]; then
    engine="$scriptDir/../build/quorvex"
  fi
  if [ "$uci" -eq 1 ]; then
    case "$(basename "$engine")" in *uci*) ;; *) engine="$(dirname "$engine")/quorvex-uci" ;; esac
    polyglot=$(command -v polyglot) || fail_setup "polyglot is not installed (needed by --uci)"
  fi
  [ -x "$engine" ] || fail_setup "no engine program at '$engine' (build it, or give --engine)"
  engine="$(cd "$(dirname "$engine")" && pwd)/$(basename "$engine")"

  # The opponent is a program and its arguments; only the program is looked up.
  if [ -n "$engine2" ]; then
    if [ "$uci" -eq 1 ]; then
      case "$(basename "$engine2")" in *uci*) ;; *) engine2="$(dirname "$engine2")/quorvex-uci" ;; esac
    fi
    [ -x "$engine2" ] || fail_setup "no engine program at '$engine2' (--engine2)"
    opponent="$(cd "$(dirname "$engine2")" && pwd)/$(basename "$engine2")"
    [ "$opponent" != "$engine" ] || fail_setup "--engine2 names the engine itself; copy the other build elsewhere"
  fi
  [ -n "$opponent" ] || opponent=$(command -v fairymax) || fail_setup "fairymax is not installed"
  read -r opponentProgram opponentArguments <<<"$opponent"
  [ -n "$opponentProgram" ] || fail_setup "--opponent names no program"
  if [ ! -x "$opponentProgram" ] || [ -d "$opponentProgram" ]; then
    found=$(command -v "$opponentProgram") || fail_setup "no opponent program '$opponentProgram'"
    opponentProgram=$found
  fi
  opponent=$opponentProgram${opponentArguments:+ $opponentArguments}
  case "$engine$opponentProgram" in *' '*) fail_setup "program paths with blanks cannot be handed to xboard" ;; esac
  opponentUci=0
  [ -n "$engine2" ] && [ "$uci" -eq 1 ] && opponentUci=1
fi

# xboard takes minutes[:seconds] for both -st and -tc.
clock_text() { printf '%d:%02d' $(($1 / 60)) $(($1 % 60)); }

# Quorvex reads no input while it thinks, and it never answers "ping", so the
# pause between games must outlast its longest think: otherwise the move it
# was still thinking about when a game ended would arrive in the next one. It
# thinks for at most a thirtieth of its clock, which never holds more than two
# periods.
if [ -n "$incrementSeconds" ]; then
  # The clock grows by the increment; 100 moves' worth bounds it well enough.
  timeOptions=(-tc "$(clock_text "$periodSeconds")" -inc "$incrementSeconds")
  pauseMs=$(((periodSeconds + 100 * incrementSeconds) * 1000 / 30 + 2000))
  controlText="$periodSeconds s + $incrementSeconds s a move"
  [ "$incrementSeconds" -gt 0 ] || controlText="$periodSeconds s for the game"
elif [ -n "$classical" ]; then
  timeOptions=(-tc "$(clock_text "$periodSeconds")" -mps "$movesPerPeriod")
  pauseMs=$((periodSeconds * 2000 / 30 + 2000))
  controlText="$movesPerPeriod moves in $periodSeconds s"
else
  timeOptions=(-st "$(clock_text "$searchTime")")
  pauseMs=$((searchTime * 1000 + 1000))
  controlText="st $searchTime"
fi
# The bound is only there so that no game can hang the run: the longest game
# that xboard lets go on, with both sides using all their time.
pliesBound=$((drawAfter > 0 ? 2 * drawAfter + 2 : 500))
if [ -n "$incrementSeconds" ]; then
  perGame=$((2 * periodSeconds + pliesBound * incrementSeconds + pauseMs / 1000 + 5))
elif [ -n "$classical" ]; then
  perGame=$((periodSeconds * (pliesBound / (2 * movesPerPeriod) + 1) * 2 + pauseMs / 1000 + 5))
else
  perGame=$(((searchTime + 1) * pliesBound + pauseMs / 1000 + 5))
fi
gamesPerJob=$((2 * ((games + 1) / 2 + jobs - 1) / jobs))
[ -n "$hardTimeout" ] || hardTimeout=$((perGame * gamesPerJob + 60))

if [ -n "$judgeDir" ]; then
  [ -d "$judgeDir/job1" ] || fail_setup "no match records in '$judgeDir'"
  jobs=$(find "$judgeDir" -maxdepth 1 -name 'job*' -type d | wc -l)
  uci=0
  grep -q 'polyglot' "$judgeDir/job1/xboard.debug" 2>/dev/null && uci=1
  controlText="judged from the records in $judgeDir"
fi
work=$(mktemp -d "${TMPDIR:-/tmp}/quorvex-match.XXXXXX") || fail_setup "cannot make a temporary directory"

# Every process this script starts is written down here with its start time,
# so that it can be ended by its id whichever way the script ends, and a
# number that the system has meanwhile given to another process is left alone.
pidList="$work/pids"
: >"$pidList"
start_time_of() {
  local rest
  read -r rest 2>/dev/null <"/proc/$1/stat" || return 1
  rest=${rest##*) }
  set -- $rest
  echo "${20}"
}
remember_pid() { echo "$1 $(start_time_of "$1")" >>"$pidList"; }
end_processes() {
  local signal=$1 pid started
  while read -r pid started; do
    [ -n "$started" ] && [ "$(start_time_of "$pid")" = "$started" ] && kill "-$signal" "$pid" 2>/dev/null
  done <"$pidList"
}
cleanup() {
  trap - EXIT INT TERM HUP
  end_processes TERM
  sleep 0.5
  end_processes KILL
  if [ -n "$keepDir" ]; then
    mkdir -p "$keepDir" && cp -r "$work"/job* "$keepDir"/ 2>/dev/null
    [ -s "$work/match.pgn" ] && cp "$work/match.pgn" "$keepDir"/
  fi
  rm -rf "$work"
}
trap cleanup EXIT
trap 'exit 1' INT TERM HUP

# ---------------------------------------------------------------------------
# Before any game: the openings and the engines

# The openings, checked move by move by the engine's own move generator,
# one line each: number, plies, the moves in coordinates, the name.
openingCount=0
if [ -z "$judgeDir" ] && [ "$openingsFile" != none ]; then
  [ -f "$openingsFile" ] || fail_setup "no openings file '$openingsFile' (give --openings FILE, or none)"
  tools=${QUORVEX_TOOLS_BIN:-}
  [ -n "$tools" ] || tools="$(dirname "$engine")/quorvex-tools"
  [ -x "$tools" ] || tools="$scriptDir/../build/quorvex-tools"
  [ -x "$tools" ] || fail_setup "no quorvex-tools to check the openings with (build it, or set QUORVEX_TOOLS_BIN)"
  [ -r "$openingsFile" ] || fail_setup "cannot read the openings file '$openingsFile'"
  # chess.js reads the PGN; the engine's move generator then checks every move.
  if ! node "$scriptDir/pgn_to_json.mjs" --lines "$openingsFile" >"$work/openings.lines" \
    2>"$work/openings.err"; then
    fail_setup "$openingsFile: $(head -n 1 "$work/openings.err")"
  fi
  if ! "$tools" openings "$work/openings.lines" >"$work/openings.tsv" 2>"$work/openings.err"; then
    fail_setup "$openingsFile: $(head -n 1 "$work/openings.err")"
  fi
  openingCount=$(wc -l <"$work/openings.tsv")
  if [ "$openingsCount" -gt 0 ]; then
    [ "$openingsCount" -le "$openingCount" ] ||
      fail_setup "--openings-count $openingsCount, but '$openingsFile' holds $openingCount openings"
    head -n "$openingsCount" "$work/openings.tsv" >"$work/openings.used" &&
      mv "$work/openings.used" "$work/openings.tsv"
    openingCount=$openingsCount
  fi
fi

# An engine that cannot start would otherwise show up only as a lost first
# game of every job. Each is asked to start and then to end: an xboard engine
# by "quit", a UCI engine by the end of its input, as quorvex-uci hears a
# "quit" at once and would end before it answered the "uci" ahead of it.
probe_engine() {
  local label=$1 command=$2 input=$3 expected=$4 status
  mkdir -p "$work/probe"
  (cd "$work/probe" && printf "$input" | HOME="$work/probe" timeout -k 2 10 $command) \
    >"$work/probe/out" 2>&1
  status=$?
  case "$status" in
    124 | 137) fail_setup "$label '$command' did not quit within 10 s of starting" ;;
    126 | 127) fail_setup "$label '$command' does not start: $(head -n 1 "$work/probe/out")" ;;
  esac
  [ "$status" -lt 128 ] || fail_setup "$label '$command' died on starting (status $status)"
  [ -s "$work/probe/out" ] || fail_setup "$label '$command' does not start: it printed nothing (status $status)"
  if [ -n "$expected" ] && ! grep -q -- "$expected" "$work/probe/out"; then
    fail_setup "$label '$command' does not start: it did not answer \"$expected\""
  fi
}
if [ -z "$judgeDir" ]; then
  if [ "$uci" -eq 1 ]; then
    probe_engine engine "$engine" 'uci\n' uciok
  else
    probe_engine engine "$engine" 'xboard\nquit\n' ''
  fi
  if [ "$opponentUci" -eq 1 ]; then
    probe_engine opponent "$opponentProgram" 'uci\n' uciok
  else
    probe_engine opponent "$opponent" 'xboard\nquit\n' ''
  fi
fi

# The openings of the games from first to last (numbered from 1 over the
# whole match) as a PGN file for xboard: every opening once, in the order of
# the pairs, starting over when the games outnumber them.
write_openings() {
  local first=$1 last=$2 file=$3 pair
  : >"$file"
  [ "$openingCount" -gt 0 ] || return
  for ((pair = (first - 1) / 2; pair <= (last - 1) / 2; pair++)); do
    awk -F'\t' -v want=$((pair % openingCount + 1)) 'NR == want {
      n = split($3, m, " ")
      printf "[Event \"%s\"]\n[Result \"*\"]\n\n", $4
      for (i = 1; i <= n; i++) printf "%s%s ", (i % 2 == 1 ? (i + 1) / 2 ". " : ""), m[i]
      printf "*\n\n"
    }' "$work/openings.tsv" >>"$file"
  done
}

# ---------------------------------------------------------------------------
# Processes

# The children of a process, from /proc, so that nothing beyond bash is needed.
children_of() {
  local stat rest
  for stat in /proc/[0-9]*/stat; do
    read -r rest 2>/dev/null <"$stat" || continue
    rest=${rest##*) }
    set -- $rest
    [ "$2" = "$parentPid" ] && { local p=${stat#/proc/}; echo "${p%/stat}"; }
  done
}
process_alive() {
  local rest
  read -r rest 2>/dev/null <"/proc/$1/stat" || return 1
  rest=${rest##*) }
  [ "${rest%% *}" != Z ]
}
program_of() { tr '\0' ' ' <"/proc/$1/cmdline" 2>/dev/null; }

# Starts Xvfb on a display number it picks itself (-displayfd), so that
# parallel runs and other users' displays never collide. Prints the number.
start_display() {
  local dir=$1 tries=0
  Xvfb -displayfd 3 -nolisten tcp -screen 0 800x600x24 3>"$dir/display" >"$dir/xvfb.log" 2>&1 &
  remember_pid $!
  while [ ! -s "$dir/display" ] && [ $tries -lt 100 ]; do
    sleep 0.1
    tries=$((tries + 1))
  done
  [ -s "$dir/display" ] && head -n 1 "$dir/display"
}

# Watches the engines of one xboard. xboard does not notice an engine that
# dies: it waits for its move until the clock or our bound runs out. So when
# an engine's process ends before xboard has told it to quit, the watcher
# writes down which one and ends that xboard at once.
watch_engines() {
  local dir=$1 guardPid=$2 xboardPid="" pid first="" second="" name parentPid
  while process_alive "$guardPid"; do
    if [ -z "$xboardPid" ]; then
      parentPid=$guardPid
      xboardPid=$(children_of | head -n 1)
      [ -n "$xboardPid" ] && remember_pid "$xboardPid"
    else
      if [ -z "$first" ] || [ -z "$second" ]; then
        parentPid=$xboardPid
        for pid in $(children_of); do
          [ "$pid" = "$first" ] || [ "$pid" = "$second" ] && continue
          remember_pid "$pid"
          # Under polyglot the program's path is one of the adapter's arguments.
          case "$(program_of "$pid") " in
            "$opponentProgram "* | *" $opponentProgram "*) second=$pid ;;
            *) first=$pid ;;
          esac
        done
      fi
      for pid in $first $second; do
        process_alive "$pid" && continue
        # xboard writes "quit" to its log before it sends it, so an engine
        # that is gone while the log holds no "quit" has died on its own.
        grep -q '>first : quit' "$dir/xboard.debug" 2>/dev/null && return
        # Ended by this script, for a decided SPRT.
        [ -f "$work/stopping" ] && return
        name=first
        [ "$pid" = "$second" ] && name=second
        echo "$name $(date +%s)" >"$dir/died"
        # A moment for xboard to give its own verdict (it may call the flag),
        # then the rest of this xboard's games are given up.
        sleep 3
        kill "$guardPid" 2>/dev/null
        return
      done
    fi
    sleep 0.5
  done
}

# Runs one xboard for a share of the games, on its own display.
run_job() {
  local dir=$1 count=$2 firstPlaysBlack=$3 display guardPid
  mkdir -p "$dir/home"
  display=$(start_display "$dir") || true
  if [ -z "$display" ]; then
    echo "Xvfb did not start: $(head -c 300 "$dir/xvfb.log")" >"$dir/setup-error"
    return
  fi
  local engineOptions=(-fcp "$engine" -fd "$dir")
  if [ "$uci" -eq 1 ]; then
    engineOptions+=(-fUCI -adapterCommand "$polyglot -noini -ec \"%fcp\" -ed \"%fd\"")
  fi
  [ "$opponentUci" -eq 1 ] && engineOptions+=(-sUCI)
  # Each job has its own file of its openings, in the order of its games,
  # and xboard takes the next one every second game (index -2).
  local openingOptions=()
  [ -s "$dir/openings.pgn" ] && openingOptions=(-loadGameFile "$dir/openings.pgn" -loadGameIndex -2)
  local drawOptions=()
  [ "$drawAfter" -gt 0 ] && drawOptions=(-adjudicateDrawMoves "$drawAfter")
  # HOME points into the job directory so that no user's settings file takes
  # part. Fairy-Max gets no "computer" command: Debian's 5.0b build crashes on
  # it now and then, which would spoil games for nothing.
  (
    cd "$dir" || exit 1
    export HOME="$dir/home" DISPLAY=":$display"
    exec timeout -k 10 "$hardTimeout" xboard \
      "${engineOptions[@]}" -scp "$opponent" -sd "$dir" -secondComputerString "" \
      -matchGames "$count" -firstPlaysBlack "$firstPlaysBlack" -matchPause "$pauseMs" \
      "${timeOptions[@]}" -autoCallFlag true -ponderNextMove false \
      -testClaims true -checkMates true -materialDraws true -trivialDraws false \
      "${drawOptions[@]}" "${openingOptions[@]}" \
      -saveGameFile "$dir/games.pgn" -debugMode true -nameOfDebugFile "$dir/xboard.debug" \
      -noGUI -popupExitMessage false -saveSettingsOnExit false
  ) >"$dir/xboard.out" 2>&1 &
  guardPid=$!
  remember_pid "$guardPid"
  watch_engines "$dir" "$guardPid" &
  remember_pid $!
  wait "$guardPid"
  echo $? >"$dir/xboard.status"
}

# ---------------------------------------------------------------------------
# The match

startSeconds=$(date +%s)
pids=()
done=0
for ((job = 1; job <= jobs; job++)); do
  if [ -n "$judgeDir" ]; then
    mkdir -p "$work/job$job"
    cp "$judgeDir/job$job"/{games.pgn,xboard.debug,died,xboard.status,setup-error,offset,openings.tsv} \
      "$work/job$job"/ 2>/dev/null
    continue
  fi
  # Whole pairs to each job while there are enough, so that both games of an
  # opening are played one after the other by one xboard.
  pairs=$(((games + 1) / 2))
  if [ "$jobs" -le "$pairs" ]; then
    share=$((2 * ((pairs - done / 2 + jobs - job) / (jobs - job + 1))))
    [ $((done + share)) -le "$games" ] || share=$((games - done))
  else
    share=$(((games - done + jobs - job) / (jobs - job + 1)))
  fi
  # Colours alternate over the whole match: a share that starts after an odd
  # number of games starts with Quorvex as Black.
  black=false
  [ $((done % 2)) -eq 1 ] && black=true
  mkdir -p "$work/job$job"
  echo "$done" >"$work/job$job/offset"
  if [ "$openingCount" -gt 0 ]; then
    cp "$work/openings.tsv" "$work/job$job/openings.tsv"
    write_openings $((done + 1)) $((done + share)) "$work/job$job/openings.pgn"
  fi
  run_job "$work/job$job" "$share" "$black" &
  pids+=($!)
  remember_pid $!
  done=$((done + share))
done

if [ -n "$sprt" ] && [ -z "$judgeDir" ]; then
  while :; do
    running=0
    for pid in "${pids[@]}"; do kill -0 "$pid" 2>/dev/null && running=1; done
    [ "$running" -eq 1 ] || break
    sleep 10
    verdict=$(match_tool verdict "$work" "${sprtOptions[@]}" 2>/dev/null)
    if [ -n "$verdict" ] && [ "$verdict" != continue ]; then
      echo "match.sh: the SPRT accepted $verdict; the games still running are given up" >&2
      touch "$work/stopping"
      end_processes TERM
      sleep 1
      end_processes KILL
      break
    fi
  done
fi
for pid in "${pids[@]}"; do wait "$pid" 2>/dev/null; done

# The verdict on every game, the summary line and match.pgn: tools/match/judge.py.
judgeOptions=(--games "$games" --control "$controlText" --started "$startSeconds"
  --hard-timeout "$hardTimeout")
[ "$uci" -eq 1 ] && judgeOptions+=(--uci)
[ -n "$judgeDir" ] && judgeOptions+=(--judged)
[ "$verbose" -eq 1 ] && judgeOptions+=(--verbose)
match_tool judge "$work" "${judgeOptions[@]}" "${sprtOptions[@]}"

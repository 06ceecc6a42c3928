#!/usr/bin/env bash
# Records what real chess interfaces say to quorvex-uci, for the replay test
# (tests/gui_replay_test.cpp), which checks the engine's answers by rule.
#
#   tests/gui/record.sh [xboard] [gnome-chess] [pychess]   (default: all three)
#
# Each interface runs on its own virtual X display with the engine registered
# through tests/gui/uci_logger.py, and is driven as a user would drive it, by
# mouse clicks and its keyboard shortcuts (xdotool). Every engine process the
# interface starts leaves one conversation; the script writes them as
# tests/gui/<interface>-<n>.log, headed by the steps that were taken. Needs
# Xvfb, xdotool, python3 and the interfaces (Debian: xvfb xdotool python3
# xboard polyglot gnome-chess pychess); the engine is $QUORVEX_UCI_BIN or
# build/quorvex-uci. The timings below only give a loaded machine room; the
# replay does not depend on them.
set -u

root=$(cd "$(dirname "$0")/../.." && pwd)
engine=${QUORVEX_UCI_BIN:-$root/build/quorvex-uci}
engine=$(cd "$(dirname "$engine")" && pwd)/$(basename "$engine")
export PATH="$PATH:/usr/games"
for program in Xvfb xdotool python3; do
  command -v "$program" >/dev/null 2>&1 || { echo "record.sh: $program is not installed" >&2; exit 1; }
done
[ -x "$engine" ] || { echo "record.sh: no quorvex-uci at $engine" >&2; exit 1; }

work=$(mktemp -d "${TMPDIR:-/tmp}/gui-record.XXXXXX") || exit 1
xvfbPid=""
cleanup() {
  [ -n "$xvfbPid" ] && kill "$xvfbPid" 2>/dev/null
  rm -rf "$work"
}
trap cleanup EXIT

# The engine as the interfaces see it: a program called quorvex-uci on the
# PATH that logs and passes everything on.
mkdir -p "$work/bin"
cat >"$work/bin/quorvex-uci" <<EOF
#!/bin/sh
QUORVEX_GUI_ENGINE="$engine" QUORVEX_GUI_LOG_DIR="\$QUORVEX_GUI_LOG_DIR" exec python3 "$root/tests/gui/uci_logger.py"
EOF
chmod +x "$work/bin/quorvex-uci"
export PATH="$work/bin:$PATH"

startDisplay() {
  Xvfb -displayfd 3 -screen 0 1280x1024x24 -nolisten tcp 3>"$work/display" >"$work/xvfb.log" 2>&1 &
  xvfbPid=$!
  for _ in $(seq 1 100); do
    [ -s "$work/display" ] && { export DISPLAY=":$(cat "$work/display")"; return 0; }
    sleep 0.1
  done
  echo "record.sh: Xvfb did not start" >&2
  exit 1
}

stopDisplay() {
  kill "$xvfbPid" 2>/dev/null
  wait "$xvfbPid" 2>/dev/null
  xvfbPid=""
  rm -f "$work/display"
}

steps=()
step() {
  echo "  $*"
  steps+=("$*")
}

# Waits for a window whose name matches; prints its id.
waitForWindow() {
  for _ in $(seq 1 200); do
    local id
    id=$(xdotool search --onlyvisible --name "$1" 2>/dev/null | tail -n 1)
    [ -n "$id" ] && { echo "$id"; return 0; }
    sleep 0.1
  done
  echo "record.sh: no window named $1" >&2
  return 1
}

# The board: its top left corner on the screen, the side of a square, and
# whether Black is at the bottom; set per interface.
boardX=0 boardY=0 squareSize=50 flipped=0
squareCentre() {
  local file=$(($(printf '%d' "'${1:0:1}") - 97)) rank=${1:1:1}
  if [ "$flipped" -eq 1 ]; then file=$((7 - file)); rank=$((9 - rank)); fi
  echo "$((boardX + squareSize * file + squareSize / 2)) $((boardY + squareSize * (8 - rank) + squareSize / 2))"
}

# A move by the user: a click on each square.
userMove() {
  step "user plays ${1}${2}"
  xdotool mousemove $(squareCentre "$1") click 1
  sleep 0.4
  xdotool mousemove $(squareCentre "$2") click 1
}

# Keys go to the window under the pointer (there is no window manager).
pressKey() {
  step "$2 ($1)"
  xdotool mousemove $(squareCentre d5) key "$1"
}

# Moves the logs of the session into tests/gui, each headed by the session's
# steps, numbered on from those of the interface already saved.
saveLogs() {
  local gui=$1 log
  local n
  n=$(ls "$root/tests/gui/$gui"-*.log 2>/dev/null | wc -l)
  for log in $(ls "$work/logs" | sort); do
    n=$((n + 1))
    {
      echo "# $gui, recorded by tests/gui/record.sh: the interface's lines (>) and quorvex-uci's (<)"
      for s in "${steps[@]}"; do echo "# step: $s"; done
      cat "$work/logs/$log"
    } >"$root/tests/gui/$gui-$n.log"
    echo "record.sh: tests/gui/$gui-$n.log, $(grep -c '^>' "$root/tests/gui/$gui-$n.log") lines sent"
  done
  # A logger whose interface ended it without closing its input would keep
  # its engine waiting; its process id is in the name of its log.
  for log in $(ls "$work/logs"); do
    local pid=${log%.log}
    pid=${pid#*-}
    # PyChess may have stopped it (SIGSTOP), so it is woken to hear the signal.
    grep -qs uci_logger "/proc/$pid/cmdline" && kill "$pid" && kill -CONT "$pid"
  done
  rm -rf "$work/logs"
  stopDisplay
}

beginSession() {
  steps=()
  rm -rf "$work/logs" "$work/home"
  mkdir -p "$work/logs" "$work/home"
  export QUORVEX_GUI_LOG_DIR="$work/logs"
  startDisplay
}

# xboard runs UCI engines through polyglot. One session: a game as White with
# a takeback, the analysis mode, a game as Black, one abandoned mid-think, and
# a set-up position, each through xboard's keyboard shortcuts.
recordXboard() {
  command -v xboard >/dev/null && command -v polyglot >/dev/null ||
    { echo "record.sh: xboard or polyglot missing, skipped"; return; }
  echo "xboard:"
  rm -f "$root/tests/gui/xboard"-*.log
  beginSession
  echo "r1bqkbnr/pppp1ppp/2n5/4p3/4P3/5N2/PPPP1PPP/RNBQKB1R w KQkq - 2 3" >"$work/setup.fen"
  local options=(-fcp quorvex-uci -fd "$work/home" -fUCI
    -adapterCommand 'polyglot -noini -ec "%fcp" -ed "%fd"'
    -tc 1 -mps 40 -saveSettingsOnExit false -popupExitMessage false)
  step "xboard starts with quorvex-uci as its first engine (-fUCI)"
  HOME=$work/home xboard "${options[@]}" >"$work/xboard.out" 2>&1 &
  local gui=$!
  waitForWindow "xboard: " >/dev/null || return
  boardX=2 boardY=89 squareSize=50 flipped=0
  sleep 2
  userMove e2 e4
  sleep 4
  userMove g1 f3
  sleep 4
  pressKey ctrl+x "takeback: Retract Move"
  sleep 1
  userMove d2 d4
  sleep 4
  pressKey ctrl+a "Analysis Mode"
  sleep 3
  pressKey ctrl+n "New Game, ending the analysis"
  sleep 1
  pressKey ctrl+b "engine plays Black: Machine Black"
  sleep 1
  userMove d2 d4
  sleep 4
  pressKey ctrl+n "New Game"
  sleep 1
  pressKey ctrl+w "engine plays White: Machine White"
  # xboard turns the board round when the user plays Black.
  flipped=1
  sleep 4
  userMove e7 e5
  sleep 4
  pressKey ctrl+n "New Game"
  flipped=0
  sleep 1
  userMove e2 e4
  sleep 0.3
  pressKey ctrl+n "New Game while the engine thinks (game abandoned)"
  sleep 1
  pressKey ctrl+q "Exit"
  wait "$gui"
  saveLogs xboard

  # A second run: a position loaded from a file, which the engine plays on.
  beginSession
  step "xboard starts with a position file (-lpf) and the engine to move (-mode MachineWhite)"
  HOME=$work/home xboard "${options[@]}" -lpf "$work/setup.fen" -mode MachineWhite \
    >"$work/xboard.out" 2>&1 &
  gui=$!
  waitForWindow "xboard: " >/dev/null || return
  flipped=1
  sleep 5
  userMove g8 f6
  sleep 4
  pressKey ctrl+q "Exit"
  wait "$gui"
  saveLogs xboard
}

# GNOME Chess reads its engines from ~/.config/gnome-chess/engines.conf and
# its settings through GSettings, here a key file in the session's HOME. It
# starts the engine afresh for every game and ends it without "quit".
# The difficulty is $difficulty, and the engine's entry may carry the lines
# that map each difficulty to a playing level ($levelLines).
difficulty=normal levelLines=""
gnomeChessSession() {
  local playAs=$1
  shift
  mkdir -p "$work/home/.config/gnome-chess" "$work/home/.config/glib-2.0/settings"
  printf '[Quorvex]\nprotocol=uci\nbinary=quorvex-uci\n%s\n' "$levelLines" \
    >"$work/home/.config/gnome-chess/engines.conf"
  printf "[org/gnome/Chess]\nopponent='Quorvex'\nplay-as='%s'\ndifficulty='%s'\n" "$playAs" "$difficulty" \
    >"$work/home/.config/glib-2.0/settings/keyfile"
  local levels=""
  [ -n "$levelLines" ] && levels=", the difficulties mapped to levels"
  step "GNOME Chess starts, opponent Quorvex (engines.conf$levels), difficulty $difficulty, the user plays $playAs $*"
  HOME=$work/home GSETTINGS_BACKEND=keyfile dbus-run-session -- gnome-chess "$@" \
    >"$work/gnome-chess.out" 2>&1 &
  guiPid=$!
  waitForWindow "to Move|Oops" >/dev/null || return 1
  # The board's corner and square size in the default window on a 1280x1024 screen.
  boardX=158 boardY=82 squareSize=48
  flipped=0
  [ "$playAs" = black ] && flipped=1
  sleep 3
}

# "New Game" asks whether to abandon the game under way, then offers the
# same settings again.
gnomeChessNewGame() {
  pressKey ctrl+n "$1"
  sleep 1
  step "Abandon game"
  xdotool mousemove 290 70 click 1
  sleep 1
  step "Start"
  xdotool mousemove 353 28 click 1
  sleep 3
  # The first click after the dialog only brings the board back into focus.
  xdotool mousemove $(squareCentre d5) click 1
  sleep 1
}

gnomeChessQuit() {
  pressKey ctrl+q "Quit"
  for _ in $(seq 1 50); do kill -0 "$guiPid" 2>/dev/null || break; sleep 0.1; done
  kill "$guiPid" 2>/dev/null
  wait "$guiPid" 2>/dev/null
}

recordGnomeChess() {
  command -v gnome-chess >/dev/null || { echo "record.sh: gnome-chess missing, skipped"; return; }
  command -v dbus-run-session >/dev/null || { echo "record.sh: dbus-run-session missing, skipped"; return; }
  echo "gnome-chess:"
  rm -f "$root/tests/gui/gnome-chess"-*.log
  beginSession
  gnomeChessSession white || return
  userMove e2 e4
  sleep 4
  pressKey ctrl+z "Undo (takes back the engine's move and the user's)"
  sleep 2
  userMove d2 d4
  sleep 4
  gnomeChessNewGame "New Game"
  userMove e2 e4
  sleep 0.2
  gnomeChessNewGame "New Game while the engine thinks (game abandoned)"
  gnomeChessQuit
  saveLogs gnome-chess

  beginSession
  gnomeChessSession black || return
  sleep 2
  userMove e7 e5
  sleep 4
  gnomeChessQuit
  saveLogs gnome-chess

  # A game set up from a position: GNOME Chess opens a PGN file with a FEN tag.
  beginSession
  # The engine's side is named by a tag of GNOME Chess's own.
  printf '[SetUp "1"]\n[FEN "%s"]\n[X-GNOME-BlackAI "Quorvex"]\n[X-GNOME-BlackLevel "normal"]\n\n*\n' \
    "rnbqkbnr/pppp1ppp/8/4p3/4P3/5N2/PPPP1PPP/RNBQKB1R b KQkq - 1 2" \
    >"$work/setup.pgn"
  gnomeChessSession white "$work/setup.pgn" || return
  sleep 4
  gnomeChessQuit
  saveLogs gnome-chess

  # The difficulties as docs/gui.md maps them to playing levels; Easy is the
  # weakest level.
  beginSession
  levelLines=$(sed -n '/^ *option-easy-0=/,/^ *option-hard-0=/s/^ *//p' "$root/docs/gui.md")
  [ -n "$levelLines" ] || { echo "record.sh: no level lines in docs/gui.md" >&2; return 1; }
  difficulty=easy
  gnomeChessSession white || return
  userMove e2 e4
  sleep 4
  userMove d2 d4
  sleep 4
  gnomeChessQuit
  saveLogs gnome-chess
  difficulty=normal levelLines=""
}

# PyChess finds its engines in ~/.config/pychess/engines.json and probes each
# new one at start. The places clicked are those of its welcome screen on a
# 1280x1024 screen with the engines of Debian's pychess, fairymax and polyglot
# packages installed (the opponent list is sorted by name). Its opening book
# answers the first moves itself, and it runs the engine a second time as the
# analyser of its hint panel.
recordPychess() {
  command -v pychess >/dev/null || { echo "record.sh: pychess missing, skipped"; return; }
  echo "pychess:"
  rm -f "$root/tests/gui/pychess"-*.log
  beginSession
  mkdir -p "$work/home/.config/pychess"
  printf '[{"protocol": "uci", "name": "quorvex-uci", "command": "%s", "country": "unknown", "comment": ""}]\n' \
    "$work/bin/quorvex-uci" >"$work/home/.config/pychess/engines.json"
  step "PyChess starts with quorvex-uci in engines.json, which it probes"
  HOME=$work/home GSETTINGS_BACKEND=memory dbus-run-session -- pychess >"$work/pychess.out" 2>&1 &
  guiPid=$!
  waitForWindow "PyChess" >/dev/null || return
  sleep 12
  step "close the tip of the day, choose quorvex-uci as the opponent, accept the start-up notice"
  xdotool mousemove 745 602 click 1
  sleep 1
  xdotool mousemove 553 287 click 1
  sleep 1.5
  xdotool mousemove 541 385 click 1
  sleep 1
  xdotool mousemove 791 605 click 1
  sleep 1
  step "Start Game, the user plays White"
  xdotool mousemove 528 347 click 1
  sleep 6
  boardX=386 boardY=166 squareSize=39 flipped=0
  userMove e2 e4
  sleep 6
  userMove h2 h4
  sleep 6
  userMove a2 a4
  sleep 0.5
  pressKey ctrl+z "Undo while the engine thinks (takeback)"
  sleep 4
  pressKey ctrl+q "close the game"
  sleep 3
  pressKey ctrl+q "Quit"
  for _ in $(seq 1 50); do kill -0 "$guiPid" 2>/dev/null || break; sleep 0.1; done
  kill "$guiPid" 2>/dev/null
  wait "$guiPid" 2>/dev/null
  saveLogs pychess
}

selected=("$@")
[ ${#selected[@]} -eq 0 ] && selected=(xboard gnome-chess pychess)
for gui in "${selected[@]}"; do
  case "$gui" in
    xboard) recordXboard ;;
    gnome-chess) recordGnomeChess ;;
    pychess) recordPychess ;;
    *) echo "record.sh: unknown interface $gui" >&2; exit 2 ;;
  esac
done

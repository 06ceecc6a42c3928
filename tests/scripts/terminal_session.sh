#!/usr/bin/env bash
# A console session as a person has it, driven through tmux: the banner, the
# prompt on the screen before anything is typed, a refused move, a few moves,
# "go" and the engine's reply, then "quit". The same session runs once on the
# terminal itself and once with standard output going through a pipe, where
# only an explicit flush before each read puts the prompt on the screen.
# Exit 0 pass, 1 fail, 77 skipped (tmux missing).
set -u

if ! command -v tmux >/dev/null 2>&1; then
  echo "skipped: tmux is not installed"
  exit 77
fi
engine=${QUORVEX_BIN:-}
if [ -z "$engine" ] || [ ! -x "$engine" ]; then
  echo "FAIL: no quorvex program (QUORVEX_BIN='$engine')"
  exit 1
fi

work=$(mktemp -d "${TMPDIR:-/tmp}/quorvex-tmux.XXXXXX") || exit 1
# A server of our own, on a socket of our own: nobody's tmux is touched.
socket="$work/tmux.sock"
tmx() { tmux -S "$socket" "$@"; }
cleanup() {
  tmx kill-server 2>/dev/null
  rm -rf "$work"
}
trap cleanup EXIT
export TERM=${TERM:-xterm}
[ "$TERM" = dumb ] && export TERM=xterm

failures=0
fail() {
  echo "FAIL [$caseName]: $*"
  echo "---- screen ----"
  screen
  echo "----------------"
  failures=$((failures + 1))
}

screen() { tmx capture-pane -p -t "$caseName" 2>/dev/null; }
# The last line of the screen that holds anything.
last_line() { screen | sed -e 's/[[:space:]]*$//' | grep -v '^$' | tail -n 1; }

# Waits up to ten seconds for a condition on the screen.
wait_for() {
  local tries=0
  while [ $tries -lt 100 ]; do
    "$@" && return 0
    sleep 0.1
    tries=$((tries + 1))
  done
  return 1
}
shows() { screen | grep -q -F -- "$1"; }
prompt_waits() { [ "$(last_line)" = "Quorvex>" ]; }
count_of() { screen | grep -c -F -- "$1"; }
more_than() { [ "$(count_of "$1")" -gt "$2" ]; }

# Types one line, as a person would, once the prompt says the program waits.
type_line() {
  local prompts
  # Counted without the blank, which the screen drops from the waiting prompt.
  prompts=$(count_of "Quorvex>")
  tmx send-keys -t "$caseName" -l -- "$1"
  tmx send-keys -t "$caseName" Enter
  # The next prompt shows that the line has been read and acted on.
  wait_for more_than "Quorvex>" "$prompts" || fail "no prompt after \"$1\""
}

run_session() {
  caseName=$1
  local command=$2 failuresBefore=$failures
  tmx new-session -d -s "$caseName" -x 100 -y 40 "$command" || {
    fail "tmux could not start \"$command\""
    return
  }
  tmx set-option -t "$caseName" remain-on-exit on >/dev/null

  wait_for prompt_waits || { fail "the prompt is not on the screen before any input"; return; }
  shows "Quorvex Computer Chess Complete Project" || fail "no banner"
  shows "Version 0.1g 27/10/02" || fail "no version line in the banner"

  type_line "e2e5"
  shows "Illegal move." || fail "e2e5 was not refused with \"Illegal move.\""
  type_line "e2e4"
  type_line "e7e5"
  type_line "sd 2"
  type_line "go"
  shows "depth      nodes  score  pvList" || fail "no thinking table after go"
  local reply
  reply=$(screen | grep -o 'Quorvex move: [a-h][1-8][a-h][1-8][nbrq]\{0,1\}' | head -n 1)
  [ -n "$reply" ] || fail "no \"Quorvex move: \" line after go"
  prompt_waits || fail "the prompt is not waiting after the engine's move"

  tmx send-keys -t "$caseName" -l -- "quit"
  tmx send-keys -t "$caseName" Enter
  wait_for shows "Good Luck!" || fail "no \"Good Luck!\" after quit"
  # The session's shell writes the exit status once the program has ended
  # (tmux's own record of it is not always filled in).
  wait_for shows "[exit " || fail "the program did not end after quit"
  shows "[exit 0]" || fail "the exit status after quit is not 0"
  [ $failures -eq $failuresBefore ] && echo "ok [$caseName]: $reply"
  tmx kill-session -t "$caseName" 2>/dev/null
}

run_session terminal "'$engine'; echo \"[exit \$?]\""
run_session pipe "bash -c \"set -o pipefail; '$engine' | cat; echo [exit \\\$?]\""

[ $failures -eq 0 ] || exit 1
echo "terminal session: pass"

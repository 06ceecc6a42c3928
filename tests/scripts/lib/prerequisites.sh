# Sourced by the script tests: what a test needs before it can run. A tool
# the machine lacks skips the test (exit 77, which CTest reports as skipped);
# a program of ours that is missing is a failure, since the build made it.

# The commands among the arguments that are not on the PATH, each after a blank.
missing_commands() {
  local missing="" command
  for command in "$@"; do
    command -v "$command" >/dev/null 2>&1 || missing="$missing $command"
  done
  printf '%s' "$missing"
}

# require_commands "Debian packages ..." COMMAND...: skips the test when any is missing.
require_commands() {
  local packages=$1 missing
  shift
  missing=$(missing_commands "$@")
  if [ -n "$missing" ]; then
    echo "skipped: not installed:$missing ($packages)"
    exit 77
  fi
}

# require_programs VARIABLE...: fails unless each named variable holds the
# path of an executable, as CTest passes the programs it built.
require_programs() {
  local variable
  for variable in "$@"; do
    if [ -z "${!variable:-}" ] || [ ! -x "${!variable}" ]; then
      echo "FAIL: no program in $variable ('${!variable:-}')"
      exit 1
    fi
  done
}

# The match tools read their games and openings with tools/pgn_to_json.mjs
# (node and chess.js) and judge them in python3. pgn_reader_ready SOURCE_DIR
# tells whether all three are there; require_pgn_reader SOURCE_DIR skips the
# test when not.
pgn_reader_ready() {
  command -v python3 >/dev/null 2>&1 && command -v node >/dev/null 2>&1 &&
    node "$1/tools/pgn_to_json.mjs" /dev/null >/dev/null 2>&1
}
require_pgn_reader() {
  if ! pgn_reader_ready "$1"; then
    echo "skipped: the match tools need python3, node and chess.js (Debian packages python3, nodejs; npm ci at the top of the tree)"
    exit 77
  fi
}

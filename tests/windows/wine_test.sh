#!/usr/bin/env bash
# The Windows programs, tested under Wine against the expectations of the
# Linux build: the perft suite's counts, the bench signature, the process
# tests of quorvex-tests (the end-to-end transcripts byte for byte once CR LF
# reads as LF, the console and xboard refusals, the UCI tests with the
# recorded GUI conversations, clock and stop behaviour), opening lines with
# CR LF ends, and a short xboard match of quorvex-uci.exe through polyglot
# against Fairy-Max. The programs are the ones packed into the zip.
#
#   tests/windows/wine_test.sh WINDOWS_BUILD LINUX_BUILD
#
# LINUX_BUILD must hold a built quorvex-tests. Without Wine or the
# MinGW-w64 compiler the test says it is skipped and passes (exit 0), as
# "make test" runs it on machines that have neither.
set -u

# --tools: only whether this machine has what the test needs (exit 0) or
# not (a "skipped" line, exit 1), for "make test" to decide on the build.
tools_missing() {
  local missing="" command
  for command in wine wineserver x86_64-w64-mingw32-g++-posix; do
    command -v "$command" >/dev/null 2>&1 || missing="$missing $command"
  done
  [ -x /usr/lib/wine/wine64 ] || missing="$missing wine64"
  printf '%s' "$missing"
}
if [ "${1:-}" = "--tools" ]; then
  missing=$(tools_missing)
  [ -z "$missing" ] && exit 0
  echo "windows: skipped: not installed:$missing (Debian packages wine, wine64, g++-mingw-w64-x86-64-posix)"
  exit 1
fi

windows=${1:?usage: wine_test.sh WINDOWS_BUILD LINUX_BUILD}
linux=${2:?usage: wine_test.sh WINDOWS_BUILD LINUX_BUILD}
source_dir=$(cd "$(dirname "$0")/../.." && pwd)
windows=$(cd "$windows" 2>/dev/null && pwd) || { echo "windows: FAIL: no folder $1"; exit 1; }
linux=$(cd "$linux" 2>/dev/null && pwd) || { echo "windows: FAIL: no folder $2"; exit 1; }

missing=$(tools_missing)
if [ -n "$missing" ]; then
  echo "windows: skipped: not installed:$missing (Debian packages wine, wine64, g++-mingw-w64-x86-64-posix)"
  exit 0
fi

stage=$(ls -d "$windows"/zip/quorvex-*-windows-x86_64 2>/dev/null | head -n 1)
if [ -z "$stage" ] || [ ! -f "$stage/quorvex-uci.exe" ]; then
  echo "windows: FAIL: no unpacked zip folder in $windows/zip (make windows)"
  exit 1
fi
if [ ! -x "$linux/tests/quorvex-tests" ]; then
  echo "windows: FAIL: no $linux/tests/quorvex-tests (make test-release)"
  exit 1
fi

work=$(mktemp -d "${TMPDIR:-/tmp}/quorvex-wine.XXXXXX") || exit 1
# A Wine prefix of the build's own, made once (its first start takes seconds);
# one wine server kept for the whole test, since each program would otherwise
# start it afresh, and a program started while the last one's server shuts
# down can lose its connection to it.
export WINEPREFIX="$windows/wine-prefix" WINEDEBUG=-all WINEDLLOVERRIDES="mscoree,mshtml="
[ -d "$WINEPREFIX" ] || wine cmd /c exit >/dev/null 2>&1
wineserver -p >/dev/null 2>&1
cleanUp() {
  wineserver -k 2>/dev/null
  rm -rf "$work"
}
trap cleanUp EXIT
status=0
fail() {
  echo "windows: FAIL: $*"
  status=1
}
run() { wine "$stage/$1" "${@:2}" | tr -d '\r'; }
# As run, for a program that reads no input: when Wine itself loses its
# connection to its server ("wine client error", once in a CI run of 126
# perft processes), the program is started once more.
runRetried() {
  local attempt
  for attempt in 1 2; do
    wine "$stage/$1" "${@:2}" 2>"$work/wine.err" </dev/null | tr -d '\r' >"$work/wine.out"
    grep -q '^wine client error' "$work/wine.err" || break
  done
  cat "$work/wine.err" >&2
  cat "$work/wine.out"
}

for program in quorvex quorvex-uci quorvex-tools; do
  expected=$("$linux/$program" --version)
  answer=$(runRetried "$program.exe" --version)
  [ "$answer" = "$expected" ] || fail "$program.exe --version says '$answer', not '$expected'"
done
[ $status -eq 0 ] || exit 1

# ---- perft: each suite position at the greatest depth of at most a million leaves ----
. "$source_dir/tests/scripts/lib/perft_suite.sh"
perft_suite "$source_dir" runRetried quorvex-tools.exe perft
echo "windows: perft: $perftPositions positions of the suite"

# ---- the bench signature, and the speed beside the native build's ----
# The Linux build's own count is the signature: a change of the search
# changes both builds alike.
"$linux/quorvex-tools" bench >"$work/bench-linux"
signature=$(sed -n 's/^Total nodes: //p' "$work/bench-linux")
runRetried quorvex-tools.exe bench >"$work/bench-windows"
nodes=$(sed -n 's/^Total nodes: //p' "$work/bench-windows")
[ -n "$signature" ] || fail "the Linux build's bench gives no total"
[ "$nodes" = "$signature" ] || fail "bench under Wine counts $nodes nodes, the Linux build $signature"
echo "windows: bench $nodes nodes; nodes per second: Wine $(sed -n 's/^Nodes per second: //p' "$work/bench-windows")," \
  "Linux $(sed -n 's/^Nodes per second: //p' "$work/bench-linux")"

# ---- opening lines saved on Windows: the check of the Linux build, read back ----
printf 'e2e4 e7e5 g1f3 b8c6 f1b5\tRuy Lopez\nd2d4 d7d5 c2c4\tQueen'"'"'s Gambit\n' >"$work/lines"
"$linux/quorvex-tools" openings "$work/lines" >"$work/openings-linux"
sed 's/$/\r/' "$work/lines" >"$work/lines-crlf"
run quorvex-tools.exe openings <"$work/lines-crlf" >"$work/openings-windows"
[ "$(wc -l <"$work/openings-linux")" -eq 2 ] && cmp -s "$work/openings-linux" "$work/openings-windows" ||
  fail "openings reads lines with CR LF ends otherwise than the Linux build reads them"

# ---- input read as bytes: byte 0x1A ends no input, and CR LF still ends a line ----
# In the C run-time's text mode a 0x1A byte ended standard input: the rest,
# a NUL line the openings check refuses included, was never read.
# sameAsLinux NAME PROGRAM INPUT [ARGS]: the Windows program answers INPUT as
# the Linux one does, on stdout and stderr, with the same exit status.
sameAsLinux() {
  local name=$1 program=$2 input=$3 linuxStatus windowsStatus
  "$linux/$program" "${@:4}" <"$input" >"$work/bytes-linux" 2>"$work/bytes-linux.err"
  linuxStatus=$?
  wine "$stage/$program.exe" "${@:4}" <"$input" 2>"$work/bytes-windows.err" | tr -d '\r' >"$work/bytes-windows"
  windowsStatus=${PIPESTATUS[0]}
  if ! cmp -s "$work/bytes-linux" "$work/bytes-windows" || [ "$linuxStatus" != "$windowsStatus" ] ||
    ! tr -d '\r' <"$work/bytes-windows.err" | cmp -s "$work/bytes-linux.err" -; then
    fail "$name: the Windows program answers (exit $windowsStatus) $(head -c 400 "$work/bytes-windows")," \
      "the Linux one (exit $linuxStatus) $(head -c 400 "$work/bytes-linux")"
  fi
}
printf 'isready\nfoo\032bar\r\nisready\r\nquit\r\n' >"$work/uci-1a"
sameAsLinux "quorvex-uci after a 0x1A byte" quorvex-uci "$work/uci-1a"
grep -c '^readyok$' "$work/bytes-windows" | grep -qx 2 || fail "quorvex-uci.exe stopped reading at 0x1A"
printf 'sd 1\r\nfoo\032bar\r\ngo\r\n' >"$work/console-1a"
sameAsLinux "the console after a 0x1A byte" quorvex "$work/console-1a"
grep -q '^Quorvex move: ' "$work/bytes-windows" || fail "quorvex.exe stopped reading at 0x1A"
printf 'xboard\r\nforce\r\nsd 1\r\n\032\r\ne2e4\r\ngo\r\n' >"$work/xboard-1a"
sameAsLinux "xboard after a 0x1A byte" quorvex "$work/xboard-1a"
grep -q '^move ' "$work/bytes-windows" || fail "quorvex.exe under xboard stopped reading at 0x1A"
printf 'e2e4 e7e5\tOne\r\n\032\r\nd2d4\000\tTwo\r\n' >"$work/openings-1a"
sameAsLinux "openings on standard input after a 0x1A byte" quorvex-tools "$work/openings-1a" openings
sameAsLinux "openings from a file after a 0x1A byte" quorvex-tools /dev/null openings "$work/openings-1a"
grep -q 'NUL byte' "$work/bytes-windows.err" || fail "openings.exe did not see the NUL byte after 0x1A: $(cat "$work/bytes-windows.err")"

# ---- the process tests of quorvex-tests ----
filter='E2eFolder.*:E2eDialogue.*:E2eThinking.*:E2e/Transcript.*:Uci.*:*/Uci*.*:Recorded/GuiReplay.*'
filter="$filter:Robustness/*:Fuzz/CorpusProgramReplay.*:SearchCommandTest.*:BenchCommandTest.*:EvalToolTest.*"
if QUORVEX_TEST_RUNNER=$(command -v wine) QUORVEX_TEST_CRLF=1 \
  QUORVEX_TEST_BIN="$stage/quorvex.exe" QUORVEX_TEST_UCI_BIN="$stage/quorvex-uci.exe" \
  QUORVEX_TEST_TOOLS_BIN="$stage/quorvex-tools.exe" \
  "$linux/tests/quorvex-tests" --gtest_filter="$filter" --gtest_brief=1 >"$work/tests.log" 2>&1; then
  echo "windows: quorvex-tests: $(grep -o '[0-9]* tests\? from [0-9]* test suites\? ran' "$work/tests.log" | head -n 1), all passed"
else
  fail "quorvex-tests under Wine:"
  sed 's/^/    /' "$work/tests.log"
fi

# ---- a short match in xboard, through polyglot ----
export PATH="$PATH:/usr/games"
missing=""
for program in xboard fairymax polyglot Xvfb; do
  command -v "$program" >/dev/null 2>&1 || missing="$missing $program"
done
# The match's PGN is read by chess.js, which "npm ci" installs (a source
# tarball comes without it).
readerCheck=$(node "$source_dir/tools/pgn_to_json.mjs" /dev/null 2>&1) && reader=ok || reader=missing
if [ -n "$missing" ]; then
  echo "windows: match skipped: not installed:$missing"
elif [ $reader != ok ]; then
  echo "windows: match skipped: ${readerCheck#pgn_to_json: }"
else
  printf '#!/bin/sh\nexec wine "%s"\n' "$stage/quorvex-uci.exe" >"$work/quorvex-uci-wine"
  chmod +x "$work/quorvex-uci-wine"
  if bash "$source_dir/tools/match.sh" --uci --engine "$work/quorvex-uci-wine" --games 2 --tc 40/10 \
    --draw-after 80 >"$work/match" 2>"$work/match.err"; then
    echo "windows: match: $(cat "$work/match")"
  else
    fail "the match of quorvex-uci.exe under Wine: $(cat "$work/match")"
    sed 's/^/    /' "$work/match.err"
  fi
fi

[ $status -eq 0 ] && echo "windows: all passed"
exit $status

#!/usr/bin/env bash
# The three programs' command lines: --help and --version answer on stdout
# and exit 0 without starting a game; any other argument is refused in one
# line on stderr with exit status 2; quorvex-tools without arguments keeps its
# usage on stderr. (Without arguments the engines are checked by the
# end-to-end transcripts and the UCI tests.)
# Exit 0 pass, 1 fail.
set -u

build=${QUORVEX_BUILD_DIR:-}
# The version the build was configured with (cmake/version.cmake).
version=$(head -n 1 "$build/quorvex-version.txt" 2>/dev/null)
if [ -z "$version" ]; then
  echo "FAIL: no version in the build tree's quorvex-version.txt (QUORVEX_BUILD_DIR='$build')"
  exit 1
fi
declare -A programs=([quorvex]=${QUORVEX_BIN:-} [quorvex-uci]=${QUORVEX_UCI_BIN:-} [quorvex-tools]=${QUORVEX_TOOLS_BIN:-})
for name in "${!programs[@]}"; do
  if [ ! -x "${programs[$name]}" ]; then
    echo "FAIL: no $name program ('${programs[$name]}')"
    exit 1
  fi
done

work=$(mktemp -d "${TMPDIR:-/tmp}/quorvex-args.XXXXXX") || exit 1
trap 'rm -rf "$work"' EXIT
status=0

# program | arguments, separated by "," ("<empty>" for one empty argument,
# "<newline>" for one holding a newline) | exit status | first line of stdout
# (a pattern; "-" for none) | lines on stderr (a number, or "usage" for the
# tools' usage)
cases="
quorvex|--help|0|usage: quorvex \[--help . --version\]|0
quorvex|--version|0|quorvex $version|0
quorvex|-x|2|-|1
quorvex|--HELP|2|-|1
quorvex|help|2|-|1
quorvex|<empty>|2|-|1
quorvex|<newline>|2|-|1
quorvex|--help,--version|2|-|1
quorvex|--version,x|2|-|1
quorvex-uci|--help|0|usage: quorvex-uci \[--help . --version\]|0
quorvex-uci|--version|0|quorvex-uci $version|0
quorvex-uci|uci|2|-|1
quorvex-uci|<newline>|2|-|1
quorvex-uci|--help,x|2|-|1
quorvex-tools|--help|0|usage: quorvex-tools COMMAND \[ARGS\]|0
quorvex-tools|--version|0|quorvex-tools $version|0
quorvex-tools|frobnicate|2|-|1
quorvex-tools|<newline>|2|-|1
quorvex-tools|--version,1|2|-|1
quorvex-tools||2|-|usage
"
while IFS='|' read -r name arguments expectedStatus firstLine stderrLines; do
  [ -z "$name" ] && continue
  args=()
  if [ -n "$arguments" ]; then
    IFS=',' read -r -a args <<<"$arguments"
  fi
  for i in "${!args[@]}"; do
    case "${args[$i]}" in
      "<empty>") args[i]="" ;;
      "<newline>") args[i]=$'two\nlines' ;;
    esac
  done
  label="$name ${arguments:-(no arguments)}"
  # A game on stdin shows whether the program started one.
  printf 'go\nquit\n' | timeout 30 "${programs[$name]}" "${args[@]}" >"$work/out" 2>"$work/err"
  actual=$?
  [ "$actual" -eq "$expectedStatus" ] || echo "FAIL: $label: exit status $actual, expected $expectedStatus"
  [ "$actual" -eq "$expectedStatus" ] || status=1
  if [ "$firstLine" = "-" ]; then
    [ -s "$work/out" ] && { echo "FAIL: $label: wrote to stdout: $(head -n 2 "$work/out")"; status=1; }
  elif ! head -n 1 "$work/out" | grep -qx -- "$firstLine"; then
    echo "FAIL: $label: stdout begins '$(head -n 1 "$work/out")', expected /$firstLine/"
    status=1
  fi
  grep -q "Quorvex move:\|bestmove" "$work/out" && { echo "FAIL: $label: started a game"; status=1; }
  if [ "$stderrLines" = usage ]; then
    head -n 1 "$work/err" | grep -qx "usage: quorvex-tools COMMAND \[ARGS\]" ||
      { echo "FAIL: $label: stderr is not the usage: $(head -n 1 "$work/err")"; status=1; }
  elif [ "$(wc -l <"$work/err")" -ne "$stderrLines" ]; then
    echo "FAIL: $label: $(wc -l <"$work/err") lines on stderr, expected $stderrLines: $(cat "$work/err")"
    status=1
  elif [ "$stderrLines" -eq 1 ] && ! grep -q "^$name: .*--help" "$work/err"; then
    echo "FAIL: $label: the refusal does not name the program and --help: $(cat "$work/err")"
    status=1
  fi
done <<<"$cases"

[ $status -eq 0 ] && echo "command lines: --help, --version and refusals of all three programs as expected"
exit $status

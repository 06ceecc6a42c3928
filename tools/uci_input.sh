#!/bin/sh
# Prints two figures of quorvex-uci's input handling, whole-process:
#   backlog   seconds to end after 16,000 queued "go nodes 0" lines and "quit"
#   long line peak memory (maximum resident set) for one 100 MB line
# Usage: tools/uci_input.sh [QUORVEX_UCI]   (default: build/quorvex-uci)
# Needs GNU time (Debian: time) for the memory figure.
set -eu

root=$(cd "$(dirname "$0")/.." && pwd)
engine=${1:-"$root/build/quorvex-uci"}
[ -x "$engine" ] || { echo "uci_input.sh: no program at $engine" >&2; exit 1; }
[ -x /usr/bin/time ] || { echo "uci_input.sh: needs GNU time (/usr/bin/time)" >&2; exit 1; }

scratch=$(mktemp -d) || exit 1
trap 'rm -rf "$scratch"' EXIT

awk 'BEGIN { for (i = 0; i < 16000; i++) print "go nodes 0"; print "quit" }' >"$scratch/backlog"
head -c 100000000 /dev/zero | tr '\0' x >"$scratch/line"
printf '\nquit\n' >>"$scratch/line"

/usr/bin/time -f '%e %M' -o "$scratch/backlog.time" "$engine" <"$scratch/backlog" >/dev/null
/usr/bin/time -f '%e %M' -o "$scratch/line.time" "$engine" <"$scratch/line" >/dev/null
read -r seconds _ <"$scratch/backlog.time"
read -r _ kilobytes <"$scratch/line.time"
echo "backlog:   16000 queued go lines, then quit: $seconds s to end"
echo "long line: one line of 100000000 bytes: $kilobytes KiB peak memory"

#!/bin/sh
# Prints the engine's speed figures in one run:
#   perft   instructions per leaf of "perft 4" from the start position (callgrind)
#   search  instructions per node of "search 5" from the start position (callgrind)
#   bench   nodes per second of "bench", as the tool prints it
# The instruction counts are those spent inside perft() and findBestMove()
# (callgrind's --toggle-collect), so the tools' start-up and argument handling
# do not count, and they do not depend on the machine's load; the nodes per
# second do. The whole-process count is printed beside each, for comparison
# with figures measured before the counts were limited to the entry points.
#
# Usage: tools/bench.sh [BUILD_DIR]   (default: build-bench in the repository)
# The release tools are configured and built there first when needed, with
# JOBS parallel jobs (default: the number of processors), as for make.
set -eu

root=$(cd "$(dirname "$0")/.." && pwd)
build=${1:-"$root/build-bench"}
tools="$build/quorvex-tools"

if [ ! -x "$tools" ]; then
  (cd "$root" && cmake --preset release -B "$build" -DQUORVEX_TESTS=OFF >/dev/null)
fi
# Always bring the tools up to date; cheap when nothing changed.
cmake --build "$build" --target quorvex-tools -j "${JOBS:-$(nproc 2>/dev/null || echo 2)}" >/dev/null

scratch=$(mktemp -d) || exit 1
trap 'rm -rf "$scratch"' EXIT

# Instructions of one callgrind run of the tools, counted inside the function
# named by the first argument (empty: the whole process); the tools' output
# goes to $scratch/out.
instructions() {
  entry=$1
  shift
  if [ -n "$entry" ]; then
    set -- "--toggle-collect=$entry" "$tools" "$@"
  else
    set -- "$tools" "$@"
  fi
  valgrind --tool=callgrind --callgrind-out-file="$scratch/callgrind.out" \
    "$@" >"$scratch/out" 2>"$scratch/err"
  sed -n 's/.*Collected : \([0-9]*\).*/\1/p' "$scratch/err"
}

# One figure line: NAME, instructions inside, whole process, count, its unit
# and their plural. A renamed entry point would count nothing: that stops here.
figure() {
  if [ "${2:-0}" -eq 0 ]; then
    echo "bench.sh: no instructions counted inside the entry point of $1" >&2
    exit 1
  fi
  awk -v name="$1" -v i="$2" -v w="$3" -v n="$4" -v unit="$5" -v units="$6" 'BEGIN {
    printf "%s %d instructions / %d %s = %.0f per %s (whole process: %d, %.0f per %s)\n",
      name, i, n, units, i / n, unit, w, w / n, unit }'
}

if command -v valgrind >/dev/null 2>&1; then
  perftWhole=$(instructions "" perft 4)
  perftInside=$(instructions 'perft(int)' perft 4)
  leaves=$(head -n 1 "$scratch/out")
  figure "perft 4: " "$perftInside" "$perftWhole" "$leaves" leaf leaves

  searchWhole=$(instructions "" search 5)
  searchInside=$(instructions 'findBestMove(SearchLimits const&, SearchReporter const*)' search 5)
  # The last thinking line holds the cumulative node count in its second column.
  nodes=$(awk '$1 ~ /^[0-9]+$/ && NF >= 3 { n = $2 } END { print n }' "$scratch/out")
  figure "search 5:" "$searchInside" "$searchWhole" "$nodes" node nodes
else
  echo "valgrind not found: instruction counts skipped"
fi

"$tools" bench >"$scratch/bench"
total=$(sed -n 's/^Total nodes: //p' "$scratch/bench")
speed=$(sed -n 's/^Nodes per second: //p' "$scratch/bench")
echo "bench:    $total nodes, $speed nodes per second"

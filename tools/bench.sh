#!/bin/sh
# Prints the engine's three speed figures in one run:
#   perft   instructions per leaf of "perft 4" from the start position (callgrind)
#   search  instructions per node of "search 5" from the start position (callgrind)
#   bench   nodes per second of "bench", as the tool prints it
# The instruction counts are the whole program's, start-up included, and do not
# depend on the machine's load; the nodes per second do.
#
# Usage: tools/bench.sh [BUILD_DIR]   (default: build-bench in the repository)
# The release tools are configured and built there first when needed.
set -eu

root=$(cd "$(dirname "$0")/.." && pwd)
build=${1:-"$root/build-bench"}
tools="$build/quorvex-tools"

if [ ! -x "$tools" ]; then
  cmake -S "$root" -B "$build" -DCMAKE_BUILD_TYPE=Release -DQUORVEX_TESTS=OFF >/dev/null
fi
# Always bring the tools up to date; cheap when nothing changed.
cmake --build "$build" --target quorvex-tools -j8 >/dev/null

scratch=$(mktemp -d) || exit 1
trap 'rm -rf "$scratch"' EXIT

# Instructions of one callgrind run of the tools; its output goes to $scratch/out.
instructions() {
  valgrind --tool=callgrind --callgrind-out-file="$scratch/callgrind.out" \
    "$tools" "$@" >"$scratch/out" 2>"$scratch/err"
  sed -n 's/.*Collected : \([0-9]*\).*/\1/p' "$scratch/err"
}

if command -v valgrind >/dev/null 2>&1; then
  perftInstructions=$(instructions perft 4)
  leaves=$(head -n 1 "$scratch/out")
  awk -v i="$perftInstructions" -v n="$leaves" \
    'BEGIN { printf "perft 4:  %d instructions / %d leaves = %.0f per leaf\n", i, n, i / n }'

  searchInstructions=$(instructions search 5)
  # The last thinking line holds the cumulative node count in its second column.
  nodes=$(awk '$1 ~ /^[0-9]+$/ && NF >= 3 { n = $2 } END { print n }' "$scratch/out")
  awk -v i="$searchInstructions" -v n="$nodes" \
    'BEGIN { printf "search 5: %d instructions / %d nodes = %.0f per node\n", i, n, i / n }'
else
  echo "valgrind not found: instruction counts skipped"
fi

"$tools" bench >"$scratch/bench"
total=$(sed -n 's/^Total nodes: //p' "$scratch/bench")
speed=$(sed -n 's/^Nodes per second: //p' "$scratch/bench")
echo "bench:    $total nodes, $speed nodes per second"

#!/bin/sh
# Rewrites what a deliberate change of the engine's output legitimately
# alters, from the current optimised build, and shows the difference:
#   tests/e2e/*.out          each transcript's expected output, from its .in
#   the bench signature      "Total nodes" of quorvex-tools bench, every copy
#                            of it that states the current search: at depth 6
#                            in the user's documents (README.md, docs/*.md)
#                            and in man/quorvex-tools.1, and at depth 4 in
#                            tests/tools_test.cpp. The Windows test compares
#                            with the Linux build's own bench instead.
# Read the diff before committing it: every changed line is a behaviour that
# changed, and a signature change needs "Bench: N" in the commit message.
# The node counts written inside the other cases labelled exact (ctest -L
# exact lists them) and the recorded GUI conversations (tests/gui/record.sh)
# are not rewritten here.
#
# Usage: tools/bless.sh [BUILD_DIR]   (default: build)
# JOBS sets the build's parallelism (default: the number of processors), as
# for make.
set -eu

root=$(cd "$(dirname "$0")/.." && pwd)
build=${1:-"$root/build"}
cd "$root"

cmake --preset release -B "$build" >/dev/null
cmake --build "$build" --target quorvex quorvex-tools -j "${JOBS:-$(nproc 2>/dev/null || echo 2)}" >/dev/null

# A new NAME.in gets its NAME.out here, which makes it a case.
for input in tests/e2e/*.in; do
  "$build/quorvex" <"$input" >"${input%.in}.out"
done

signature() { "$build/quorvex-tools" bench "$@" | sed -n 's/^Total nodes: //p'; }
depth6=$(signature)
depth4=$(signature 4)
# Only the lines that state the signature; the numbers around them stay.
documents=$(ls README.md docs/*.md 2>/dev/null)
# shellcheck disable=SC2086
sed -i "s/([0-9]* at the default depth 6)/($depth6 at the default depth 6)/" $documents
sed -i -e "s/signature: [0-9]* at depth 6\./signature: $depth6 at depth 6./" \
  -e "s/^Total nodes: [0-9]*$/Total nodes: $depth6/" man/quorvex-tools.1
sed -i "s/BENCH_SIGNATURE_DEPTH_4 = [0-9]*;/BENCH_SIGNATURE_DEPTH_4 = $depth4;/" tests/tools_test.cpp

echo "bench signature: $depth6 (depth 4: $depth4)"
blessed="tests/e2e $documents man/quorvex-tools.1 tests/tools_test.cpp"
git status --short -- tests/e2e
# shellcheck disable=SC2086
git --no-pager diff --stat -- $blessed
# shellcheck disable=SC2086
git --no-pager diff -- $blessed

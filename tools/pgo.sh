#!/bin/sh
# Profile-guided release build: builds instrumented programs, trains them on
# the bench positions and a perft, then rebuilds them with the profile.
# Optional: the default build needs none of this.
#
# Usage: tools/pgo.sh [BUILD_DIR]   (default: build-pgo in the repository)
# Afterwards "tools/bench.sh BUILD_DIR" measures the result. JOBS sets the
# build's parallelism (default: the number of processors), as for make.
set -eu
jobs=${JOBS:-$(nproc 2>/dev/null || echo 2)}

root=$(cd "$(dirname "$0")/.." && pwd)
build=${1:-"$root/build-pgo"}
profile="$build/pgo"

# The profile names the object files it belongs to, so both steps must be
# built in the same directory.
rm -rf "$profile"
mkdir -p "$profile"
(cd "$root" && cmake --preset release -B "$build" -DQUORVEX_TESTS=OFF \
  -DQUORVEX_PGO=GENERATE -DQUORVEX_PGO_DIR="$profile" >/dev/null)
cmake --build "$build" -j "$jobs" >/dev/null

# Training: the search on the bench positions, and make/undo through perft.
"$build/quorvex-tools" bench >/dev/null
"$build/quorvex-tools" perft 5 >/dev/null

# Clang writes raw profiles that must be merged first; GCC reads its own.
if ls "$profile"/*.profraw >/dev/null 2>&1; then
  llvm-profdata merge -output="$profile/quorvex.profdata" "$profile"/*.profraw
fi

cmake -S "$root" -B "$build" -DQUORVEX_PGO=USE >/dev/null
cmake --build "$build" -j "$jobs" >/dev/null
echo "profile-guided build in $build"

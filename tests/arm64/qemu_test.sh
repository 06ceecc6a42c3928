#!/usr/bin/env bash
# The 64-bit ARM Linux package, tried on this machine under qemu-user-static:
# lintian on it, then its programs, unpacked as dpkg would install them,
# against the expectations of the native build: --version, the perft suite's
# counts, the bench node count, the end-to-end transcripts byte for byte and
# the UCI tests (a session's handshake, positions, limits, stop and quit) of
# quorvex-tests. Also that the programs need no newer C or C++ library than
# the package's Depends line says (dpkg-shlibdeps cannot tell for another
# architecture).
#
#   tests/arm64/qemu_test.sh ARM64_BUILD LINUX_BUILD
#
# ARM64_BUILD is the "arm64" preset's build folder with its package built
# (make arm64); LINUX_BUILD holds a built quorvex-tests.
#   --tools   only whether this machine has what the test needs (exit 0), or
#             a "skipped" line and exit 1
set -u

tools_missing() {
  local missing="" command
  for command in qemu-aarch64-static aarch64-linux-gnu-g++ aarch64-linux-gnu-objdump dpkg-deb; do
    command -v "$command" >/dev/null 2>&1 || missing="$missing $command"
  done
  printf '%s' "$missing"
}
skipLine() {
  echo "arm64: skipped: not installed:$1 (Debian packages qemu-user-static, g++-aarch64-linux-gnu, dpkg)"
}
if [ "${1:-}" = "--tools" ]; then
  missing=$(tools_missing)
  [ -z "$missing" ] && exit 0
  skipLine "$missing"
  exit 1
fi

arm=${1:?usage: qemu_test.sh ARM64_BUILD LINUX_BUILD}
linux=${2:?usage: qemu_test.sh ARM64_BUILD LINUX_BUILD}
source_dir=$(cd "$(dirname "$0")/../.." && pwd)
arm=$(cd "$arm" 2>/dev/null && pwd) || { echo "arm64: FAIL: no folder $1"; exit 1; }
linux=$(cd "$linux" 2>/dev/null && pwd) || { echo "arm64: FAIL: no folder $2"; exit 1; }
missing=$(tools_missing)
if [ -n "$missing" ]; then
  skipLine "$missing"
  exit 0
fi
# The package of the version the build folder is configured for, not an
# older one left beside it.
version=$(head -n 1 "$arm/quorvex-version.txt" 2>/dev/null)
deb="$arm/quorvex_${version/-dev+/\~dev+}_arm64.deb"
[ -n "$version" ] && [ -f "$deb" ] || { echo "arm64: FAIL: no $(basename "$deb") in $arm (make arm64)"; exit 1; }
[ -x "$linux/tests/quorvex-tests" ] || { echo "arm64: FAIL: no $linux/tests/quorvex-tests"; exit 1; }

failPrefix="arm64: "
. "$source_dir/tests/scripts/lib/work.sh"
work_folder arm64

# ---- the package ----
[ "$(dpkg-deb -f "$deb" Architecture)" = arm64 ] || fail "$(basename "$deb") is not of architecture arm64"
if command -v lintian >/dev/null 2>&1; then
  lintian --pedantic "$deb" 2>/dev/null | grep -v 'running with root privileges' >"$work/lintian"
  [ -s "$work/lintian" ] && fail "lintian --pedantic reports: $(cat "$work/lintian")"
else
  echo "arm64: note: lintian is not installed: the package is not linted"
fi
dpkg-deb -x "$deb" "$work/root"
games="$work/root/usr/games"
# The highest symbol versions the programs ask of the C and C++ libraries,
# against "libc6 (>= A.B)" and "libstdc++6 (>= N)" of the Depends line.
depends=$(dpkg-deb -f "$deb" Depends)
libc=$(echo "$depends" | sed -n 's/.*libc6 (>= \([0-9.]*\)).*/\1/p')
gcc=$(echo "$depends" | sed -n 's/.*libstdc++6 (>= \([0-9]*\)).*/\1/p')
symbols=$(aarch64-linux-gnu-objdump -T "$games"/quorvex* | grep -o 'GLIBC_[0-9.]*\|GLIBCXX_[0-9.]*' | sort -u)
needed=$(echo "$symbols" | sed -n 's/^GLIBC_//p' | sort -V | tail -n 1)
[ "$(printf '%s\n%s\n' "$needed" "$libc" | sort -V | tail -n 1)" = "$libc" ] ||
  fail "the programs need GLIBC_$needed, the package depends on libc6 (>= $libc)"
# libstdc++ of GCC 12 is GLIBCXX_3.4.30, each GCC since 7 one more.
neededCxx=$(echo "$symbols" | sed -n 's/^GLIBCXX_3\.4\.//p' | sort -n | tail -n 1)
[ -n "$gcc" ] && [ "${neededCxx:-0}" -le $((gcc + 18)) ] ||
  fail "the programs need GLIBCXX_3.4.$neededCxx, the package depends on libstdc++6 (>= $gcc)"

# The programs run through qemu, which finds their libraries in the cross root.
runner="$work/qemu"
printf '#!/bin/sh\nexec qemu-aarch64-static -L /usr/aarch64-linux-gnu "$@"\n' >"$runner"
chmod +x "$runner"
run() { "$runner" "$games/$1" "${@:2}"; }

for program in quorvex quorvex-uci quorvex-tools; do
  expected=$("$linux/$program" --version)
  answer=$(run "$program" --version </dev/null)
  [ "$answer" = "$expected" ] || fail "$program --version says '$answer', not '$expected'"
done

# ---- perft: each suite position at the greatest depth of at most a million leaves ----
. "$source_dir/tests/scripts/lib/perft_suite.sh"
perft_suite "$source_dir" run quorvex-tools perft
echo "arm64: perft: $perftPositions positions of the suite"

# ---- the bench node count, the search's signature, as the native build's ----
native=$("$linux/quorvex-tools" bench | sed -n 's/^Total nodes: //p')
nodes=$(run quorvex-tools bench </dev/null | sed -n 's/^Total nodes: //p')
[ -n "$native" ] && [ "$nodes" = "$native" ] || fail "bench under qemu counts '$nodes' nodes, the native build '$native'"
echo "arm64: bench $nodes nodes"

# ---- the transcripts and the UCI tests of quorvex-tests ----
filter='E2eFolder.*:E2eDialogue.*:E2e/Transcript.*:Uci.*:*/Uci*.*'
if QUORVEX_TEST_RUNNER="$runner" QUORVEX_TEST_BIN="$games/quorvex" \
  QUORVEX_TEST_UCI_BIN="$games/quorvex-uci" QUORVEX_TEST_TOOLS_BIN="$games/quorvex-tools" \
  "$linux/tests/quorvex-tests" --gtest_filter="$filter" --gtest_brief=1 >"$work/tests.log" 2>&1; then
  echo "arm64: quorvex-tests: $(grep -o '[0-9]* tests\? from [0-9]* test suites\? ran' "$work/tests.log" | head -n 1), all passed"
else
  fail "quorvex-tests under qemu:"
  sed 's/^/    /' "$work/tests.log"
fi

[ $status -eq 0 ] && echo "arm64: all passed"
exit $status

#!/usr/bin/env bash
# Builds the libFuzzer targets with clang in build-fuzz and runs each of them
# for a bounded time on its seeds: the committed corpus in tests/fuzz/corpus
# and the inputs of the end-to-end transcripts (tests/e2e/console_NAME.in for
# the console target, xboard_NAME.in for the xboard one), which are copied in
# as e2e-NAME when the fuzzer runs rather than committed twice. Any crash,
# sanitizer report, broken invariant or hang is a finding and makes the
# script fail.
#
#   FUZZ_SECONDS   seconds per target (default 60)
#   FUZZ_SEED      the fuzzer's random seed (default 1), so a run can be repeated
#   FUZZ_JOBS      build parallelism (default: the number of processors)
#
# A finding is written to build-fuzz/findings/; once the fault is fixed, copy
# the input into tests/fuzz/corpus/<target>/ so that it stays a regression test.
set -u

root=$(cd "$(dirname "$0")/.." && pwd)
build="$root/build-fuzz"
seconds=${FUZZ_SECONDS:-60}
seed=${FUZZ_SEED:-1}
jobs=${FUZZ_JOBS:-$(nproc 2>/dev/null || echo 2)}
targets=(console xboard)

# An input a few thousand bytes long holds hundreds of moves and thinks; its
# whole run takes well under a second, so the timeout only catches a hang.
max_len=4096
timeout=30

skip() {
  echo "fuzz: $1"
  echo "fuzz: SKIPPED (no fuzzing done)"
  exit 0
}

command -v clang++ >/dev/null 2>&1 || skip "clang++ is not installed"
probe=$(mktemp -d) || exit 1
trap 'rm -rf "$probe"' EXIT
printf '%s\n' '#include <cstddef>' '#include <cstdint>' \
  'extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t*, std::size_t) { return 0; }' \
  >"$probe/probe.cpp"
if ! clang++ -fsanitize=fuzzer,address,undefined "$probe/probe.cpp" -o "$probe/probe" \
  >"$probe/log" 2>&1; then
  sed 's/^/fuzz:   /' "$probe/log" | head -5
  skip "clang++ cannot link a libFuzzer program (the clang fuzzer runtime, libclang-rt-14-dev on Debian, is missing)"
fi

echo "fuzz: building the targets in $build"
mkdir -p "$build"
buildlog="$build/build.log"
cxx=$(command -v clang++)
# CMake drops the whole cache, options included, when the compiler changes;
# start afresh instead.
if [ -f "$build/CMakeCache.txt" ] &&
  ! grep -qx "CMAKE_CXX_COMPILER:[A-Z]*=$cxx" "$build/CMakeCache.txt"; then
  rm -f "$build/CMakeCache.txt"
fi
if ! (cd "$root" && cmake --preset fuzz -B "$build" -DCMAKE_CXX_COMPILER="$cxx") >"$buildlog" 2>&1 ||
  ! cmake --build "$build" -j "$jobs" --target fuzz_console fuzz_xboard >>"$buildlog" 2>&1; then
  tail -30 "$buildlog"
  echo "fuzz: FAILED to build the fuzz targets"
  exit 1
fi

for target in "${targets[@]}"; do
  if [ ! -x "$build/tests/fuzz/fuzz_$target" ]; then
    echo "fuzz: FAILED: the build left no $build/tests/fuzz/fuzz_$target"
    exit 1
  fi
done

mkdir -p "$build/findings"
run_started=$(date +%s)
failed=0
total=0
summary=()
for target in "${targets[@]}"; do
  corpus="$build/corpus/$target"
  seeds="$root/tests/fuzz/corpus/$target"
  transcriptSeeds="$build/transcript-seeds/$target"
  rm -rf "$transcriptSeeds"
  mkdir -p "$transcriptSeeds"
  for input in "$root"/tests/e2e/"$target"_*.in; do
    [ -f "$input" ] || continue
    name=${input##*/"$target"_}
    cp "$input" "$transcriptSeeds/e2e-${name%.in}"
  done
  log="$build/fuzz_$target.log"
  # Each run starts from the seeds alone: a corpus kept from earlier runs
  # would take longer to load every time, past the time bound.
  rm -rf "$corpus"
  mkdir -p "$corpus"
  echo "fuzz: fuzz_$target for ${seconds}s (log: $log)"
  started=$(date +%s)
  # The first folder takes what the fuzzer learns; the seeds stay as they are.
  "$build/tests/fuzz/fuzz_$target" -max_total_time="$seconds" -max_len="$max_len" -timeout="$timeout" \
    -seed="$seed" -print_final_stats=1 -artifact_prefix="$build/findings/$target-" \
    "$corpus" "$seeds" "$transcriptSeeds" >"$log" 2>&1
  status=$?
  elapsed=$(($(date +%s) - started))
  runs=$(sed -n 's/^stat::number_of_executed_units: *//p' "$log" | tail -1)
  total=$((total + ${runs:-0}))
  runs=${runs:-unknown}
  if [ "$status" -ne 0 ]; then
    failed=1
    echo "fuzz: FINDING in fuzz_$target (exit status $status); the end of its log:"
    tail -40 "$log" | sed 's/^/fuzz:   /'
    summary+=("fuzz_$target: FINDING after ${elapsed}s, ${runs} executions")
  else
    summary+=("fuzz_$target: ${elapsed}s, ${runs} executions, no finding")
  fi
done

echo "fuzz: summary"
for line in "${summary[@]}"; do echo "fuzz:   $line"; done
echo "fuzz: total ${total} executions in $(($(date +%s) - run_started))s of fuzzing"
if [ "$failed" -ne 0 ]; then
  echo "fuzz: FAILED: findings are in $build/findings/"
  exit 1
fi
echo "fuzz: PASSED"

#!/usr/bin/env bash
# Builds the libFuzzer targets with clang in build-fuzz and runs each of them
# for a bounded time on its seeds: the committed corpus in
# tests/fuzz/corpus/<target> and inputs taken from the tests when the fuzzer
# runs rather than committed twice:
#
#   console   the console transcripts, tests/e2e/console_NAME.in, as e2e-NAME
#   xboard    the xboard transcripts, tests/e2e/xboard_NAME.in, as e2e-NAME
#   fen       every FEN written in the unit tests (tests/*.cpp, tests/*.h) and
#             the perft suite's positions (tests/data/perftsuite.epd)
#   uci       what the recorded interfaces sent (tests/gui/*.log, the "> " lines)
#   openings  the cases of the openings' script test (tests/scripts/match_tools.sh)
#   web       the unit tests' FENs again, each set up in the page's entry and
#             then listed, drawn, thought on and judged
#
# Any crash, sanitizer report, broken invariant or hang is a finding and
# makes the script fail. Targets named as arguments run alone (default: all).
#
#   FUZZ_TOTAL_SECONDS  the fuzzing time shared by the targets run (default 240)
#   FUZZ_SECONDS        seconds per target instead of a share of the total
#   FUZZ_PARALLEL       targets fuzzed at once (default 1)
#   FUZZ_SEED           the fuzzer's random seed (default 1), so a run can be repeated
#   FUZZ_JOBS           build parallelism (default: JOBS, else the number of processors)
#
# A finding is written to build-fuzz/findings/; once the fault is fixed, copy
# the input into tests/fuzz/corpus/<target>/ so that it stays a regression test.
set -u

root=$(cd "$(dirname "$0")/.." && pwd)
build="$root/build-fuzz"
all_targets=(console xboard fen uci openings web)
if [ $# -gt 0 ]; then
  targets=("$@")
  for target in "${targets[@]}"; do
    case " ${all_targets[*]} " in
      *" $target "*) ;;
      *)
        echo "fuzz: no target $target (the targets: ${all_targets[*]})"
        exit 2
        ;;
    esac
  done
else
  targets=("${all_targets[@]}")
fi
total_seconds=${FUZZ_TOTAL_SECONDS:-240}
seconds=${FUZZ_SECONDS:-$((total_seconds / ${#targets[@]}))}
parallel=${FUZZ_PARALLEL:-1}
seed=${FUZZ_SEED:-1}
jobs=${FUZZ_JOBS:-${JOBS:-$(nproc 2>/dev/null || echo 2)}}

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
  ! cmake --build "$build" -j "$jobs" --target "${targets[@]/#/fuzz_}" >>"$buildlog" 2>&1; then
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

# The FEN strings of the unit tests, one a line.
test_fens() {
  grep -ohE '"[^"]*(/[^"/]*){7} [wb] [^"]*"' "$root"/tests/*.cpp "$root"/tests/*.h | tr -d '"' | sort -u
  sed -n 's/ *;.*//p' "$root/tests/data/perftsuite.epd"
}

# Writes the seeds that come from the tests for target into folder.
gather_seeds() {
  local target=$1 folder=$2 input name n=0
  case $target in
    console | xboard)
      for input in "$root"/tests/e2e/"$target"_*.in; do
        [ -f "$input" ] || continue
        name=${input##*/"$target"_}
        cp "$input" "$folder/e2e-${name%.in}"
      done
      ;;
    fen)
      while IFS= read -r fen; do
        printf '%s' "$fen" >"$folder/test-$((++n))"
      done < <(test_fens)
      ;;
    uci)
      for input in "$root"/tests/gui/*.log; do
        name=${input##*/}
        sed -n 's/^> //p' "$input" >"$folder/gui-${name%.log}"
      done
      ;;
    openings)
      # The script test's cases, name | text with escapes | expected: the
      # openings in coordinates that the engine checks, and the PGN files its
      # reader turns into them (which the engine must refuse in one line).
      sed -n "/^done <<'EOF'$/,/^EOF$/p" "$root/tests/scripts/match_tools.sh" | grep -F '|' |
        while IFS='|' read -r name text _; do
          printf '%b' "$text" >"$folder/case-$((++n))"
        done
      ;;
    web)
      while IFS= read -r fen; do
        printf 'set %s|\nlegal\nboard\nthink 2\nend\n' "$fen" >"$folder/test-$((++n))"
      done < <(test_fens)
      ;;
  esac
}

# Fuzzes one target; its log tells the outcome.
fuzz_target() {
  local target=$1
  local corpus="$build/corpus/$target"
  local seeds="$root/tests/fuzz/corpus/$target"
  local testSeeds="$build/test-seeds/$target"
  rm -rf "$testSeeds"
  mkdir -p "$testSeeds" "$seeds"
  gather_seeds "$target" "$testSeeds"
  # Each run starts from the seeds alone: a corpus kept from earlier runs
  # would take longer to load every time, past the time bound.
  rm -rf "$corpus"
  mkdir -p "$corpus"
  # The first folder takes what the fuzzer learns; the seeds stay as they are.
  "$build/tests/fuzz/fuzz_$target" -max_total_time="$seconds" -max_len="$max_len" -timeout="$timeout" \
    -seed="$seed" -print_final_stats=1 -artifact_prefix="$build/findings/$target-" \
    "$corpus" "$seeds" "$testSeeds" >"$build/fuzz_$target.log" 2>&1
  echo $? >"$build/fuzz_$target.status"
}

mkdir -p "$build/findings"
run_started=$(date +%s)
running=0
for target in "${targets[@]}"; do
  echo "fuzz: fuzz_$target for ${seconds}s (log: $build/fuzz_$target.log)"
  rm -f "$build/fuzz_$target.status"
  fuzz_target "$target" &
  running=$((running + 1))
  if [ "$running" -ge "$parallel" ]; then
    wait -n
    running=$((running - 1))
  fi
done
wait

failed=0
total=0
summary=()
for target in "${targets[@]}"; do
  log="$build/fuzz_$target.log"
  status=$(cat "$build/fuzz_$target.status" 2>/dev/null || echo 1)
  runs=$(sed -n 's/^stat::number_of_executed_units: *//p' "$log" | tail -1)
  total=$((total + ${runs:-0}))
  runs=${runs:-unknown}
  if [ "$status" -ne 0 ]; then
    failed=1
    echo "fuzz: FINDING in fuzz_$target (exit status $status); the end of its log:"
    tail -40 "$log" | sed 's/^/fuzz:   /'
    summary+=("fuzz_$target: FINDING, ${runs} executions")
  else
    summary+=("fuzz_$target: ${seconds}s, ${runs} executions, no finding")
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

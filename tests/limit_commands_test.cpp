// The console's and xboard's limit commands, run through the program's own
// loop in this process: the limits they leave for the next think. A think's
// length on the clock would show a wrong factor only as a slow test, so the
// limits themselves are read.
#include <gtest/gtest.h>

#include <cstdint>
#include <string>

#include "frontend/engine_turn.h"
#include "search/limits.h"
#include "tests/engine_fixture.h"
#include "tests/fuzz/capture.h"
#include "tests/fuzz/harness.h"

namespace {

struct LimitCase {
  const char* input;
  int timeLimit;
  int depthLimit;
};

using LimitCommands = EngineTest;

TEST_F(LimitCommands, LeaveTheLimitsTheyName) {
  const LimitCase cases[] = {
      // The console: seconds per move, or iterations.
      {"st 7\n", 7000, FULL_DEPTH},
      {"st 1\n", 1000, FULL_DEPTH},
      {"sd 4\n", NO_TIME_LIMIT, 4},
      {"st 7 sd 3\n", NO_TIME_LIMIT, 3},
      {"sd 3 st 2\n", 2000, FULL_DEPTH},
      {"st 3000000\n", 2147483647, FULL_DEPTH},  // saturates
      // xboard: seconds per move, iterations, or a thirtieth of the clock
      // given in centiseconds.
      {"xboard\nst 9\n", 9000, FULL_DEPTH},
      {"xboard\nsd 5\n", NO_TIME_LIMIT, 5},
      {"xboard\ntime 600\n", 200, FULL_DEPTH},
  };
  for (const LimitCase& c : cases) {
    resetEngineState();
    const std::string input = c.input;
    std::string out;
    captureOutput(
        [&] {
          return runProgramOnBytes("", reinterpret_cast<const std::uint8_t*>(input.data()),
                                   input.size());
        },
        out, nullptr);
    EXPECT_EQ(playLimits.timeMs, c.timeLimit) << c.input;
    EXPECT_EQ(playLimits.depth, c.depthLimit) << c.input;
  }
}

}  // namespace

// The share of a UCI clock that one think may spend, worked out by hand from
// the rule: a share of (clock - reserve) / moves + 3/4 of the increment, with
// moves from movestogo or 30; a deadline of three shares unless the moves
// still to come before the control need it (half a share each); no new
// iteration after 40 % of a share.
#include <gtest/gtest.h>

#include <ostream>

#include "frontend/uci_time.h"

namespace {

struct ThinkTimeCase {
  const char* name;
  int remaining;
  int increment;
  int movesToGo;
  int hard;
  int soft;
};

std::ostream& operator<<(std::ostream& out, const ThinkTimeCase& c) { return out << c.name; }

class ThinkTimeTest : public ::testing::TestWithParam<ThinkTimeCase> {};

TEST_P(ThinkTimeTest, SharesTheClock) {
  const ThinkTimeCase& c = GetParam();
  const ThinkTime limits = allocateThinkTime(c.remaining, c.increment, c.movesToGo);
  EXPECT_EQ(limits.hardMs, c.hard);
  EXPECT_EQ(limits.softMs, c.soft);
  EXPECT_LE(limits.softMs, limits.hardMs);
  if (c.remaining > 50) {
    EXPECT_LE(limits.hardMs, c.remaining - 50);
  }
}

INSTANTIATE_TEST_SUITE_P(
    Clocks, ThinkTimeTest,
    ::testing::Values(
        // 59000 / 40 = 1475; three shares fit easily.
        ThinkTimeCase{"forty_moves_in_a_minute", 60000, 0, 40, 4425, 590},
        // 59000 / 30 + 750 = 2716.
        ThinkTimeCase{"a_minute_and_a_second_a_move", 60000, 1000, 0, 8148, 1086},
        ThinkTimeCase{"a_minute_sudden_death", 60000, 0, 0, 5898, 786},
        // The last move before the control may use all but the reserve.
        ThinkTimeCase{"last_move_before_the_control", 5000, 0, 1, 4000, 1600},
        // Share 2000; the one move after it keeps 1000 of the 4000.
        ThinkTimeCase{"two_moves_to_go", 5000, 0, 2, 3000, 800},
        // The increment carries the think; the deadline stays at one share.
        ThinkTimeCase{"clock_down_to_the_increment", 1200, 1000, 0, 770, 308},
        ThinkTimeCase{"clock_all_but_gone", 40, 0, 0, 1, 1},
        ThinkTimeCase{"clock_overstepped", -500, 0, 0, 1, 1},
        ThinkTimeCase{"the_largest_clock", 2147483647, 0, 0, 214748262, 28633101}));

}  // namespace

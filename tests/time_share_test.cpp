// The share of a UCI clock that one think may spend, worked out by hand from
// the rule: (clock - reserve) / moves + 3/4 of the increment, where the
// reserve is half the clock but at most a second and the moves come from
// movestogo or are 30; never closer than 50 ms to the end of the clock.
#include <gtest/gtest.h>

#include <ostream>

#include "search/limits.h"
#include "search/time_share.h"

namespace {

struct ThinkTimeCase {
  const char* name;
  int remaining;
  int increment;
  int movesToGo;
  int hard;
};

std::ostream& operator<<(std::ostream& out, const ThinkTimeCase& c) { return out << c.name; }

class ThinkTimeTest : public ::testing::TestWithParam<ThinkTimeCase> {};

TEST_P(ThinkTimeTest, SharesTheClock) {
  const ThinkTimeCase& c = GetParam();
  const ThinkTime limits = allocateThinkTime(c.remaining, c.increment, c.movesToGo);
  EXPECT_EQ(limits.hardMs, c.hard);
  EXPECT_EQ(limits.softMs, NO_SOFT_LIMIT);
  if (c.remaining > 50) {
    EXPECT_LE(limits.hardMs, c.remaining - 50);
  }
}

INSTANTIATE_TEST_SUITE_P(Clocks, ThinkTimeTest,
                         ::testing::Values(
                             // 59000 / 40.
                             ThinkTimeCase{"forty_moves_in_a_minute", 60000, 0, 40, 1475},
                             // 59000 / 30 + 750.
                             ThinkTimeCase{"a_minute_and_a_second_a_move", 60000, 1000, 0, 2716},
                             ThinkTimeCase{"a_minute_sudden_death", 60000, 0, 0, 1966},
                             // The last move before the control may use all but the reserve.
                             ThinkTimeCase{"last_move_before_the_control", 5000, 0, 1, 4000},
                             // Under two seconds the reserve is half the clock.
                             ThinkTimeCase{"last_move_short_of_time", 1500, 0, 1, 750},
                             // The increment carries the think: 600 / 30 + 750.
                             ThinkTimeCase{"clock_down_to_the_increment", 1200, 1000, 0, 770},
                             // The increment alone would pass the end of the clock.
                             ThinkTimeCase{"increment_past_the_clock", 300, 1000, 0, 250},
                             ThinkTimeCase{"clock_all_but_gone", 40, 0, 0, 1},
                             ThinkTimeCase{"clock_overstepped", -500, 0, 0, 1},
                             ThinkTimeCase{"the_largest_clock", 2147483647, 0, 0, 71582754}));

// The margin asked for (Move Overhead) is what every deadline leaves on the
// clock; the share itself stays the same while it fits.
struct OverheadCase {
  const char* name;
  int remaining;
  int overhead;
  int hard;
};

std::ostream& operator<<(std::ostream& out, const OverheadCase& c) { return out << c.name; }

class OverheadTest : public ::testing::TestWithParam<OverheadCase> {};

TEST_P(OverheadTest, LeavesTheMarginOnTheClock) {
  const OverheadCase& c = GetParam();
  EXPECT_EQ(allocateThinkTime(c.remaining, 0, 1, c.overhead).hardMs, c.hard);
}

INSTANTIATE_TEST_SUITE_P(Margins, OverheadTest,
                         ::testing::Values(
                             // Half of 1500 is kept back; the share, 750, fits either margin.
                             OverheadCase{"share_within_the_margin", 1500, 100, 750},
                             // 1200 - 600 = 600 is the share; a margin of 700 leaves 500.
                             OverheadCase{"margin_binds", 1200, 700, 500},
                             OverheadCase{"no_margin", 100, 0, 50},
                             OverheadCase{"margin_past_the_clock", 300, 400, 1},
                             OverheadCase{"default_as_before", 120, DEFAULT_MOVE_OVERHEAD_MS, 60}));

}  // namespace

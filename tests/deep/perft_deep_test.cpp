// The deepest published counts: minutes of work, so they run in their own
// program under the "deep" label, in the optimised build only.
#include <gtest/gtest.h>

#include <filesystem>

#include "tests/perft_cases.h"

namespace {

TEST(PerftDeep, PublishedPositionsFullDepth) {
  for (const PerftCase& c : publishedPerftCases())
    for (std::size_t d = 3; d < c.counts.size(); ++d)
      EXPECT_EQ(perftFromFen(c.fen, static_cast<int>(d + 1)), c.counts[d])
          << c.fen << " depth " << d + 1;
}

TEST(PerftDeep, SuiteDepthFour) {
  for (const PerftCase& c : perftSuite(QUORVEX_TEST_DATA "/perftsuite.epd")) {
    if (c.counts.size() >= 4) {
      EXPECT_EQ(perftFromFen(c.fen, 4), c.counts[3]) << c.fen;
    }
  }
}

// The Chess960 reference counts beyond the depth the unit tests reach: depth
// 4 of every line, and 5 of the lines that have it.
TEST(PerftDeep, Chess960ReferenceDepthsFourAndFive) {
  const char* path = QUORVEX_TEST_DATA "/chess960_perft.epd";
  if (!std::filesystem::exists(path)) GTEST_SKIP() << path << " is not there";
  setChess960(1);
  expectSuiteCounts(perftSuite(path), 4, 5);
  setChess960(0);
}

}  // namespace

// Perft against published leaf counts: the rules, castling, en passant and
// promotion included, as an outside authority counts them.
#include <gtest/gtest.h>

#include <cstdint>
#include <fstream>
#include <sstream>
#include <string>
#include <vector>

#include "tests/engine_fixture.h"
#include "tests/perft_cases.h"

namespace {

using Perft = EngineTest;

// Depths whose whole table runs in a few seconds even under the sanitizers;
// the deeper counts run in the deep test program.
TEST_F(Perft, PublishedPositionsShallow) {
  for (const PerftCase& c : publishedPerftCases()) {
    for (std::size_t d = 0; d < c.counts.size() && d < 3; ++d)
      EXPECT_EQ(perftFromFen(c.fen, static_cast<int>(d + 1)), c.counts[d])
          << c.fen << " depth " << d + 1;
  }
}

TEST_F(Perft, SuiteToDepthThree) {
  const std::vector<PerftCase> suite = perftSuite(QUORVEX_TEST_DATA "/perftsuite.epd");
  ASSERT_EQ(suite.size(), 126u);
  expectSuiteCounts(suite, 1, 3);
}

}  // namespace

// The playing levels of search/level.h, called in this process: which level a
// rating selects, and between two levels on what share of the positions the
// upper one plays, that a level's move is legal, reproducible from its seed
// and never gives away a queen, and that no level set means the full search.
#include <gtest/gtest.h>

#include <algorithm>
#include <cstdint>
#include <ostream>
#include <set>
#include <string>
#include <vector>

#include "board/fen.h"
#include "board/legal.h"
#include "board/makemove.h"
#include "board/move.h"
#include "board/movegen.h"
#include "board/position.h"
#include "frontend/engine_turn.h"
#include "search/alphabeta.h"
#include "search/driver.h"
#include "search/level.h"
#include "search/limits.h"
#include "tests/engine_fixture.h"

namespace {

class LevelTest : public EngineTest {
 protected:
  void TearDown() override {
    setPlayingLevel(0, 0);
    levelSeed = 0;
    EngineTest::TearDown();
  }

  void setUpFen(const char* fen) {
    char message[128];
    ASSERT_TRUE(setPositionFromFen(fen, message, sizeof message)) << message;
    generateRootMoves();
  }

  // One think at rating elo with seed from the position set up; the move it
  // plays. No time limit: the level's own depth or nodes end it, or nodes
  // where the full search may be drawn, so that the move does not depend on
  // the machine's speed.
  Move ratingMove(int elo, std::uint64_t seed, std::int64_t nodes = INT64_MAX) {
    setPlayingLevel(1, elo);
    levelSeed = seed;
    testLimits = moveTimeLimits(NO_TIME_LIMIT);
    testLimits.nodes = nodes;
    stopRequested = 0;
    return thinkOfMove(testLimits, nullptr);
  }

  Move levelMove(int index, std::uint64_t seed) {
    return ratingMove(playingLevels[index].elo, seed);
  }

  // The level each of the seeds 1 to count plays the start position at.
  std::vector<int> levelsOverSeeds(int elo, int count) {
    setPlayingLevel(1, elo);
    std::vector<int> levels;
    for (int seed = 1; seed <= count; ++seed) {
      levelSeed = static_cast<std::uint64_t>(seed);
      levels.push_back(levelForPosition());
    }
    return levels;
  }
};

// Enough of a full search to tell a move apart, where a rating below full
// strength may draw it.
constexpr std::int64_t FULL_NODES = 100000;

// Whether move is one of the position's legal moves.
bool isLegal(Move move) {
  generateRootMoves();
  Move moves[MAX_LEGAL_MOVES];
  const int count = legalMoves(moves);
  return std::find(moves, moves + count, move) != moves + count;
}

TEST_F(LevelTest, RatingSelectsTheStrongestLevelNotAboveIt) {
  EXPECT_EQ(levelForElo(lowestLevelElo() - 500), 0);
  EXPECT_EQ(levelForElo(highestLevelElo() + 500), LEVEL_COUNT - 1);
  for (int i = 0; i < LEVEL_COUNT; ++i) {
    EXPECT_EQ(levelForElo(playingLevels[i].elo), i);
    if (i + 1 < LEVEL_COUNT) {
      EXPECT_EQ(levelForElo(playingLevels[i + 1].elo - 1), i);
    }
  }
  EXPECT_EQ(lowestLevelElo(), playingLevels[0].elo);
  EXPECT_EQ(highestLevelElo(), playingLevels[LEVEL_COUNT - 1].elo);
}

// A rating outside the range plays as its nearer end, and lifting the level
// leaves full strength whatever rating came with it.
TEST_F(LevelTest, RatingOutsideTheRangeIsItsNearerEnd) {
  const struct {
    int limited;
    int elo;
    int expected;
  } cases[] = {{1, lowestLevelElo() - 1, lowestLevelElo()},
               {1, 0, lowestLevelElo()},
               {1, highestLevelElo() + 1, highestLevelElo()},
               {0, lowestLevelElo(), highestLevelElo()}};
  for (const auto& c : cases) {
    setPlayingLevel(c.limited, c.elo);
    EXPECT_EQ(levelElo, c.expected) << c.limited << " " << c.elo;
    EXPECT_EQ(levelIndex, levelForElo(c.expected)) << c.limited << " " << c.elo;
  }
}

// Between two levels the upper one plays on a share of the positions in step
// with the rating: none at the lower level's own rating, about a quarter a
// quarter of the way up, nearly all a point below the upper one. Over many
// seeds at one position the share is that within a few hundredths.
TEST_F(LevelTest, TheUpperLevelsShareGrowsWithTheRating) {
  constexpr int SEEDS = 4000;
  for (int i = 0; i + 1 < LEVEL_COUNT; ++i) {
    const int low = playingLevels[i].elo;
    const int span = playingLevels[i + 1].elo - low;
    for (const int above : {0, 1, span / 4, span / 2, 3 * span / 4, span - 1}) {
      int upper = 0;
      for (const int level : levelsOverSeeds(low + above, SEEDS)) {
        ASSERT_TRUE(level == i || level == i + 1) << low + above << " " << level;
        upper += level == i + 1 ? 1 : 0;
      }
      const double share = static_cast<double>(upper) / SEEDS;
      if (above == 0) {
        EXPECT_EQ(upper, 0) << low;
      } else {
        EXPECT_NEAR(share, static_cast<double>(above) / span, 0.03) << low + above;
      }
    }
  }
}

// For one seed and position, a higher rating never plays a lower level: the
// rating only moves the threshold of a draw that stays the same.
TEST_F(LevelTest, AHigherRatingNeverPlaysALowerLevel) {
  constexpr int SEEDS = 64;
  std::vector<int> previous = levelsOverSeeds(lowestLevelElo(), SEEDS);
  for (int elo = lowestLevelElo() + 1; elo <= highestLevelElo(); ++elo) {
    const std::vector<int> levels = levelsOverSeeds(elo, SEEDS);
    for (int seed = 0; seed < SEEDS; ++seed) ASSERT_GE(levels[seed], previous[seed]) << elo;
    previous = levels;
  }
  for (const int level : previous) EXPECT_EQ(level, LEVEL_COUNT - 1);
}

// A rating between two levels plays, at each position, the very move of the
// level drawn for that position: the same search, margin and draw.
TEST_F(LevelTest, BetweenTwoLevelsEachMoveIsOneLevelsMove) {
  constexpr const char* fen = "r1bq1rk1/pp2bppp/2n1pn2/3p4/2PP4/2N1PN2/PP3PPP/R2QKB1R w KQ - 0 8";
  for (const int elo : {900, 1100, 1400, 1700}) {
    std::set<int> drawn;
    for (std::uint64_t seed = 1; seed <= 12; ++seed) {
      setUpFen(fen);
      const Move move = ratingMove(elo, seed, FULL_NODES);
      levelSeed = seed;
      const int level = levelForPosition();
      drawn.insert(level);
      setUpFen(fen);
      EXPECT_EQ(ratingMove(playingLevels[level].elo, seed, FULL_NODES), move)
          << elo << " " << seed << " " << level;
    }
    EXPECT_EQ(drawn.size(), 2u) << elo;
  }
}

// Each level gives the search more than the one below in at least one way
// (depth, nodes or a narrower margin), and full strength has no limit at all.
TEST_F(LevelTest, EachLevelGivesMoreThanTheOneBelow) {
  for (int i = 0; i + 1 < LEVEL_COUNT; ++i) {
    const PlayingLevel& lower = playingLevels[i];
    const PlayingLevel& upper = playingLevels[i + 1];
    EXPECT_LT(lower.elo, upper.elo) << i;
    EXPECT_TRUE(upper.depth > lower.depth || upper.nodes > lower.nodes ||
                upper.marginCp < lower.marginCp)
        << i;
  }
  const PlayingLevel& full = playingLevels[LEVEL_COUNT - 1];
  EXPECT_EQ(full.depth, FULL_DEPTH);
  EXPECT_EQ(full.nodes, INT64_MAX);
  EXPECT_EQ(full.marginCp, 0);
}

// Lifting the level, or asking for full strength, leaves the search as it
// is without any level: the same move after the same number of nodes.
TEST_F(LevelTest, FullStrengthAndNoLevelAreTheFullSearch) {
  testLimits = depthLimits(5);
  findBestMove(testLimits, nullptr);
  const Move move = pvList[0][0];
  const std::int64_t nodes = nodeCount;
  for (const int limited : {0, 1}) {
    resetEngineState();
    generateRootMoves();
    setPlayingLevel(limited, limited != 0 ? highestLevelElo() : lowestLevelElo());
    levelSeed = 12345;
    testLimits = depthLimits(5);
    EXPECT_EQ(thinkOfMove(testLimits, nullptr), move) << limited;
    EXPECT_EQ(nodeCount, nodes) << limited;
  }
}

// A level narrows a copy of the limits, never the caller's: a full think
// after a level's think runs exactly as a fresh one, through the engine's
// own turn and through the page's entry. (A Strong think once left its node
// budget in place, and the page's next depth-5 think here stopped at depth 4
// after 20,876 nodes instead of 114,550.)
extern "C" {
int webSetGame(const char* fen, const char* moves);
const char* webThink(int depth, int millis, int elo, int seed);
}

struct FrontEndThink {
  const char* name;
  std::string (*think)(int depth, int elo);
};

std::ostream& operator<<(std::ostream& out, const FrontEndThink& c) { return out << c.name; }

class LevelLeavesNoLimit : public LevelTest, public ::testing::WithParamInterface<FrontEndThink> {};

// label: exact
TEST_P(LevelLeavesNoLimit, FullThinkAfterALevelThinkIsAFreshOne) {
  constexpr const char* FEN =
      "r1bqk2r/pp2bppp/2n1pn2/2pp4/3P4/2PBPN2/PP1N1PPP/R1BQK2R w KQkq - 2 7";
  const int strongElo = playingLevels[LEVEL_COUNT - 2].elo;
  ASSERT_TRUE(webSetGame(FEN, ""));
  const std::string fresh = GetParam().think(5, 0);
  const std::int64_t freshNodes = nodeCount;
  EXPECT_EQ(freshNodes, 114550);
  GetParam().think(FULL_DEPTH, strongElo);
  EXPECT_LE(nodeCount, 2 * playingLevels[LEVEL_COUNT - 2].nodes);
  EXPECT_EQ(GetParam().think(5, 0), fresh);
  EXPECT_EQ(nodeCount, freshNodes);
}

std::string thinkAtLevel(int depth, int elo) {
  setPlayingLevel(elo > 0 ? 1 : 0, elo);
  levelSeed = 3;
  stopRequested = 0;
  const Move move = thinkOfMove(depthLimits(depth), nullptr);
  return move != 0 ? formatMove(move) : "";
}

std::string thinkOnThePage(int depth, int elo) { return webThink(depth, 0, elo, 3); }

INSTANTIATE_TEST_SUITE_P(FrontEnds, LevelLeavesNoLimit,
                         ::testing::Values(FrontEndThink{"engine_turn", thinkAtLevel},
                                           FrontEndThink{"page", thinkOnThePage}));

struct LevelPosition {
  const char* name;
  const char* fen;
};

void PrintTo(const LevelPosition& p, std::ostream* out) { *out << p.name; }

class LevelMoves : public LevelTest, public testing::WithParamInterface<LevelPosition> {};

// At every level below full strength (which is the full search, above) and
// ratings between them, for many seeds: a legal move, the same one again for
// the same seed, and the position left as it was found.
TEST_P(LevelMoves, LegalAndReproducible) {
  setUpFen(GetParam().fen);
  std::vector<int> ratings;
  for (int level = 0; level + 1 < LEVEL_COUNT; ++level) {
    ratings.push_back(playingLevels[level].elo);
    ratings.push_back((playingLevels[level].elo + playingLevels[level + 1].elo) / 2);
  }
  for (const int elo : ratings) {
    for (std::uint64_t seed = 1; seed <= 6; ++seed) {
      const Move first = ratingMove(elo, seed, FULL_NODES);
      ASSERT_NE(first, 0) << elo << " " << seed;
      EXPECT_TRUE(isLegal(first)) << elo << " " << seed;
      EXPECT_EQ(undoCount, 0);
      EXPECT_EQ(ratingMove(elo, seed, FULL_NODES), first) << elo << " " << seed;
    }
  }
}

INSTANTIATE_TEST_SUITE_P(
    Positions, LevelMoves,
    testing::Values(
        LevelPosition{"Start", "rnbqkbnr/pppppppp/8/8/8/8/PPPPPPPP/RNBQKBNR w KQkq - 0 1"},
        LevelPosition{"Middlegame",
                      "r1bq1rk1/pp2bppp/2n1pn2/3p4/2PP4/2N1PN2/PP3PPP/R2QKB1R w KQ - 0 8"},
        LevelPosition{"InCheck", "4k3/8/8/8/8/8/3q4/4K3 w - - 0 1"},
        LevelPosition{"Endgame", "8/5k2/8/3P4/8/8/5K2/8 b - - 0 1"}),
    [](const testing::TestParamInfo<LevelPosition>& info) { return info.param.name; });

// The lowest level plays more than one move over a handful of seeds: the
// draw is live, and the seed chooses.
TEST_F(LevelTest, TheSeedChoosesAtTheLowestLevel) {
  std::set<Move> played;
  for (std::uint64_t seed = 1; seed <= 16; ++seed) played.insert(levelMove(0, seed));
  EXPECT_GE(played.size(), 2u);
}

// A queen attacked by a protected pawn is saved at every level, whatever the
// seed: no margin reaches a queen's worth. The move played may lose little
// against the best one, each judged by a search one ply deeper than the
// lowest level's.
TEST_F(LevelTest, NoLevelGivesAwayAQueen) {
  constexpr const char* fen = "4k3/8/3p4/2p5/3Q4/8/PPP5/R3K2R w KQ - 0 1";
  setUpFen(fen);
  const int best = alphaBeta(-MATE_SCORE, MATE_SCORE, 3);
  for (int level = 0; level + 1 < LEVEL_COUNT; ++level) {
    for (std::uint64_t seed = 1; seed <= 24; ++seed) {
      setUpFen(fen);
      const Move move = levelMove(level, seed);
      ASSERT_TRUE(isLegal(move));
      generateRootMoves();
      ASSERT_EQ(playMove(move), 1);
      // Black's best reply, searched from the position reached as a root.
      searchPly = 0;
      const int played = -alphaBeta(-MATE_SCORE, MATE_SCORE, 2);
      EXPECT_LT(best - played, 500)
          << "level " << level << " seed " << seed << " played " << formatMove(move);
    }
  }
}

}  // namespace

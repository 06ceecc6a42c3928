// The search: mate and draw scores, the check extension, the time-out and its
// restoring of the position, move ordering, the thinking output and the bench
// signature.
#include <gtest/gtest.h>
#include <unistd.h>

#include <algorithm>
#include <chrono>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <ostream>
#include <string>
#include <utility>
#include <vector>

#include "board/attacks.h"
#include "board/legal.h"
#include "board/makemove.h"
#include "board/move.h"
#include "board/movegen.h"
#include "board/position.h"
#include "board/repetition.h"
#include "eval/evaluate.h"
#include "frontend/console.h"
#include "frontend/xboard.h"
#include "search/alphabeta.h"
#include "search/clock.h"
#include "search/driver.h"
#include "search/limits.h"
#include "search/ordering.h"
#include "tests/board_fixture.h"
#include "tests/engine_fixture.h"
#include "tests/stdout_capture.h"
#include "tests/test_helpers.h"

namespace {

using ClockTest = EngineTest;

constexpr const char* HEADER = "depth      nodes  score  pvList\n";

// Runs one think and returns what it printed.
std::string thinkAndCapture(const SearchReporter* reporter) {
  return captureStdout([reporter] { findBestMove(testLimits, reporter); });
}

// The moves of a console thinking line, which start in a fixed column while
// the numbers fit their fields.
std::string printedMoves(const std::string& line) { return line.substr(23); }

std::string rootLine() {
  std::string line;
  for (int j = 0; j < pvLength[0]; ++j)
    line += std::string(j > 0 ? " " : "") + formatMove(pvList[0][j]);
  return line;
}

class SearchTest : public EngineTest {
 protected:
  // What a think clears, for the tests that call the searches directly after
  // setting up a position.
  static void clearTables() {
    std::memset(pvList, 0, sizeof pvList);
    std::memset(historyScore, 0, sizeof historyScore);
    nodeCount = 0;
    followingPv = 0;
    // The searches called directly poll the clock too; give them a deadline
    // far ahead instead of whatever an earlier think left.
    stopTime = clockSum(currentMillis(), 3600000);
  }
};

// --- Mate scores and the iteration that ends the think ----------------------

struct MateCase {
  const char* fen;
  int lastDepth;  // the iteration that finds the mate, and the last one run
  int score;
  const char* line;
};

void PrintTo(const MateCase& c, std::ostream* out) { *out << c.fen; }

class MateTest : public SearchTest, public ::testing::WithParamInterface<MateCase> {};

TEST_P(MateTest, FindsTheMateAndStopsDeepening) {
  const MateCase& c = GetParam();
  loadPosition(c.fen);
  testLimits.depth = 10;
  const std::vector<std::string> lines = splitLines(thinkAndCapture(&consoleReporter));
  ASSERT_EQ(static_cast<int>(lines.size()), 1 + c.lastDepth);
  int depth = 0, score = 0;
  long long nodes = 0;
  ASSERT_EQ(std::sscanf(lines.back().c_str(), "%d %lld %d", &depth, &nodes, &score), 3);
  EXPECT_EQ(depth, c.lastDepth);
  EXPECT_EQ(score, c.score);
  EXPECT_EQ(rootLine(), c.line);
  EXPECT_EQ(nodes, nodeCount);
}

INSTANTIATE_TEST_SUITE_P(
    Scores, MateTest,
    ::testing::Values(
        // Mate in one: the mated reply node is a full-width node only at depth 2.
        MateCase{"6k1/5ppp/8/8/8/8/8/R5K1 w - - 0 1", 2, 9999, "a1a8"},
        MateCase{"r5k1/8/8/8/8/8/5PPP/6K1 b - - 0 1", 2, 9999, "a8a1"},
        // Mate in two by the two rooks.
        MateCase{"7k/8/8/8/8/8/R7/1R5K w - - 0 1", 4, 9997, "a2a7 h8g8 b1b8"},
        // The side to move is mated after its only move.
        MateCase{"k7/8/8/8/8/1r6/r7/7K w - - 0 1", 3, -9998, "h1g1 b3b1"},
        // In check at the root: the extension makes the discovered mate a
        // full-width node already in the first iteration.
        MateCase{"6bk/7p/8/2p5/3K4/8/8/B7 w - - 0 1", 1, 9999, "d4c5"}));

// --- Thinking output, byte for byte -----------------------------------------

struct OutputCase {
  const char* name;
  const char* fen;
  int depthLimit;
  const SearchReporter* reporter;
  const char* expected;
};

class OutputTest : public SearchTest, public ::testing::WithParamInterface<OutputCase> {};

// label: exact
TEST_P(OutputTest, PrintsExactly) {
  const OutputCase& c = GetParam();
  loadPosition(c.fen);
  testLimits.depth = c.depthLimit;
  EXPECT_EQ(thinkAndCapture(c.reporter), c.expected);
  EXPECT_EQ(pvList[0][0], 0u);
}

constexpr const char* MATED = "R5k1/5ppp/8/8/8/8/8/6K1 b - - 0 1";
constexpr const char* STALEMATED = "7k/5Q2/6K1/8/8/8/8/8 b - - 0 1";

INSTANTIATE_TEST_SUITE_P(
    Think, OutputTest,
    ::testing::Values(
        // A mated root scores -10000 with an empty line, and ends the think.
        OutputCase{"MatedConsole", MATED, 6, &consoleReporter,
                   "depth      nodes  score  pvList\n  1          1  -10000 \n"},
        // A stalemated root scores 0 and every iteration runs.
        OutputCase{"StalematedConsole", STALEMATED, 3, &consoleReporter,
                   "depth      nodes  score  pvList\n"
                   "  1          1      0 \n  2          2      0 \n  3          3      0 \n"},
        OutputCase{"HeaderOnlyAtDepthZero", START_FEN, 0, &consoleReporter, HEADER},
        OutputCase{"HeaderOnlyAtNegativeDepth", START_FEN, -5, &consoleReporter, HEADER},
        OutputCase{"NothingWithoutAReporter", MATED, 6, nullptr, ""},
        OutputCase{"NoHeaderUnderXboard", START_FEN, 0, &xboardPostReporter, ""}),
    [](const ::testing::TestParamInfo<OutputCase>& info) { return info.param.name; });

// Scores, nodes and lines are fixed by the rules of the search, so a think
// prints the same bytes in every correct build.
// label: exact
TEST_F(SearchTest, ConsoleTableOfAThink) {
  loadPosition("6k1/5ppp/8/8/8/8/8/R5K1 w - - 0 1");
  EXPECT_EQ(thinkAndCapture(&consoleReporter),
            "depth      nodes  score  pvList\n"
            "  1         18    198  a1a7\n"
            "  2         66   9999  a1a8\n");
}

// label: exact
TEST_F(SearchTest, XboardLinesAreDepthScoreTimeNodesThenTheLine) {
  loadPosition("6k1/5ppp/8/8/8/8/8/R5K1 w - - 0 1");
  const std::vector<std::string> lines = splitLines(thinkAndCapture(&xboardPostReporter));
  ASSERT_EQ(lines.size(), 2u);
  // Only the elapsed time may differ from run to run.
  const char* expected[] = {"1 198 %d 18 a1a7", "2 9999 %d 66 a1a8"};
  for (int i = 0; i < 2; ++i) {
    int centiseconds = -1;
    ASSERT_EQ(std::sscanf(lines[i].c_str(), "%*d %*d %d", &centiseconds), 1) << lines[i];
    EXPECT_GE(centiseconds, 0);
    char line[64];
    std::snprintf(line, sizeof line, expected[i], centiseconds);
    EXPECT_EQ(lines[i], line);
  }
}

// A caller that wants the figures as data gets each completed iteration in
// order, its line being the one the search holds at that moment.
struct CollectedIteration {
  int depth;
  int score;
  std::int64_t nodes;
  std::string line;
};
std::vector<CollectedIteration> collected;

void collectIteration(const IterationReport& report) {
  std::string line;
  for (int j = 0; j < report.lineLength; ++j)
    line += std::string(j > 0 ? " " : "") + formatMove(report.line[j]);
  collected.push_back({report.depth, report.score, report.nodes, line});
  EXPECT_EQ(report.nodes, nodeCount);
  EXPECT_GE(report.elapsedMillis, 0);
}

// label: exact
TEST_F(SearchTest, ReporterReceivesEachCompletedIterationAsData) {
  loadPosition("6k1/5ppp/8/8/8/8/8/R5K1 w - - 0 1");
  collected.clear();
  const SearchReporter reporter = {nullptr, collectIteration, nullptr, nullptr};
  findBestMove(testLimits, &reporter);
  ASSERT_EQ(collected.size(), 2u);
  EXPECT_EQ(collected[0].depth, 1);
  EXPECT_EQ(collected[0].score, 198);
  EXPECT_EQ(collected[0].nodes, 18);
  EXPECT_EQ(collected[0].line, "a1a7");
  EXPECT_EQ(collected[1].depth, 2);
  EXPECT_EQ(collected[1].score, 9999);
  EXPECT_EQ(collected[1].nodes, 66);
  EXPECT_EQ(collected[1].line, "a1a8");
}

// Whether the side to move has no legal move and is in check.
bool isCheckmate() { return !hasLegalMove() && isInCheck(sideToMove) != 0; }

// Whether the line of the last think, played out, ends in the mate its score
// claims; the board is put back.
bool lineEndsInMate() {
  const int length = pvLength[0];
  int played = 0;
  for (; played < length; ++played) {
    generateMoves();
    if (playMove(pvList[0][played]) == 0) break;
    ++searchPly;
  }
  const bool mate = played == length && isCheckmate();
  for (; played > 0; --played) {
    --searchPly;
    undoMove();
  }
  return mate;
}

// A material lead or deficit beyond the mate bound once read as a mate: the
// root cut off before it recorded a move ("mate 0", no move), or the think
// ended after one iteration on a false mate. The first iteration now scores
// inside the bound, and a think ends early only on a mate that is there.
TEST_F(SearchTest, HugeMaterialLeadIsNoMate) {
  for (const char* fen :
       {"kb6/pp6/8/8/8/8/QQRRBBNN/QQQQQQQK w - - 0 1",
        "kb6/pp6/8/8/8/8/QQRRBBNN/QQQQQQQK b - - 0 1", "kb6/pp6/8/8/8/8/QQRRBBNN/QQQQQ2K w - - 0 1",
        "R6R/3Q4/1Q4Q1/4Q3/2Q4Q/Q4Q2/pp1Q4/kBNN1KB1 w - - 0 1"}) {
    SCOPED_TRACE(fen);
    loadPosition(fen);
    collected.clear();
    const SearchReporter reporter = {nullptr, collectIteration, nullptr, nullptr};
    testLimits = depthLimits(4);
    findBestMove(testLimits, &reporter);
    ASSERT_FALSE(collected.empty());
    EXPECT_LE(std::abs(collected[0].score), STATIC_SCORE_LIMIT);
    for (const CollectedIteration& iteration : collected) EXPECT_FALSE(iteration.line.empty());
    ASSERT_NE(pvList[0][0], 0u);
    const int last = collected.back().score;
    if (collected.size() < 4u || std::abs(last) > MATE_FOUND) {
      EXPECT_GT(std::abs(last), MATE_FOUND) << "the think ended early without a mate";
      EXPECT_TRUE(lineEndsInMate()) << collected.back().line;
    }
  }
}

// One think to a fixed depth: its last iteration's nodes, score and line.
struct ThinkCase {
  const char* fen;
  int depth;
  std::int64_t nodes;
  int score;
  const char* line;
};

void expectThink(const ThinkCase& c) {
  SCOPED_TRACE(std::string(c.fen) + " depth " + std::to_string(c.depth));
  loadPosition(c.fen);
  collected.clear();
  const SearchReporter reporter = {nullptr, collectIteration, nullptr, nullptr};
  testLimits = depthLimits(c.depth);
  findBestMove(testLimits, &reporter);
  ASSERT_EQ(collected.size(), static_cast<std::size_t>(c.depth));
  EXPECT_EQ(collected.back().nodes, c.nodes);
  EXPECT_EQ(collected.back().score, c.score);
  EXPECT_EQ(collected.back().line, c.line);
}

// Nine queens a side: the capture search's long exchanges stack lists of
// some 200 entries at many plies. A stack too small for them dropped the
// moves that did not fit, so these thinks searched fewer nodes (399863 and
// 1044497) and the second chose a8c6 at 3145, winning nothing of the kind.
// label: exact
TEST_F(SearchTest, WidePositionsSearchEveryMove) {
  constexpr const char* NINE_QUEENS = "Qq2QQQQ/5q2/KQq3Q1/4q1Q1/kq4q1/4q3/q3Q3/q7 w - - 0 1";
  for (const ThinkCase& c :
       {ThinkCase{NINE_QUEENS, 2, 405645, 1049, "f8b4 g4b4 a8c6"},
        ThinkCase{NINE_QUEENS, 4, 2137035, 1048,
                  "f8b4 g4b4 a8c6 a4b3 e2a2 a1a2 c6a4 a2a4 e8a4 b3a4 b6b8 f7g8 b8g8"},
        ThinkCase{"1Q1q4/q4k1q/Q4q1q/8/K6Q/6q1/1QQQqQQ1/2Q2qq1 w - - 0 1", 3, 1053322, 1787,
                  "b8a7 f7e8 a6e2 f1e2 d2d8"}})
    expectThink(c);
}

// A lead inside the mate range's edge is no mate and was never faulty: the
// bound must leave its think exactly as it was before there was a bound (the
// figures are that build's). Bounded at 8000, both played another line.
// label: exact
TEST_F(SearchTest, LeadBelowTheMateRangeThinksAsUnbounded) {
  const ThinkCase cases[] = {
      // Static score -8370: the rook's sacrifice is a real mate in two.
      {"6rk/6pp/8/8/8/QQ6/QQQQ4/QQQK4 b - - 0 1", 3, 538, -9998, "g8e8 b2g7"},
      // Static score -7330, but the tree passes -8000 where the rook is lost.
      {"r6k/6pp/8/8/8/8/QQQQ4/QQQQK3 b - - 0 1", 4, 6733, -7537, "a8e8 e1f2 e8f8 f2g3 f8f6 c2h7"},
  };
  for (const ThinkCase& c : cases) expectThink(c);
}

// The soft limit ends a think between iterations once it has passed, but never
// before the first one; a record from moveTimeLimits or depthLimits has none.
struct SoftLimitCase {
  const char* name;
  void (*setLimits)();
  std::size_t iterations;
};

std::ostream& operator<<(std::ostream& out, const SoftLimitCase& c) { return out << c.name; }

class SoftLimitTest : public SearchTest, public ::testing::WithParamInterface<SoftLimitCase> {};

TEST_P(SoftLimitTest, BeginsNoIterationPastIt) {
  loadPosition(START_FEN);
  collected.clear();
  GetParam().setLimits();
  testLimits.depth = 4;
  const SearchReporter reporter = {nullptr, collectIteration, nullptr, nullptr};
  findBestMove(testLimits, &reporter);
  EXPECT_EQ(collected.size(), GetParam().iterations);
  EXPECT_NE(pvList[0][0], 0u);
  testLimits = depthLimits(DEFAULT_DEPTH);
}

INSTANTIATE_TEST_SUITE_P(Limits, SoftLimitTest,
                         ::testing::Values(SoftLimitCase{"passed_at_once",
                                                         [] {
                                                           testLimits = moveTimeLimits(100000);
                                                           testLimits.softTimeMs = 0;
                                                         },
                                                         1},
                                           SoftLimitCase{"far_ahead",
                                                         [] {
                                                           testLimits = moveTimeLimits(100000);
                                                           testLimits.softTimeMs = 90000;
                                                         },
                                                         4},
                                           SoftLimitCase{"not_below_the_deadline",
                                                         [] {
                                                           testLimits = moveTimeLimits(0);
                                                           testLimits.softTimeMs = 0;
                                                           testLimits = moveTimeLimits(100000);
                                                         },
                                                         4},
                                           SoftLimitCase{"lifted_by_a_depth",
                                                         [] {
                                                           testLimits.softTimeMs = 0;
                                                           testLimits = depthLimits(4);
                                                         },
                                                         4}));

// --- Draw scores ------------------------------------------------------------

// After e2e4 the knights go out and back, so the root repeats the position
// after e2e4 once.
class RepetitionTest : public SearchTest {
 protected:
  void SetUp() override {
    SearchTest::SetUp();
    loadPosition(START_FEN);
    playLine("e2e4 g8f6 g1f3 f6g8 f3g1");
    ASSERT_EQ(countRepetitions(), 1);
    clearTables();
  }
};

TEST_F(RepetitionTest, RootIsSearchedDespiteTheRepetition) {
  alphaBeta(-10000, 10000, 1);
  EXPECT_GT(nodeCount, 1);
  EXPECT_NE(pvList[0][0], 0u);
}

TEST_F(RepetitionTest, BelowTheRootScoresZeroBeforeAnyBound) {
  // At ply 31 the depth bound would return the static score; the draw comes
  // first, and it is returned even outside the window.
  for (const int ply : {1, 5, 31}) {
    searchPly = ply;
    nodeCount = 0;
    pvLength[ply] = -1;
    EXPECT_EQ(alphaBeta(50, 100, 3), 0) << "ply " << ply;
    EXPECT_EQ(nodeCount, 1) << "ply " << ply;
    EXPECT_EQ(pvLength[ply], ply) << "ply " << ply;
  }
  searchPly = 0;
}

struct FiftyCase {
  int halfmoveClock;
  int beta;
  int expected;
};

void PrintTo(const FiftyCase& c, std::ostream* out) {
  *out << "clock " << c.halfmoveClock << ", beta " << c.beta;
}

// Stands for "the search's own score", which is well above 0 here.
constexpr int NOT_DRAWN = 1 << 30;

class FiftyMoveTest : public SearchTest, public ::testing::WithParamInterface<FiftyCase> {};

// White is a rook up, so at depth 1 the first root move raises alpha far
// above 0.
TEST_P(FiftyMoveTest, DrawOnlyAfterAFullLoop) {
  const FiftyCase& c = GetParam();
  const std::string fen = "4k3/8/8/8/8/8/8/4K2R w - - " + std::to_string(c.halfmoveClock) + " 80";
  loadPosition(fen.c_str());
  clearTables();
  const int score = alphaBeta(-10000, c.beta, 1);
  if (c.expected == NOT_DRAWN) {
    EXPECT_GT(score, 100);
  } else {
    EXPECT_EQ(score, c.expected);
  }
  // Without a cut-off the line was written all the same; the cut-off comes
  // before the line would be.
  EXPECT_EQ(pvList[0][0] != 0, c.beta == 10000);
}

INSTANTIATE_TEST_SUITE_P(Rule, FiftyMoveTest,
                         ::testing::Values(FiftyCase{99, 10000, NOT_DRAWN},
                                           FiftyCase{100, 10000, 0}, FiftyCase{130, 10000, 0},
                                           // A cut-off returns beta whatever the counter holds.
                                           FiftyCase{100, 100, 100}));

// --- Check extension and history --------------------------------------------

// label: exact
TEST_F(SearchTest, CheckExtensionSearchesRepliesFullWidth) {
  // White is in check; Kxc5 uncovers the bishop's mate. Without the extension
  // the replies would be capture searches, which see no mate.
  loadPosition("6bk/7p/8/2p5/3K4/8/8/B7 w - - 0 1");
  clearTables();
  EXPECT_EQ(alphaBeta(-10000, 10000, 1), 9999);
  EXPECT_STREQ(formatMove(pvList[0][0]), "d4c5");
  // The history gains the extended depth, 2, not the depth passed in.
  EXPECT_EQ(historyScore[35][26], 2);
}

TEST_F(SearchTest, HistorySaturatesInsteadOfWrapping) {
  loadPosition(START_FEN);
  clearTables();
  for (auto& row : historyScore)
    for (int& count : row) count = INT32_MAX - 1;
  alphaBeta(-10000, 10000, 3);
  int saturated = 0;
  for (const auto& row : historyScore) {
    for (const int count : row) {
      ASSERT_GE(count, INT32_MAX - 1);
      saturated += count == INT32_MAX;
    }
  }
  EXPECT_GT(saturated, 0);
}

// --- Depth bounds and the capture search ------------------------------------

// White to move wins the rook on d5 with the knight.
constexpr const char* HANGING_ROOK = "4k3/8/8/3r4/8/4N3/8/4K3 w - - 0 1";

struct BoundCase {
  int ply;
  int undoRecords;
};

void PrintTo(const BoundCase& c, std::ostream* out) {
  *out << "ply " << c.ply << ", undo records " << c.undoRecords;
}

class DepthBoundTest : public SearchTest, public ::testing::WithParamInterface<BoundCase> {};

// Both searches return the static score unclamped, even far outside the window.
TEST_P(DepthBoundTest, ReturnsTheStaticScoreUnclamped) {
  loadPosition(HANGING_ROOK);
  const int staticScore = evaluatePosition();
  searchPly = GetParam().ply;
  undoCount = GetParam().undoRecords;
  clearTables();
  EXPECT_EQ(alphaBeta(staticScore + 100, staticScore + 200, 3), staticScore);
  EXPECT_EQ(captureSearch(staticScore + 100, staticScore + 200), staticScore);
  EXPECT_EQ(nodeCount, 2);
  EXPECT_EQ(pvLength[searchPly], searchPly);
  EXPECT_EQ(pvList[0][0], 0u);
}

INSTANTIATE_TEST_SUITE_P(Bounds, DepthBoundTest,
                         ::testing::Values(BoundCase{31, 0}, BoundCase{0, 399}, BoundCase{7, 399}));

TEST_F(SearchTest, FullUndoStackChoosesNoMove) {
  loadPosition(START_FEN);
  undoCount = 399;
  testLimits.depth = 3;
  findBestMove(testLimits, nullptr);
  EXPECT_EQ(pvList[0][0], 0u);
  EXPECT_EQ(nodeCount, 3);  // one node per iteration, each returning at once
  EXPECT_EQ(undoCount, 399);
}

TEST_F(SearchTest, DepthZeroIsTheCaptureSearchCountedOnce) {
  loadPosition(HANGING_ROOK);
  for (const auto& [alpha, beta] :
       {std::pair{-10000, 10000}, {-50, 50}, {300, 400}, {-900, -800}}) {
    clearTables();
    const int direct = captureSearch(alpha, beta);
    const std::int64_t directNodes = nodeCount;
    clearTables();
    EXPECT_EQ(alphaBeta(alpha, beta, 0), direct) << alpha << ".." << beta;
    EXPECT_EQ(nodeCount, directNodes) << alpha << ".." << beta;
  }
}

TEST_F(SearchTest, CaptureSearchStandsPatAndFailsHard) {
  loadPosition(HANGING_ROOK);
  const int staticScore = evaluatePosition();
  // Stand pat at beta: beta, without generating a move.
  clearTables();
  EXPECT_EQ(captureSearch(staticScore - 20, staticScore), staticScore);
  EXPECT_EQ(nodeCount, 1);
  // Winning the rook lifts the score well above the static one.
  clearTables();
  EXPECT_GT(captureSearch(-10000, 10000), staticScore + 300);
  EXPECT_STREQ(formatMove(pvList[0][0]), "e3d5");
  // No line reaches the window: alpha comes back as passed.
  clearTables();
  EXPECT_EQ(captureSearch(5000, 6000), 5000);
  EXPECT_EQ(pvLength[0], 0);
}

// --- Time-out ---------------------------------------------------------------

struct AbortCase {
  const char* name;
  int timeLimit;
  int stop;
  std::int64_t nodeLimit;
  std::int64_t abortNode;
};

class AbortTest : public SearchTest, public ::testing::WithParamInterface<AbortCase> {};

// Every way of stopping acts at a poll, and the think takes the abandoned line
// back to leave the game exactly as it was.
TEST_P(AbortTest, StopsAtAPollAndRestoresThePosition) {
  const AbortCase& c = GetParam();
  loadPosition(START_FEN);
  playLine("e2e4 e7e5");
  const PositionSnapshot before = takeSnapshot();
  testLimits.timeMs = c.timeLimit;
  stopRequested = c.stop;
  testLimits.nodes = c.nodeLimit;
  testLimits.depth = 30;
  findBestMove(testLimits, nullptr);
  EXPECT_EQ(nodeCount, c.abortNode);
  EXPECT_EQ(searchAborted, 1);
  EXPECT_EQ(searchPly, 0);
  EXPECT_EQ(undoCount, 2);
  EXPECT_TRUE(takeSnapshot() == before);
}

INSTANTIATE_TEST_SUITE_P(
    Stops, AbortTest,
    ::testing::Values(AbortCase{"TimeLimitZero", 0, 0, INT64_MAX, 1024},
                      AbortCase{"TimeLimitNegative", -1, 0, INT64_MAX, 1024},
                      AbortCase{"TimeLimitMinimum", INT32_MIN, 0, INT64_MAX, 1024},
                      AbortCase{"StopRequested", NO_TIME_LIMIT, 1, INT64_MAX, 1024},
                      // The budget is looked at only when the clock is polled.
                      AbortCase{"NodeLimit", NO_TIME_LIMIT, 0, 3000, 3072}),
    [](const ::testing::TestParamInfo<AbortCase>& info) { return info.param.name; });

TEST_F(SearchTest, AbortInTheFirstIterationLeavesNoMove) {
  // Two walls of knights: the capture search after the first root move alone
  // runs past the first poll, so no root move has raised alpha yet.
  loadPosition("k7/8/8/nnnnnnnn/NNNNNNNN/8/8/7K w - - 0 1");
  testLimits.timeMs = 0;
  EXPECT_EQ(thinkAndCapture(&consoleReporter), HEADER);
  EXPECT_EQ(nodeCount, 1024);
  EXPECT_EQ(pvList[0][0], 0u);
}

TEST_F(SearchTest, AbortKeepsTheLineOfTheLastCompletedIteration) {
  // From the start position the poll at node 1024 comes while the fourth
  // iteration is still inside the subtree of its first move, the previous
  // line's, so row 0 still holds that line.
  loadPosition(START_FEN);
  testLimits.timeMs = 0;
  const std::vector<std::string> lines = splitLines(thinkAndCapture(&consoleReporter));
  ASSERT_GE(lines.size(), 2u);
  const std::string printedLine = printedMoves(lines.back());
  const int printedCount =
      1 + static_cast<int>(std::count(printedLine.begin(), printedLine.end(), ' '));
  std::string storedLine;
  for (int j = 0; j < printedCount; ++j)
    storedLine += std::string(j > 0 ? " " : "") + formatMove(pvList[0][j]);
  EXPECT_EQ(storedLine, printedLine);
  EXPECT_EQ(nodeCount, 1024);
}

TEST_F(SearchTest, ThinkAfterResetRepeatsExactly) {
  loadPosition(START_FEN);
  testLimits.depth = 5;
  findBestMove(testLimits, nullptr);
  const std::int64_t firstNodes = nodeCount;
  const std::string firstLine = rootLine();
  EXPECT_EQ(searchAborted, 0);

  // Leave every table the think uses dirty, as another game would.
  loadPosition("r3k2r/p1ppqpb1/bn2pnp1/3PN3/1p2P3/2N2Q1p/PPPBBPPP/R3K2R w KQkq - 0 1");
  testLimits.depth = 3;
  findBestMove(testLimits, nullptr);
  for (auto& row : historyScore)
    for (int& count : row) count = 12345;
  for (auto& row : pvList)
    for (Move& move : row) move = 0x01020304;

  setupStartPosition();
  generateMoves();
  testLimits.depth = 5;
  findBestMove(testLimits, nullptr);
  EXPECT_EQ(nodeCount, firstNodes);
  EXPECT_EQ(rootLine(), firstLine);
}

// --- Clock ------------------------------------------------------------------

// A think is timed by the steady clock, which no change of the system time
// can step.
TEST_F(ClockTest, ReadsTheSteadyClockModulo32Bits) {
  const auto since = std::chrono::steady_clock::now().time_since_epoch();
  const std::uint32_t expected = static_cast<std::uint32_t>(static_cast<std::uint64_t>(
      std::chrono::duration_cast<std::chrono::milliseconds>(since).count()));
  const std::uint32_t reading = static_cast<std::uint32_t>(currentMillis());
  EXPECT_LT(reading - expected, 1000u);
}

// A clock that moves only when it is read, 10 ms a reading.
std::uint32_t steppedReading;
int steppedMillis() {
  steppedReading += 10;
  return static_cast<int>(steppedReading);
}

struct StepCase {
  const char* name;
  std::uint32_t start;
};

class SteppedClockTest : public EngineTestWithParam<StepCase> {
 protected:
  void TearDown() override { millisSource = steadyMillis; }
};

// The think reads the clock once as it starts and once per poll, every 1024
// nodes, so 1000 ms are up at the hundredth poll wherever on the 32-bit
// circle of readings the think begins.
TEST_P(SteppedClockTest, MoveTimeEndsAtTheFirstPollPastIt) {
  generateMoves();
  steppedReading = GetParam().start;
  millisSource = steppedMillis;
  testLimits = moveTimeLimits(1000);
  findBestMove(testLimits, nullptr);
  EXPECT_EQ(searchAborted, 1);
  EXPECT_EQ(nodeCount, 100 * 1024);
  EXPECT_EQ(searchPly, 0);
}

INSTANTIATE_TEST_SUITE_P(Starts, SteppedClockTest,
                         ::testing::Values(StepCase{"AtZero", 0u},
                                           StepCase{"AcrossTheSignedWrap", 0x7fffff00u},
                                           StepCase{"AcrossTheUnsignedWrap", 0xffffff00u}),
                         [](const ::testing::TestParamInfo<StepCase>& info) {
                           return info.param.name;
                         });

struct ClockCase {
  const char* name;
  int deadlineFromNow;
  int stop;
  std::int64_t nodes;
  std::int64_t limit;
  int aborts;
};

class CheckClockTest : public EngineTestWithParam<ClockCase> {};

TEST_P(CheckClockTest, AbortsOnlyWhenDue) {
  const ClockCase& c = GetParam();
  stopTime = clockSum(currentMillis(), c.deadlineFromNow);
  stopRequested = c.stop;
  nodeCount = c.nodes;
  thinkLimits.nodes = c.limit;
  searchAborted = 0;
  int thrown = 0;
  try {
    checkClock();
  } catch (const SearchTimeout&) {
    thrown = 1;
  }
  EXPECT_EQ(thrown, c.aborts);
  EXPECT_EQ(searchAborted, c.aborts);
}

INSTANTIATE_TEST_SUITE_P(
    Poll, CheckClockTest,
    ::testing::Values(ClockCase{"TimeLeft", 60000, 0, 0, INT64_MAX, 0},
                      ClockCase{"DeadlineNow", 0, 0, 0, INT64_MAX, 1},
                      ClockCase{"DeadlinePassed", -5000, 0, 0, INT64_MAX, 1},
                      // A deadline half the clock's range away is still ahead.
                      ClockCase{"FarDeadline", INT32_MAX - 1000, 0, 0, INT64_MAX, 0},
                      ClockCase{"StopRequested", 60000, 1, 0, INT64_MAX, 1},
                      ClockCase{"BelowNodeLimit", 60000, 0, 4999, 5000, 0},
                      ClockCase{"AtNodeLimit", 60000, 0, 5000, 5000, 1}),
    [](const ::testing::TestParamInfo<ClockCase>& info) { return info.param.name; });

// --- Move ordering ----------------------------------------------------------

// A hand-made list at ply 0 whose moves are just the ids 1, 2, ...
void makeList(const std::vector<int>& scores) {
  searchPly = 0;
  plyMoveStart[0] = 0;
  plyMoveStart[1] = static_cast<int>(scores.size());
  for (std::size_t i = 0; i < scores.size(); ++i)
    moveStack[i] = MoveEntry{static_cast<Move>(i + 1), scores[i]};
}

struct SelectCase {
  std::vector<int> scores;
  std::vector<Move> triedOrder;
};

void PrintTo(const SelectCase& c, std::ostream* out) {
  *out << "scores";
  for (const int score : c.scores) *out << ' ' << score;
}

class SelectTest : public EngineTestWithParam<SelectCase> {};

TEST_P(SelectTest, TriesBestFirstTiesByCurrentPosition) {
  makeList(GetParam().scores);
  std::vector<Move> tried;
  for (int i = 0; i < plyMoveStart[1]; ++i) {
    selectNextMove(i);
    tried.push_back(moveStack[i].move);
  }
  EXPECT_EQ(tried, GetParam().triedOrder);
}

INSTANTIATE_TEST_SUITE_P(Selection, SelectTest,
                         ::testing::Values(SelectCase{{5, 7, 7, -3, 2}, {2, 3, 1, 5, 4}},
                                           // The displaced first entry goes behind a later tie.
                                           SelectCase{{1, 2, 1, 2}, {2, 4, 3, 1}},
                                           // Negative scores are never brought forward.
                                           SelectCase{{-5, -1, -7}, {1, 2, 3}},
                                           SelectCase{{0, 0, 0}, {1, 2, 3}}, SelectCase{{4}, {1}}));

// White Ke1 and Pb7 against Ra8 and Ke8: eight promotions lead the list.
constexpr const char* PROMOTIONS = "r3k3/1P6/8/8/8/8/8/4K3 w - - 0 1";

struct BoostCase {
  Move target;
  int boostedIndex;  // -1: no entry matches
};

void PrintTo(const BoostCase& c, std::ostream* out) {
  *out << "target " << formatMove(c.target) << " flags " << moveFlags(c.target);
}

class BoostTest : public SearchTest, public ::testing::WithParamInterface<BoostCase> {};

TEST_P(BoostTest, MatchesTheWholeWord) {
  loadPosition(PROMOTIONS);
  std::vector<MoveEntry> before(moveStack, moveStack + plyMoveStart[1]);
  std::memset(pvList, 0, sizeof pvList);
  pvList[0][0] = GetParam().target;
  followingPv = 1;
  boostPvMove();
  EXPECT_EQ(followingPv, GetParam().boostedIndex >= 0 ? 1 : 0);
  for (int i = 0; i < plyMoveStart[1]; ++i) {
    EXPECT_EQ(moveStack[i].move, before[i].move);
    EXPECT_EQ(moveStack[i].score, before[i].score + (i == GetParam().boostedIndex ? 10000000 : 0))
        << formatMove(moveStack[i].move);
  }
}

INSTANTIATE_TEST_SUITE_P(Pv, BoostTest,
                         ::testing::Values(BoostCase{encodeMove(B7, A8, ROOK, 49), 2},
                                           BoostCase{encodeMove(B7, B8, QUEEN, 48), 7},
                                           // Same squares, other promotion flags or none: no match.
                                           BoostCase{encodeMove(B7, A8, ROOK, 48), -1},
                                           BoostCase{encodeMove(B7, A8, 0, 17), -1},
                                           BoostCase{0, -1}));

TEST_F(SearchTest, BoostLiftsOnlyTheFirstOccurrenceAndSaturates) {
  makeList({3, INT32_MAX - 3, 8});
  moveStack[2].move = 2;  // the same move again
  std::memset(pvList, 0, sizeof pvList);
  pvList[0][0] = 2;
  followingPv = 1;
  boostPvMove();
  EXPECT_EQ(followingPv, 1);
  EXPECT_EQ(moveStack[1].score, INT32_MAX);
  EXPECT_EQ(moveStack[2].score, 8);
}

TEST_F(SearchTest, BoostReadsRowZeroAtItsOwnPly) {
  searchPly = 1;
  plyMoveStart[1] = 0;
  plyMoveStart[2] = 2;
  moveStack[0] = MoveEntry{7, 0};
  moveStack[1] = MoveEntry{9, 0};
  std::memset(pvList, 0, sizeof pvList);
  pvList[0][0] = 7;  // the root's move, not this ply's
  pvList[1][1] = 7;  // a deeper row, which is not the root's line
  pvList[0][1] = 9;
  followingPv = 1;
  boostPvMove();
  EXPECT_EQ(followingPv, 1);
  EXPECT_EQ(moveStack[0].score, 0);
  EXPECT_EQ(moveStack[1].score, 10000000);
  searchPly = 0;
}

TEST_F(SearchTest, BoostOnAnEmptyListClearsTheFlag) {
  loadPosition(START_FEN);
  generateCaptures();  // none in the start position
  ASSERT_EQ(plyMoveStart[1], plyMoveStart[0]);
  followingPv = 1;
  boostPvMove();
  EXPECT_EQ(followingPv, 0);
}

}  // namespace

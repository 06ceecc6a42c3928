// quorvex-uci as analysis tools and bots use it: several lines (MultiPV),
// root moves named by "go searchmoves", "go mate", pondering with
// "ponderhit", progress lines, and the options standard configurations send.
// Each case drives the built program through pipes, as an interface does.
#include <gtest/gtest.h>

#include <algorithm>
#include <chrono>
#include <regex>
#include <set>
#include <sstream>
#include <string>
#include <vector>

#include "tests/engine_fixture.h"
#include "tests/test_helpers.h"
#include "tests/uci_program.h"

namespace {

// Loose on purpose: it tells a prompt answer from none at all.
constexpr int ANSWER_BOUND_MS = 10000;

// The position whose first iteration takes seconds: every one of its many
// queens' moves has its own capture fight.
constexpr const char* EXPLODING =
    "position fen qQQ1QR1r/2Qq3Q/2RQ2qQ/2n2r2/1qq3Q1/q4QBK/k1NNBq1n/q1q3bb w - - 0 1";

constexpr long long NO_FIELD = -1000000;

// The number after name in an info line, or NO_FIELD when it has none.
long long field(const std::string& line, const std::string& name) {
  const std::vector<std::string> words = wordsOf(line);
  for (std::size_t i = 0; i + 1 < words.size(); ++i)
    if (words[i] == name) return std::stoll(words[i + 1]);
  return NO_FIELD;
}

std::vector<std::string> pvOf(const std::string& line) {
  const std::size_t at = line.find(" pv ");
  return at == std::string::npos ? std::vector<std::string>() : wordsOf(line.substr(at + 4));
}

// The line without what depends on the machine's speed.
std::string withoutTimes(const std::string& line) {
  static const std::regex times(" time [0-9]+| nps [0-9]+");
  return std::regex_replace(line, times, "");
}

class UciAnalysis : public UciProgramTest {
 protected:
  // Every line that comes within millis.
  std::vector<std::string> linesWithin(int millis) {
    const auto deadline = std::chrono::steady_clock::now() + std::chrono::milliseconds(millis);
    std::vector<std::string> lines;
    std::string line;
    for (;;) {
      const auto left = std::chrono::duration_cast<std::chrono::milliseconds>(
          deadline - std::chrono::steady_clock::now());
      if (left.count() <= 0 || !program.readLine(line, static_cast<int>(left.count())))
        return lines;
      lines.push_back(line);
    }
  }
};

// Every iteration shows the lines asked for, numbered and best first, each
// beginning with a move no line before it begins with; the move played is the
// first line's.
TEST_F(UciAnalysis, MultiPvShowsDistinctLinesBestFirst) {
  const std::vector<std::string> lines =
      think("setoption name MultiPV value 3\nposition startpos moves e2e4", "go depth 4");
  std::vector<std::string> last;
  for (int depth = 1; depth <= 4; ++depth) {
    std::vector<std::string> ofDepth;
    for (const std::string& line : lines)
      if (line.rfind("info depth " + std::to_string(depth) + " ", 0) == 0) ofDepth.push_back(line);
    ASSERT_EQ(ofDepth.size(), 3u) << joined(lines);
    std::set<std::string> firstMoves;
    for (int k = 0; k < 3; ++k) {
      const std::string& line = ofDepth[static_cast<std::size_t>(k)];
      EXPECT_TRUE(std::regex_match(line, uciInfoLine)) << line;
      EXPECT_EQ(field(line, "multipv"), k + 1) << line;
      ASSERT_FALSE(pvOf(line).empty()) << line;
      EXPECT_TRUE(isLegalAfter({"e2e4"}, pvOf(line)[0])) << line;
      firstMoves.insert(pvOf(line)[0]);
      if (k > 0 && field(line, "cp") != NO_FIELD && field(ofDepth[k - 1], "cp") != NO_FIELD) {
        EXPECT_LE(field(line, "cp"), field(ofDepth[k - 1], "cp")) << joined(ofDepth);
      }
    }
    EXPECT_EQ(firstMoves.size(), 3u) << joined(ofDepth);
    last = ofDepth;
  }
  EXPECT_EQ(bestMoveOf(lines.back()), pvOf(last[0])[0]);
}

// One line is the plain think, line for line and node for node, also after an
// analysis of several lines.
TEST_F(UciAnalysis, MultiPvOneIsThePlainThink) {
  const std::vector<std::string> plain = think("position startpos moves d2d4", "go depth 5");
  think("setoption name MultiPV value 4\nposition startpos moves d2d4", "go depth 3");
  const std::vector<std::string> again =
      think("setoption name MultiPV value 1\nposition startpos moves d2d4", "go depth 5");
  ASSERT_EQ(plain.size(), again.size()) << joined(again);
  for (std::size_t i = 0; i < plain.size(); ++i)
    EXPECT_EQ(withoutTimes(plain[i]), withoutTimes(again[i]));
  EXPECT_EQ(plain[0].find(" multipv "), std::string::npos) << plain[0];
}

// More lines than legal moves: as many lines as there are moves.
TEST_F(UciAnalysis, MultiPvBeyondTheLegalMovesShowsEachMoveOnce) {
  const std::vector<std::string> lines = think(
      "setoption name MultiPV value 200\nposition fen 7k/8/8/8/8/8/6PP/7K w - - 0 1", "go depth 2");
  std::set<std::string> depthTwo;
  for (const std::string& line : lines)
    if (line.rfind("info depth 2 ", 0) == 0) depthTwo.insert(pvOf(line).at(0));
  // g1, g3, g4, h3 and h4.
  EXPECT_EQ(depthTwo.size(), 5u) << joined(lines);
}

struct SearchMovesCase {
  const char* name;
  const char* go;
  std::vector<std::string> allowed;  // empty: no move at all
  const char* said;                  // an info string that must come, or ""
};

void PrintTo(const SearchMovesCase& c, std::ostream* out) { *out << c.name; }

class UciSearchMoves : public UciAnalysis, public testing::WithParamInterface<SearchMovesCase> {};

// Only the moves named are searched and played; those that are not legal are
// said and left out; with none left the answer is no move.
TEST_P(UciSearchMoves, SearchesOnlyTheMovesNamed) {
  const SearchMovesCase& c = GetParam();
  const std::vector<std::string> lines = think("position startpos", c.go);
  const std::string best = bestMoveOf(lines.back());
  if (c.allowed.empty()) {
    EXPECT_EQ(best, "0000") << joined(lines);
  } else {
    EXPECT_NE(std::find(c.allowed.begin(), c.allowed.end(), best), c.allowed.end())
        << joined(lines);
  }
  for (const std::string& line : lines) {
    if (pvOf(line).empty()) continue;
    EXPECT_NE(std::find(c.allowed.begin(), c.allowed.end(), pvOf(line)[0]), c.allowed.end())
        << line;
  }
  if (*c.said != '\0') {
    EXPECT_NE(joined(lines).find(c.said), std::string::npos) << joined(lines);
  }
}

INSTANTIATE_TEST_SUITE_P(
    Roots, UciSearchMoves,
    testing::Values(
        // This once answered e2e4.
        SearchMovesCase{"TwoQuietMoves", "go depth 5 searchmoves a2a3 h2h3", {"a2a3", "h2h3"}, ""},
        SearchMovesCase{"OneMove", "go depth 3 searchmoves g2g4", {"g2g4"}, ""},
        SearchMovesCase{"UnknownWordsLeftOut",
                        "go depth 3 searchmoves e2e5 b1c3 zz",
                        {"b1c3"},
                        "info string go searchmoves: not a legal move here, left out: e2e5 zz"},
        SearchMovesCase{
            "NoneLeft", "go depth 3 searchmoves e2e5", {}, "no legal move left to search"},
        SearchMovesCase{
            "BeforeOtherLimits", "go searchmoves d2d4 c2c4 depth 3", {"d2d4", "c2c4"}, ""},
        SearchMovesCase{"WithSeveralLines",
                        "setoption name MultiPV value 3\nposition startpos\ngo depth 3 "
                        "searchmoves a2a3 h2h3",
                        {"a2a3", "h2h3"},
                        "multipv 2"}),
    [](const testing::TestParamInfo<SearchMovesCase>& info) { return info.param.name; });

// "go mate N" ends once the mate is found, and without a mate once the depth
// that would prove one is done.
TEST_F(UciAnalysis, GoMateStopsAtTheMateOrItsDepth) {
  std::vector<std::string> lines =
      think("position fen 7k/8/8/8/8/8/R7/1R4K1 w - - 0 1", "go mate 2");
  EXPECT_EQ(bestMoveOf(lines.back()), "a2a7") << joined(lines);
  EXPECT_NE(joined(lines).find("score mate 2 "), std::string::npos) << joined(lines);
  lines = think("position startpos", "go mate 1");
  ASSERT_GE(lines.size(), 2u);
  EXPECT_EQ(field(lines[lines.size() - 2], "depth"), 2) << joined(lines);
  EXPECT_TRUE(isLegalAfter({}, bestMoveOf(lines.back()))) << joined(lines);
}

// A root without a legal move: one line and no move, however the think is
// bounded (a stalemate once printed 32 empty depth lines).
TEST_F(UciAnalysis, MatedOrStalematedRootGetsOneLine) {
  for (const char* go : {"go movetime 200", "go depth 9", "go nodes 1000"}) {
    EXPECT_EQ(joined(think("position fen 7k/5Q2/6K1/8/8/8/8/8 b - - 0 1", go)),
              "info depth 0 score cp 0\nbestmove 0000\n");
    EXPECT_EQ(joined(think("position fen 7k/6Q1/6K1/8/8/8/8/8 b - - 0 1", go)),
              "info depth 0 score mate 0\nbestmove 0000\n");
  }
}

// The move comes with the reply its line expects, legal after it.
TEST_F(UciAnalysis, BestMoveNamesTheExpectedReply) {
  const std::vector<std::string> lines = think("position startpos", "go depth 4");
  const std::vector<std::string> words = wordsOf(lines.back());
  ASSERT_EQ(words.size(), 4u) << lines.back();
  EXPECT_EQ(words[2], "ponder");
  EXPECT_TRUE(isLegalAfter({words[1]}, words[3])) << lines.back();
}

// While the first iteration takes seconds, progress lines come with the root
// move under search; stopped, the think sends one last line with its whole
// figures and the move played.
TEST_F(UciAnalysis, ProgressLinesDuringALongIteration) {
  program.send(std::string(EXPLODING) + "\ngo infinite\n");
  const std::vector<std::string> progress = program.linesThrough("info depth", ANSWER_BOUND_MS);
  ASSERT_EQ(progress.size(), 1u) << joined(progress);
  EXPECT_TRUE(std::regex_match(progress[0], uciInfoLine)) << progress[0];
  EXPECT_NE(progress[0].find(" currmove "), std::string::npos) << progress[0];
  EXPECT_GE(field(progress[0], "currmovenumber"), 1) << progress[0];
  program.send("stop\n");
  const std::vector<std::string> end = program.linesThrough("bestmove", ANSWER_BOUND_MS);
  ASSERT_GE(end.size(), 2u) << joined(end);
  const std::string& last = end[end.size() - 2];
  EXPECT_GE(field(last, "nodes"), field(progress[0], "nodes")) << last;
  ASSERT_FALSE(pvOf(last).empty()) << last;
  EXPECT_EQ(pvOf(last)[0], bestMoveOf(end.back())) << joined(end);
}

// A think cut short inside a depth sends its whole time and nodes last.
TEST_F(UciAnalysis, LastLineCountsTheWholeThink) {
  const std::vector<std::string> lines = think("position startpos", "go nodes 30000");
  ASSERT_GE(lines.size(), 3u);
  const std::string& last = lines[lines.size() - 2];
  EXPECT_GE(field(last, "nodes"), 30000) << joined(lines);
  EXPECT_EQ(pvOf(last).at(0), bestMoveOf(lines.back())) << joined(lines);
  EXPECT_GE(field(last, "seldepth"), field(last, "depth")) << last;
}

// --- Pondering ----------------------------------------------------------------

// A ponder think never ends by itself, whatever its limits: only ponderhit
// (from then on the limits count) or stop ends it; isready is answered
// meanwhile.
TEST_F(UciAnalysis, PonderWaitsForPonderhitThenKeepsItsClock) {
  program.send(
      "setoption name Ponder value true\nposition startpos moves e2e4 e7e5\n"
      "go ponder wtime 2000 btime 2000\n");
  for (const std::string& line : linesWithin(1500))
    EXPECT_NE(line.rfind("bestmove", 0), 0u) << line;
  program.send("isready\n");
  EXPECT_EQ(program.linesThrough("readyok").back(), "readyok");
  program.send("ponderhit\n");
  // The clock allows some 30 ms a move here; the bound only tells an answer
  // from none.
  const std::vector<std::string> lines = program.linesThrough("bestmove", ANSWER_BOUND_MS);
  ASSERT_EQ(lines.back().rfind("bestmove ", 0), 0u) << joined(lines);
  EXPECT_TRUE(isLegalAfter({"e2e4", "e7e5"}, bestMoveOf(lines.back()))) << lines.back();
}

// The limits count from ponderhit, not from go: a ponder think with 400 ms
// to spend, released after a second, still thinks some 400 ms.
TEST_F(UciAnalysis, PonderhitStartsTheClock) {
  program.send("position startpos moves g1f3\ngo ponder movetime 400\n");
  for (const std::string& line : linesWithin(1000))
    EXPECT_NE(line.rfind("bestmove", 0), 0u) << line;
  const auto hit = std::chrono::steady_clock::now();
  program.send("ponderhit\n");
  const std::vector<std::string> lines = program.linesThrough("bestmove", ANSWER_BOUND_MS);
  const auto took =
      std::chrono::duration_cast<std::chrono::milliseconds>(std::chrono::steady_clock::now() - hit);
  ASSERT_EQ(lines.back().rfind("bestmove ", 0), 0u) << joined(lines);
  EXPECT_GE(took.count(), 350) << joined(lines);
}

// A depth the ponder think has already passed ends it at ponderhit: the move
// comes at once instead of after the depth under way.
TEST_F(UciAnalysis, PonderhitPastTheDepthAsked) {
  program.send("position startpos\ngo ponder depth 3\n");
  ASSERT_EQ(program.linesThrough("info depth 7 ").back().rfind("info depth 7 ", 0), 0u);
  const auto hit = std::chrono::steady_clock::now();
  program.send("ponderhit\n");
  const std::vector<std::string> lines = program.linesThrough("bestmove", ANSWER_BOUND_MS);
  const auto took =
      std::chrono::duration_cast<std::chrono::milliseconds>(std::chrono::steady_clock::now() - hit);
  EXPECT_TRUE(isLegalAfter({}, bestMoveOf(lines.back()))) << joined(lines);
  EXPECT_LT(took.count(), 2000) << joined(lines);
}

TEST_F(UciAnalysis, StopEndsAPonderThinkAtOnce) {
  program.send("position startpos moves d2d4\ngo ponder movetime 100\n");
  for (const std::string& line : linesWithin(500)) EXPECT_NE(line.rfind("bestmove", 0), 0u) << line;
  program.send("stop\n");
  const std::vector<std::string> lines = program.linesThrough("bestmove", ANSWER_BOUND_MS);
  EXPECT_TRUE(isLegalAfter({"d2d4"}, bestMoveOf(lines.back()))) << joined(lines);
}

// A ponder think that has found a mate waits for ponderhit before its move,
// and a ponderhit sent before the think began still reaches it.
TEST_F(UciAnalysis, PonderhitReachesAThinkThatEndedOrHasNotBegun) {
  program.send("position fen 6k1/5ppp/8/8/8/8/8/R5K1 w - - 0 1\ngo ponder\n");
  ASSERT_NE(program.linesThrough("info depth 2").back().find("score mate 1"), std::string::npos);
  program.send("isready\n");
  EXPECT_EQ(joined(program.linesThrough("readyok")), "readyok\n");
  program.send("ponderhit\n");
  EXPECT_EQ(program.linesThrough("bestmove", ANSWER_BOUND_MS).back(), "bestmove a1a8");

  program.send("position startpos\ngo ponder movetime 50\nponderhit\n");
  const std::vector<std::string> lines = program.linesThrough("bestmove", ANSWER_BOUND_MS);
  EXPECT_TRUE(isLegalAfter({}, bestMoveOf(lines.back()))) << joined(lines);
}

TEST_F(UciAnalysis, PonderhitWithoutAThinkIsSilent) {
  EXPECT_EQ(joined(replies("ponderhit\n")), "");
}

// --- Options ------------------------------------------------------------------

struct OptionCase {
  const char* name;
  const char* lines;
  const char* said;  // the whole answer, one line each
};

void PrintTo(const OptionCase& c, std::ostream* out) { *out << c.name; }

class UciBotOption : public UciAnalysis, public testing::WithParamInterface<OptionCase> {};

// A bot's default configuration is taken; what has no effect says so once;
// a value out of range is refused.
TEST_P(UciBotOption, TakenAsStated) {
  EXPECT_EQ(joined(replies(std::string(GetParam().lines) + "\n")), GetParam().said);
}

INSTANTIATE_TEST_SUITE_P(
    Options, UciBotOption,
    testing::Values(
        OptionCase{"BotDefaults",
                   "setoption name Threads value 2\nsetoption name Hash value 256\n"
                   "setoption name Move Overhead value 100\nsetoption name Threads value 4\n"
                   "setoption name Hash value 16",
                   "info string Quorvex thinks on one thread whatever Threads says; accepted\n"
                   "info string Quorvex keeps no hash table, so Hash changes nothing; accepted\n"},
        OptionCase{"OneThreadSaysNothing", "setoption name Threads value 1", ""},
        OptionCase{"AnalysisGuis",
                   "setoption name UCI_AnalyseMode value true\nsetoption name Clear Hash\n"
                   "setoption name UCI_Opponent value GM 2800 human Some Player\n"
                   "setoption name Ponder value false\nsetoption name multipv value 2",
                   ""},
        OptionCase{"OutOfRange",
                   "setoption name MultiPV value 0\nsetoption name Threads value 1025\n"
                   "setoption name Move Overhead value 5001\nsetoption name Ponder value yes",
                   "info string MultiPV takes a whole number from 1 to 256; ignored\n"
                   "info string Threads takes a whole number from 1 to 1024; ignored\n"
                   "info string Move Overhead takes a whole number from 0 to 5000; ignored\n"
                   "info string Ponder takes true or false; ignored\n"}),
    [](const testing::TestParamInfo<OptionCase>& info) { return info.param.name; });

}  // namespace

// The developer commands of quorvex-tools, run as the programs they are:
// their output, exit status and refusals.
#include <gtest/gtest.h>

#include <cstdint>
#include <cstdlib>
#include <string>
#include <vector>

#include "tests/process.h"
#include "tests/test_helpers.h"

namespace {

constexpr const char* HEADER = "depth      nodes  score  pvList\n";
constexpr const char* MATED = "R5k1/5ppp/8/8/8/8/8/6K1 b - - 0 1";

// The moves of a console thinking line, which start in a fixed column while
// the numbers fit their fields.
std::string printedMoves(const std::string& line) { return line.substr(23); }

// Runs quorvex-tools with the words of arguments.
ProgramRun runTools(const std::string& arguments) {
  return runProgram(toolsPath(), commandWords(arguments));
}

struct ToolCase {
  std::vector<std::string> arguments;
  int status;
  const char* output;
};

TEST(EvalToolTest, PrintsTheScoreOrRefuses) {
  const ToolCase cases[] = {
      {{}, 0, "0\n"},
      // The FEN as six words, or as one argument.
      {commandWords("rnbqkbnr/pppppppp/8/8/4P3/8/PPPP1PPP/RNBQKBNR b KQkq e3 0 1"), 0, "-48\n"},
      {{"rnbqkbnr/pppppppp/8/8/4P3/8/PPPP1PPP/RNBQKBNR b KQkq e3 0 1"}, 0, "-48\n"},
      {commandWords("4k3/8/8/8/8/8/8/4K3 w - - 0 1 extra"), 2, ""},
      {commandWords("4k3/8/8/8/8/8/8/4K3 x - - 0 1"), 2, ""},
  };
  for (const ToolCase& c : cases) {
    std::vector<std::string> arguments{"eval"};
    arguments.insert(arguments.end(), c.arguments.begin(), c.arguments.end());
    SCOPED_TRACE(testing::PrintToString(arguments));
    const ProgramRun run = runProgram(toolsPath(), arguments);
    EXPECT_EQ(run.status, c.status);
    EXPECT_EQ(run.output, c.output);
  }
}

TEST(SearchCommandTest, PrintsTheThinkThenTheMove) {
  const ProgramRun result = runTools("search 3");
  ASSERT_EQ(result.status, 0);
  const std::vector<std::string> lines = splitLines(result.output);
  ASSERT_EQ(lines.size(), 5u);
  EXPECT_EQ(lines[0] + "\n", HEADER);
  for (int depth = 1; depth <= 3; ++depth) EXPECT_EQ(std::atoi(lines[depth].c_str()), depth);
  // The move played is the first move of the last line.
  const std::string moves = printedMoves(lines[3]);
  EXPECT_EQ(lines[4], "bestmove " + moves.substr(0, moves.find(' ')));
}

TEST(SearchCommandTest, NoMoveIsNone) {
  const ProgramRun result = runProgram(toolsPath(), {"search", "4", MATED});
  EXPECT_EQ(result.status, 0);
  EXPECT_EQ(result.output, std::string(HEADER) + "  1          1  -10000 \nbestmove none\n");
}

// A depth is bounded as perft's is: "search 0" once thought for nothing and
// printed "bestmove none" in the start position.
TEST(SearchCommandTest, RefusesBadArguments) {
  for (const char* arguments : {"search", "search x", "search -1", "search 0", "search 32",
                                "search 2147483647", "search 3 8/8/8 w - - 0 1"}) {
    const ProgramRun result = runTools(arguments);
    EXPECT_EQ(result.status, 2) << arguments;
    EXPECT_EQ(result.output, "") << arguments;
  }
}

// Recorded from a clean build; any change to search, ordering, evaluation or
// move generation that alters one node changes it.
constexpr std::int64_t BENCH_SIGNATURE_DEPTH_4 = 302254;

// label: exact
TEST(BenchCommandTest, SignatureIsUnchanged) {
  const ProgramRun result = runTools("bench 4");
  ASSERT_EQ(result.status, 0);
  const std::size_t at = result.output.find("Total nodes: ");
  ASSERT_NE(at, std::string::npos);
  EXPECT_EQ(std::strtoll(result.output.c_str() + at + 13, nullptr, 10), BENCH_SIGNATURE_DEPTH_4);
}

TEST(BenchCommandTest, RefusesBadDepth) {
  for (const char* arguments : {"bench 0", "bench x", "bench 3 4", "bench 32", "bench 99"})
    EXPECT_EQ(runTools(arguments).status, 2) << arguments;
}

}  // namespace

namespace {

struct Chess960ToolCase {
  const char* arguments;
  int status;
  const char* firstLine;  // of the output; "" for none
};

// Chess960 through the tools: a FEN naming rook files is read as Chess960 by
// itself, --960 reads X-FEN's KQkq for any start and takes a start position's
// number, and startpos960 prints that position. Without --960 a non-standard
// KQkq is refused as before. The counts are Stockfish 15.1's.
TEST(Chess960ToolTest, ReadsItsFensAndStartPositions) {
  const Chess960ToolCase cases[] = {
      {"startpos960 518", 0, "rnbqkbnr/pppppppp/8/8/8/8/PPPPPPPP/RNBQKBNR w HAha - 0 1"},
      {"startpos960 0", 0, "bbqnnrkr/pppppppp/8/8/8/8/PPPPPPPP/BBQNNRKR w HFhf - 0 1"},
      {"startpos960 960", 2, ""},
      {"startpos960", 2, ""},
      {"startpos960 1 2", 2, ""},
      {"perft 3 --960 0", 0, "9006"},
      {"perft 3 --960 959", 0, "9006"},
      {"perft 3 --960 960", 2, ""},
      {"perft 4 4k3/8/8/8/8/8/8/5KR1 w G - 0 1", 0, "5689"},
      {"perft 4 --960 4k3/8/8/8/8/8/8/5KR1 w K - 0 1", 0, "5689"},
      {"perft 4 4k3/8/8/8/8/8/8/5KR1 w K - 0 1", 2, ""},
      {"divide 1 4k3/8/8/8/8/8/8/6KR w H - 0 1", 0, "g1f2 1"},
      {"eval --960 518", 0, "0"},
      {"search 1 --960 1r2k1r1/pppppppp/8/8/8/8/PPPPPPPP/1R2K1R1 w KQkq - 0 1", 0,
       "depth      nodes  score  pvList"},
  };
  for (const Chess960ToolCase& c : cases) {
    SCOPED_TRACE(c.arguments);
    const ProgramRun run = runTools(c.arguments);
    EXPECT_EQ(run.status, c.status);
    const std::vector<std::string> lines = splitLines(run.output);
    EXPECT_EQ(lines.empty() ? "" : lines[0], c.firstLine);
  }
}

TEST(Chess960ToolTest, DivideWritesCastlingAsKingTakesRook) {
  const ProgramRun run = runProgram(toolsPath(), {"divide", "2", "4k3/8/8/8/8/8/8/5KR1 w G - 0 1"});
  ASSERT_EQ(run.status, 0);
  EXPECT_NE(run.output.find("\nf1g1 "), std::string::npos) << run.output;
  EXPECT_NE(run.output.find("\ntotal 58\n"), std::string::npos) << run.output;
}

}  // namespace

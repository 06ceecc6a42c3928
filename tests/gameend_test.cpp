// The game-end report: which result line, if any, follows a move, and that
// asking leaves the game as it was.
#include <gtest/gtest.h>

#include <cstdio>
#include <cstring>
#include <string>
#include <vector>

#include "board/fen.h"
#include "board/movegen.h"
#include "board/position.h"
#include "frontend/gameend.h"
#include "frontend/notation.h"
#include "tests/board_fixture.h"
#include "tests/engine_fixture.h"
#include "tests/stdout_capture.h"

namespace {

using ReportGameEnd = EngineTest;

// What reportGameEnd() writes to standard output.
std::string reportOutput() { return captureStdout(reportGameEnd); }

// Makes a move as the loops do and returns the report that follows it.
std::string playAndReport(const char* text) {
  EXPECT_EQ(playTypedMove(text, LETTERS_LOWERCASE), 1) << text;
  searchPly = 0;
  generateMoves();
  return reportOutput();
}

struct ReportCase {
  const char* name;
  const char* fen;
  const char* line;
};

TEST_F(ReportGameEnd, PrintsTheLineOfTheFirstRowThatApplies) {
  const ReportCase cases[] = {
      {"white mated", "rnb1kbnr/pppp1ppp/8/4p3/6Pq/5P2/PPPPP2P/RNBQKBNR w KQkq - 1 3",
       "0-1 {Black mates}\n"},
      {"black mated", "R5k1/5ppp/8/8/8/8/8/6K1 b - - 0 1", "1-0 {White mates}\n"},
      // Every generated king step is refused by playMove.
      {"stalemate", "7k/5Q2/6K1/8/8/8/8/8 b - - 0 1", "1/2-1/2 {Stalemate}\n"},
      {"mate beats fifty moves", "R5k1/5ppp/8/8/8/8/8/6K1 b - - 120 80", "1-0 {White mates}\n"},
      {"stalemate beats fifty moves", "7k/5Q2/6K1/8/8/8/8/8 b - - 100 80", "1/2-1/2 {Stalemate}\n"},
      {"fifty moves", "4k3/8/8/8/8/8/8/4K2R w - - 100 80", "1/2-1/2 {Draw by fifty move rule}\n"},
      {"beyond fifty moves", "4k3/8/8/8/8/8/8/4K2R w - - 150 80",
       "1/2-1/2 {Draw by fifty move rule}\n"},
      {"one short of fifty moves", "4k3/8/8/8/8/8/8/4K2R w - - 99 80", ""},
      {"check with a way out", "4k3/8/8/8/8/8/4r3/4K3 w - - 0 1", ""},
      {"start", START_FEN, ""},
  };
  for (const ReportCase& c : cases) {
    SCOPED_TRACE(c.name);
    loadPosition(c.fen);
    GameEnd found = GameEnd::NONE;
    EXPECT_EQ(captureStdout([&found] { found = reportGameEnd(); }), c.line);
    // What it returns is what it printed, for a caller that shows no text.
    const std::string line = gameEndLine(found);
    EXPECT_EQ(found == GameEnd::NONE ? "" : line + "\n", c.line);
    EXPECT_EQ(line.empty(), found == GameEnd::NONE);
  }
}

TEST_F(ReportGameEnd, FoolsMateIsReportedOnceAfterTheMatingMove) {
  loadPosition(START_FEN);
  std::string output;
  for (const char* move : {"f2f3", "e7e5", "g2g4", "d8h4"}) output += playAndReport(move);
  EXPECT_EQ(output, "0-1 {Black mates}\n");
}

// The knight shuffle g1f3 g8f6 f3g1 f6g8, four times. The positions after
// half-moves 12 to 15 are each on the board for the fourth time; after the
// sixteenth the start position stands there for the fifth time, which is not
// reported. With the fifty-move count already past 100 the same half-moves
// report the repetition instead of the fifty-move line.
TEST_F(ReportGameEnd, RepetitionIsReportedAtExactlyTheFourthOccurrence) {
  const struct {
    const char* fen;
    const char* otherLine;
  } starts[] = {
      {START_FEN, ""},
      {"rnbqkbnr/pppppppp/8/8/8/8/PPPPPPPP/RNBQKBNR w KQkq - 100 51",
       "1/2-1/2 {Draw by fifty move rule}\n"},
  };
  for (const auto& start : starts) {
    SCOPED_TRACE(start.fen);
    loadPosition(start.fen);
    for (int halfMove = 1; halfMove <= 16; ++halfMove) {
      std::string expected = halfMove >= 12 && halfMove <= 15
                                 ? std::string("1/2-1/2 {Draw by repetition}\n")
                                 : std::string(start.otherLine);
      EXPECT_EQ(playAndReport(knightShuffleMove(halfMove)), expected) << "half-move " << halfMove;
    }
  }
}

// The trial moves are taken back: board, game state and the root list are
// as before, also when every move has to be tried.
TEST_F(ReportGameEnd, LeavesTheGameAsItWas) {
  for (const char* fen :
       {START_FEN, "rnb1kbnr/pppp1ppp/8/4p3/6Pq/5P2/PPPPP2P/RNBQKBNR w KQkq - 1 3",
        "7k/5Q2/6K1/8/8/8/8/8 b - - 0 1"}) {
    SCOPED_TRACE(fen);
    loadPosition(fen);
    const PositionSnapshot before = takeSnapshot();
    const std::vector<std::string> list = rootList();

    reportOutput();

    EXPECT_TRUE(takeSnapshot() == before);
    EXPECT_EQ(rootList(), list);
  }
}

}  // namespace

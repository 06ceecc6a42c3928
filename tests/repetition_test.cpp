// The repetition count walks the recorded moves since the last capture or
// pawn move and compares squares only.
#include <gtest/gtest.h>

#include "board/repetition.h"
#include "tests/board_fixture.h"
#include "tests/engine_fixture.h"

namespace {

using Repetition = EngineTest;

TEST_F(Repetition, WalkExamples) {
  struct Case {
    const char* fen;
    const char* line;
    int expected;
  };
  const char* start = START_FEN;
  const Case cases[] = {
      {start, "g1f3 g8f6 f3g1", 0},
      {start, "g1f3 g8f6 f3g1 f6g8", 1},
      {start, "g1f3 g8f6 f3g1 f6g8 g1f3 g8f6 f3g1 f6g8", 2},
      {start, "g1f3 g8f6 f3g1 f6g8 g1f3 g8f6 f3g1 f6g8 g1f3 g8f6 f3g1 f6g8", 3},
      {start, "g1f3 g8f6 f3g1 f6g8 g1f3 g8f6 f3g1 f6g8 g1f3 g8f6 f3g1 f6g8 g1f3 g8f6 f3g1 f6g8", 4},
      // The pawn move is the lowest entry walked and adds nothing.
      {start, "e2e4 e7e5 g1f3 g8f6 f3g1 f6g8", 1},
      // After the capture the moves bring its two squares back as they were.
      {"r5k1/8/8/3p4/5N2/8/8/6K1 w - - 0 1", "f4d5 g8h8 g1h1 h8g8 h1g1 a8b8 d5f4 b8a8", 1},
      // A knight tour that returns by another path still repeats the squares.
      {start, "g1f3 b8c6 f3g5 c6b8 g5f3 g8f6 f3g1 f6g8", 1},
  };
  for (const Case& c : cases) {
    loadPosition(c.fen);
    playLine(c.line);
    EXPECT_EQ(countRepetitions(), c.expected) << c.line;
  }
}

TEST_F(Repetition, SmallFiftyCountReadsNothing) {
  setupStartPosition();
  playLine("g1f3 g8f6 f3g1 f6g8");
  ASSERT_EQ(countRepetitions(), 1);
  for (int fifty = 0; fifty <= 3; ++fifty) {
    fiftyCount = fifty;
    EXPECT_EQ(countRepetitions(), 0) << fifty;
  }
}

TEST_F(Repetition, WalkNeverPassesTheFirstRecord) {
  // An emptied record with a large counter walks nothing.
  loadPosition("rnbqkbnr/pppppppp/8/8/8/8/PPPPPPPP/RNBQKBNR w KQkq - 20 1");
  EXPECT_EQ(countRepetitions(), 0);
  // fiftyCount 14 with four records: only those four are walked.
  loadPosition("rnbqkbnr/pppppppp/8/8/8/8/PPPPPPPP/RNBQKBNR w KQkq - 10 1");
  playLine("g1f3 g8f6 f3g1 f6g8");
  EXPECT_EQ(fiftyCount, 14);
  EXPECT_EQ(undoCount, 4);
  EXPECT_EQ(countRepetitions(), 1);
}

}  // namespace

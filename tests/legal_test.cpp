// The board's services for the front ends and tools: the legal moves of a
// position, a move found by its exact text, the position written as FEN, and
// a snapshot of the whole game state.
#include <gtest/gtest.h>

#include <algorithm>
#include <string>

#include "board/fen.h"
#include "board/legal.h"
#include "board/makemove.h"
#include "board/movegen.h"
#include "board/position.h"
#include "board/snapshot.h"
#include "tests/board_fixture.h"
#include "tests/engine_fixture.h"
#include "tests/test_helpers.h"

namespace {

using LegalMoves = EngineTest;

std::string currentFen() {
  char fen[FEN_TEXT_SIZE];
  writeFen(fen, sizeof fen);
  return fen;
}

TEST_F(LegalMoves, CountsAndLeavesThePosition) {
  struct Case {
    const char* fen;
    int count;
  };
  const Case cases[] = {
      {START_FEN, 20},
      {"rnb1kbnr/pppp1ppp/8/4p3/6Pq/5P2/PPPPP2P/RNBQKBNR w KQkq - 1 3", 0},  // mated
      {"7k/5Q2/6K1/8/8/8/8/8 b - - 0 1", 0},                                 // stalemate
      {"4k3/4r3/8/8/8/8/4N3/4K3 w - - 0 1", 4},  // the pinned knight may not move
      {"4k3/8/8/8/8/8/5r2/4K2R w K - 0 1", 11},  // no castling across f1
      {"R6R/3Q4/1Q4Q1/4Q3/2Q4Q/Q4Q2/pp1Q4/kBNN1KB1 w - - 0 1", 218},
  };
  for (const Case& c : cases) {
    loadPosition(c.fen);
    const PositionSnapshot before = takeSnapshot();
    Move moves[MAX_LEGAL_MOVES];
    EXPECT_EQ(legalMoves(moves), c.count) << c.fen;
    EXPECT_EQ(hasLegalMove(), c.count > 0) << c.fen;
    EXPECT_TRUE(takeSnapshot() == before) << c.fen;
  }
}

// Only legal moves, each once, in the order the generator lists them.
TEST_F(LegalMoves, AreTheAcceptedMovesInGenerationOrder) {
  loadPosition("r3k2r/8/8/3pP3/8/8/8/R3K2R w KQkq d6 0 1");
  Move moves[MAX_LEGAL_MOVES];
  const int count = legalMoves(moves);
  std::vector<Move> accepted;
  for (int i = plyMoveStart[0]; i < plyMoveStart[1]; ++i) {
    if (!playMove(moveStack[i].move)) continue;
    undoMove();
    accepted.push_back(moveStack[i].move);
  }
  EXPECT_EQ(std::vector<Move>(moves, moves + count), accepted);
}

TEST_F(LegalMoves, FindMoveTakesOnlyTheExactTextOfALegalMove) {
  struct Case {
    const char* fen;
    const char* text;
    bool found;
  };
  const Case cases[] = {
      {START_FEN, "e2e4", true},
      {START_FEN, "g1f3", true},
      {START_FEN, "e2e5", false},
      {START_FEN, "E2E4", false},
      {START_FEN, "e2e4 ", false},
      {START_FEN, "e2e4q", false},
      {START_FEN, "", false},
      {"4k3/P7/8/8/8/8/8/4K3 w - - 0 1", "a7a8q", true},
      {"4k3/P7/8/8/8/8/8/4K3 w - - 0 1", "a7a8n", true},
      {"4k3/P7/8/8/8/8/8/4K3 w - - 0 1", "a7a8", false},  // a promotion names its piece
      {"4k3/P7/8/8/8/8/8/4K3 w - - 0 1", "a7a8Q", false},
      {"4k3/P7/8/8/8/8/8/4K3 w - - 0 1", "a7a8k", false},
      {"4k3/4r3/8/8/8/8/4N3/4K3 w - - 0 1", "e2c3", false},  // listed, but pinned
      {"4k3/8/8/8/8/8/8/4K2R w K - 0 1", "e1g1", true},
      {"4k3/8/8/8/8/8/5r2/4K2R w K - 0 1", "e1g1", false},  // listed, but crosses f1
      {"4k3/8/8/3pP3/8/8/8/4K3 w - d6 0 1", "e5d6", true},
  };
  for (const Case& c : cases) {
    loadPosition(c.fen);
    const PositionSnapshot before = takeSnapshot();
    const Move move = findMove(c.text);
    EXPECT_EQ(move != 0, c.found) << c.text << " in " << c.fen;
    if (move != 0) {
      EXPECT_STREQ(formatMove(move), c.text);
    }
    EXPECT_TRUE(takeSnapshot() == before) << c.text << " in " << c.fen;
  }
  loadPosition("4k3/P7/8/8/8/8/8/4K3 w - - 0 1");
  EXPECT_EQ(movePromotion(findMove("a7a8n")), KNIGHT);
  EXPECT_EQ(movePromotion(findMove("a7a8q")), QUEEN);
}

// What the reader takes, the writer gives back to the letter (the move
// number, which the engine does not keep, aside).
TEST_F(LegalMoves, WriteFenGivesBackWhatTheReaderTook) {
  for (const char* fen : {
           START_FEN,
           "r3k2r/8/8/3pP3/8/8/8/R3K2R w Kq d6 17 1",
           "r3k2r/8/8/8/8/8/8/R3K2R b Qk - 0 1",
           "4k3/8/8/8/4P3/8/8/4K3 b - e3 0 1",
           "8/8/8/8/8/8/8/K6k b - - 9999 1",
           "R6R/3Q4/1Q4Q1/4Q3/2Q4Q/Q4Q2/pp1Q4/kBNN1KB1 w - - 0 1",
       }) {
    loadPosition(fen);
    EXPECT_EQ(currentFen(), fen);
  }
  loadPosition(START_FEN);
  playLine("e2e4 c7c5 g1f3");
  EXPECT_EQ(currentFen(), "rnbqkbnr/pp1ppppp/8/2p5/4P3/5N2/PPPP1PPP/RNBQKB1R b KQkq - 1 1");
}

TEST_F(LegalMoves, WriteFenKeepsToItsBuffer) {
  char text[12];
  std::fill(text, text + sizeof text, 'x');
  writeFen(text, 10);
  EXPECT_EQ(std::string(text), "rnbqkbnr/");
  EXPECT_EQ(text[10], 'x');
}

// A snapshot puts back the whole game, its record included, and tells apart
// two games that reach the same board by different moves.
TEST_F(LegalMoves, SnapshotRestoresAndComparesTheGame) {
  playLine("g1f3 g8f6 b1c3");
  const PositionSnapshot knightsFirst = takeSnapshot();
  playLine("e7e5 f3e5");
  restoreSnapshot(knightsFirst);
  EXPECT_TRUE(takeSnapshot() == knightsFirst);
  EXPECT_EQ(currentFen(), "rnbqkb1r/pppppppp/5n2/8/8/2N2N2/PPPPPPPP/R1BQKB1R b KQkq - 3 1");

  setupStartPosition();
  playLine("b1c3 g8f6 g1f3");
  EXPECT_FALSE(takeSnapshot() == knightsFirst) << "another move order, the same board";

  // A move made and taken back leaves its record above the game's end.
  const PositionSnapshot before = takeSnapshot();
  ASSERT_EQ(playMove(findMove("e7e5")), 1);
  undoMove();
  EXPECT_TRUE(takeSnapshot() == before);
}

}  // namespace

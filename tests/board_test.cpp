// Board state, geometry, attack detection and move generation.
#include <gtest/gtest.h>

#include <algorithm>

#include "board/attacks.h"
#include "board/movegen.h"
#include "board/position.h"
#include "tests/board_fixture.h"
#include "tests/engine_fixture.h"

namespace {

using Position = EngineTest;
using Attacks = EngineTest;
using MoveGeneration = EngineTest;

TEST_F(Position, StartPositionResetsEverything) {
  loadPosition("8/8/8/4k3/8/8/8/4K3 b - - 37 60");
  setupStartPosition();
  EXPECT_EQ(squarePiece[E1], KING);
  EXPECT_EQ(squareColor[E1], WHITE);
  EXPECT_EQ(squarePiece[E8], KING);
  EXPECT_EQ(squareColor[E8], BLACK);
  EXPECT_EQ(squarePiece[D1], QUEEN);
  EXPECT_EQ(squarePiece[D8], QUEEN);
  for (int sq = 16; sq < 48; ++sq) {
    EXPECT_EQ(squarePiece[sq], EMPTY) << sq;
    EXPECT_EQ(squareColor[sq], EMPTY) << sq;
  }
  EXPECT_EQ(castleRights, 15);
  EXPECT_EQ(enPassantSquare, -1);
  EXPECT_EQ(sideToMove, WHITE);
  EXPECT_EQ(otherSide, BLACK);
  EXPECT_EQ(fiftyCount, 0);
  EXPECT_EQ(undoCount, 0);
  EXPECT_EQ(searchPly, 0);
  EXPECT_EQ(plyMoveStart[0], 0);
}

TEST_F(Position, MailboxRoundTripsAndBorders) {
  for (int sq = 0; sq < 64; ++sq) EXPECT_EQ(mailbox120[mailboxIndex[sq]], sq);
  EXPECT_EQ(mailbox120[mailboxIndex[56] - 21], -1);  // knight from a1 off the board
  for (int sq = 0; sq < 8; ++sq) EXPECT_EQ(mailbox120[mailboxIndex[sq] - 10], -1);
  int inside = 0;
  for (int v : mailbox120) inside += v != -1;
  EXPECT_EQ(inside, 64);
}

TEST_F(Position, MoveWordLayout) {
  const Move doubleStep = encodeMove(E2, E4, 0, MOVE_PAWN | MOVE_DOUBLE_PUSH);
  EXPECT_EQ(doubleStep, 402662452u);
  EXPECT_EQ(doubleStep, 0x18002434u);
  EXPECT_EQ(moveFrom(doubleStep), E2);
  EXPECT_EQ(moveTo(doubleStep), E4);
  EXPECT_EQ(moveFlags(doubleStep), 24);
}

TEST_F(Attacks, ForwardScanCases) {
  struct Case {
    const char* fen;
    int square;
    int bySide;
    int expected;
  };
  const Case cases[] = {
      // e3 is reached by the d2 and f2 pawns; e4 by nothing.
      {START_FEN, E3, WHITE, 1},
      {START_FEN, E4, WHITE, 0},
      // An own piece that others protect counts as attacked.
      {START_FEN, E2, WHITE, 1},
      // A ray stops at the first occupied square, whatever its colour.
      {"7k/8/8/8/8/8/P7/R6K w - - 0 1", A3, WHITE, 0},
      {"7k/8/8/8/8/8/P7/R6K w - - 0 1", A2, WHITE, 1},
      // Pawns on the edge files attack inward only, and never straight ahead.
      {"7k/8/8/8/8/8/P6P/7K w - - 0 1", B3, WHITE, 1},
      {"7k/8/8/8/8/8/P6P/7K w - - 0 1", G3, WHITE, 1},
      {"7k/8/8/8/8/8/P6P/7K w - - 0 1", A3, WHITE, 0},
      {"7k/p6p/8/8/8/8/8/7K w - - 0 1", B6, BLACK, 1},
      {"7k/p6p/8/8/8/8/8/7K w - - 0 1", G6, BLACK, 1},
      {"7k/p6p/8/8/8/8/8/7K w - - 0 1", A6, BLACK, 0},
      // Knights jump; sliders are blocked by either colour.
      {"7k/8/8/8/8/8/PPP5/RN5K w - - 0 1", C3, WHITE, 1},
      {"7k/8/8/8/3p4/8/8/B6K w - - 0 1", D4, WHITE, 1},
      {"7k/8/8/8/3p4/8/8/B6K w - - 0 1", E5, WHITE, 0},
  };
  for (const Case& c : cases) {
    loadPosition(c.fen);
    EXPECT_EQ(isSquareAttacked(c.square, c.bySide), c.expected) << c.fen << " square " << c.square;
  }
}

TEST_F(Attacks, CheckAndMissingKing) {
  setupStartPosition();
  EXPECT_EQ(isInCheck(WHITE), 0);
  EXPECT_EQ(isInCheck(BLACK), 0);
  loadPosition("4k3/8/8/8/8/8/4r3/4K3 w - - 0 1");
  EXPECT_EQ(isInCheck(WHITE), 1);
  squarePiece[E1] = squareColor[E1] = EMPTY;  // no white king at all
  EXPECT_EQ(isInCheck(WHITE), 1);
}

// label: exact
TEST_F(MoveGeneration, StartPositionListInOrder) {
  setupStartPosition();
  for (auto& row : historyScore)
    for (int& v : row) v = 0;
  searchPly = 0;
  generateMoves();
  const std::vector<std::string> expected = {
      "a2a3:16:0", "a2a4:24:0", "b2b3:16:0",      "b2b4:24:0",     "c2c3:16:0", "c2c4:24:0",
      "d2d3:16:0", "d2d4:24:0", "e2e3:16:0",      "e2e4:24:0",     "f2f3:16:0", "f2f4:24:0",
      "g2g3:16:0", "g2g4:24:0", "h2h3:16:0",      "h2h4:24:0",     "b1a3:0:0",  "b1c3:0:0",
      "g1f3:0:0",  "g1h3:0:0",  "e1g1:2:1000005", "e1c1:2:1000015"};
  EXPECT_EQ(rootList(), expected);
  generateCaptures();
  EXPECT_EQ(plyMoveStart[1], plyMoveStart[0]);
}

// label: exact
TEST_F(MoveGeneration, HistoryScoresQuietMovesAndEnPassant) {
  setupStartPosition();
  for (auto& row : historyScore)
    for (int& v : row) v = 0;
  playLine("e2e4 a7a6 e4e5 d7d5");
  historyScore[28][19] = 77;
  generateMoves();
  std::vector<std::string> list = rootList();
  ASSERT_GE(list.size(), 3u);
  EXPECT_EQ(list[list.size() - 3], "e1g1:2:1000005");
  EXPECT_EQ(list[list.size() - 2], "e1c1:2:1000015");
  EXPECT_EQ(list[list.size() - 1], "e5d6:21:77");
  generateCaptures();
  EXPECT_EQ(rootList(), (std::vector<std::string>{"f1a6:1:999998", "e5d6:21:77"}));
  historyScore[28][19] = 0;
}

// label: exact
TEST_F(MoveGeneration, BlackEnPassantComesLast) {
  setupStartPosition();
  playLine("a2a3 d7d5 a3a4 d5d4 e2e4");
  std::vector<std::string> list = rootList();
  ASSERT_GE(list.size(), 3u);
  EXPECT_EQ(list[list.size() - 3], "e8g8:2:1000005");
  EXPECT_EQ(list[list.size() - 2], "e8c8:2:1000015");
  EXPECT_EQ(list[list.size() - 1], "d4e3:21:0");
}

TEST_F(MoveGeneration, PromotionsInFixedOrder) {
  loadPosition("r3k3/1P6/8/8/8/8/8/4K3 w - - 0 1");
  const std::vector<std::string> promotions = {
      "b7a8n:49:1000010", "b7a8b:49:1000020", "b7a8r:49:1000030", "b7a8q:49:1000040",
      "b7b8n:48:1000010", "b7b8b:48:1000020", "b7b8r:48:1000030", "b7b8q:48:1000040"};
  std::vector<std::string> all = promotions;
  for (const char* king : {"e1d2:0:0", "e1e2:0:0", "e1f2:0:0", "e1d1:0:0", "e1f1:0:0"})
    all.push_back(king);
  EXPECT_EQ(rootList(), all);
  generateCaptures();
  EXPECT_EQ(rootList(), promotions);
}

TEST_F(MoveGeneration, BlockedPawnsAndOwnPieces) {
  // The d3 knight blocks the d2 pawn's single and double steps; the c3 pawn
  // stands where a d2 capture toward file a would land.
  loadPosition("4k3/8/8/8/8/2PN4/3P4/4K3 w - - 0 1");
  for (const std::string& entry : rootList()) {
    EXPECT_NE(entry.rfind("d2d3", 0), 0u) << entry;
    EXPECT_NE(entry.rfind("d2d4", 0), 0u) << entry;
    EXPECT_NE(entry.rfind("d2c3", 0), 0u) << entry;
    EXPECT_NE(entry.rfind("d3c3", 0), 0u) << entry;
  }
}

// label: exact
TEST_F(MoveGeneration, CastlingListedFromRightsAlone) {
  // In check and with pieces in between, both castlings are still listed.
  loadPosition("4k3/8/8/8/8/8/4r3/RN2K1NR w KQ - 0 1");
  std::vector<std::string> list = rootList();
  EXPECT_EQ(std::count(list.begin(), list.end(), "e1g1:2:1000005"), 1);
  EXPECT_EQ(std::count(list.begin(), list.end(), "e1c1:2:0"), 1);
}

// Every ply a search or perft generates at holds a whole list of the most
// moves a legal position is known to have (218, nine queens a side's worth of
// material), however full the plies below it are. A stack sized for a few
// such lists dropped the last moves of the deeper ones, and the search then
// ran on a tree with moves missing.
TEST_F(MoveGeneration, EveryPlyHoldsAWholeListOfTheWidestPosition) {
  loadPosition("R6R/3Q4/1Q4Q1/4Q3/2Q4Q/Q4Q2/pp1Q4/kBNN1KB1 w - - 0 1");
  for (int ply = 0; ply < MAX_PLY - 1; ++ply) {
    searchPly = ply;
    generateMoves();
    ASSERT_EQ(plyMoveStart[ply + 1] - plyMoveStart[ply], 218) << "ply " << ply;
  }
  searchPly = 0;
}

// A list that would pass the stack's end (which no search reaches, but a
// list begun near it does) loses the entries that do not fit and nothing is
// written beyond it.
TEST_F(MoveGeneration, FullStackDropsEntries) {
  setupStartPosition();
  searchPly = 5;
  plyMoveStart[5] = MOVE_STACK_SIZE - 3;
  generateMoves();
  EXPECT_EQ(plyMoveStart[6], MOVE_STACK_SIZE);
  EXPECT_EQ(std::string(formatMove(moveStack[MOVE_STACK_SIZE - 3].move)), "a2a3");
  EXPECT_EQ(std::string(formatMove(moveStack[MOVE_STACK_SIZE - 1].move)), "b2b3");

  // Promotions are cut off one by one as well.
  loadPosition("4k3/1P6/8/8/8/8/8/4K3 w - - 0 1");
  searchPly = 5;
  plyMoveStart[5] = MOVE_STACK_SIZE - 2;
  generateCaptures();
  EXPECT_EQ(plyMoveStart[6], MOVE_STACK_SIZE);
  EXPECT_EQ(movePromotion(moveStack[MOVE_STACK_SIZE - 1].move), BISHOP);

  // Generating at the very end adds nothing.
  plyMoveStart[5] = MOVE_STACK_SIZE;
  generateMoves();
  EXPECT_EQ(plyMoveStart[6], MOVE_STACK_SIZE);
  searchPly = 0;
}

}  // namespace

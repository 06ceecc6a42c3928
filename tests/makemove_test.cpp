// Making and taking back moves: legality, castling, en passant, promotion,
// rights and counters, and exact restoration.
#include <gtest/gtest.h>

#include "board/makemove.h"
#include "tests/board_fixture.h"
#include "tests/engine_fixture.h"

namespace {

using MakeMove = EngineTest;

// Plays text, checks the result, takes the move back when it was made and
// checks that every field is as before.
void expectRoundTrip(const char* fen, const char* text, int expectedResult) {
  loadPosition(fen);
  // The text is looked up among the generated moves, so a row that expects 0 must still name a
  // move in that list: playMove, not the generator, has to refuse it.
  const Move move = listedMove(text);
  // A failed ASSERT leaves only this helper, so the loop over the table goes on with its next row.
  ASSERT_NE(move, 0u) << text << " not generated in " << fen;
  const PositionSnapshot before = takeSnapshot();
  const int result = playMove(move);
  EXPECT_EQ(result, expectedResult) << text << " in " << fen;
  // A refused move leaves nothing to take back, so undoMove runs only after success. The final
  // comparison covers both ways: undoMove restoring a made move, and playMove cleaning up after a
  // refusal.
  if (result) {
    EXPECT_EQ(undoCount, before.undo + 1);
    EXPECT_EQ(searchPly, before.ply + 1);
    undoMove();
  }
  EXPECT_TRUE(takeSnapshot() == before) << text << " in " << fen;
}

TEST_F(MakeMove, LegalityAndRestoration) {
  struct Case {
    const char* fen;
    const char* move;
    int result;
  };
  const Case cases[] = {
      {START_FEN, "e2e4", 1},
      // Castling through occupied squares.
      {START_FEN, "e1g1", 0},
      {START_FEN, "e1c1", 0},
      // Castling out of check, through an attacked f1 or d1, and with only b1 attacked.
      {"4k3/8/8/8/8/8/4r3/R3K2R w KQ - 0 1", "e1g1", 0},
      {"4k3/8/8/8/8/8/4r3/R3K2R w KQ - 0 1", "e1c1", 0},
      {"4k3/8/8/8/8/8/5r2/R3K2R w KQ - 0 1", "e1g1", 0},
      {"4k3/8/8/8/8/8/5r2/R3K2R w KQ - 0 1", "e1c1", 1},
      {"4k3/8/8/8/8/8/3r4/R3K2R w KQ - 0 1", "e1c1", 0},
      {"4k3/8/8/8/8/8/3r4/R3K2R w KQ - 0 1", "e1g1", 1},
      {"4k3/8/8/8/8/8/1r6/R3K2R w KQ - 0 1", "e1c1", 1},
      {"4k3/8/8/8/8/8/6r1/R3K2R w KQ - 0 1", "e1g1", 0},  // g1 attacked
      {"r3k2r/8/8/8/8/8/8/4K3 b kq - 0 1", "e8g8", 1},
      {"r3k2r/8/8/8/8/8/8/4K1R1 b kq - 0 1", "e8g8", 0},
      {"r3k2r/8/8/8/8/8/8/2R1K3 b kq - 0 1", "e8c8", 0},
      {"r3k2r/8/8/8/8/8/8/1R2K3 b kq - 0 1", "e8c8", 1},
      // A pinned knight, and a king stepping onto an attacked square.
      {"4k3/4r3/8/8/8/8/4N3/4K3 w - - 0 1", "e2c3", 0},
      {"4k3/8/8/8/8/8/3r4/4K3 w - - 0 1", "e1d1", 0},
      {"4k3/8/8/8/8/8/3r4/4K3 w - - 0 1", "e1d2", 1},
      // En passant that would expose the king along the rank.
      {"8/8/8/K2pP2r/8/8/8/4k3 w - d6 0 1", "e5d6", 0},
      {"8/8/8/3pP3/8/8/8/K3k3 w - d6 0 1", "e5d6", 1},
      // Promotions, with and without capture.
      {"r3k3/1P6/8/8/8/8/8/4K3 w - - 0 1", "b7a8n", 1},
      {"r3k3/1P6/8/8/8/8/8/4K3 w - - 0 1", "b7b8q", 1},
  };
  for (const Case& c : cases) expectRoundTrip(c.fen, c.move, c.result);
}

TEST_F(MakeMove, DoubleStepSetsEnPassantSquare) {
  setupStartPosition();
  playLine("e2e4");
  // The square recorded is the one passed over, not the one the pawn lands on: e2e4 gives e3.
  EXPECT_EQ(enPassantSquare, E3);
  EXPECT_EQ(fiftyCount, 0);
  EXPECT_EQ(undoCount, 1);
  EXPECT_EQ(sideToMove, BLACK);
  EXPECT_EQ(otherSide, WHITE);
  playLine("g8f6");
  // A reply that is no double step must clear the square, or the capture would stay open a move
  // too long.
  EXPECT_EQ(enPassantSquare, -1);
  EXPECT_EQ(fiftyCount, 1);
}

TEST_F(MakeMove, KingSideCastlingMovesTheRook) {
  loadPosition("rnbqkbnr/pppppppp/8/8/8/8/PPPPPPPP/RNBQK2R w KQkq - 3 1");
  ASSERT_EQ(playMove(listedMove("e1g1")), 1);
  EXPECT_EQ(squarePiece[G1], KING);
  EXPECT_EQ(squarePiece[F1], ROOK);
  EXPECT_EQ(squareColor[F1], WHITE);
  EXPECT_EQ(squareColor[H1], EMPTY);
  EXPECT_EQ(squareColor[E1], EMPTY);
  // The rights are a sum of bits: the 15 from the FEN loses both of White's, 1 and 2, and the 12
  // left is Black's. The take-back must bring 15 again.
  EXPECT_EQ(castleRights, 12);
  EXPECT_EQ(fiftyCount, 4);
  EXPECT_EQ(undoStack[0].captured, EMPTY);
  undoMove();
  EXPECT_EQ(squarePiece[E1], KING);
  EXPECT_EQ(squarePiece[H1], ROOK);
  EXPECT_EQ(squareColor[F1], EMPTY);
  EXPECT_EQ(squareColor[G1], EMPTY);
  EXPECT_EQ(castleRights, 15);
}

TEST_F(MakeMove, EnPassantRemovesAndRestoresThePawn) {
  setupStartPosition();
  // a7a6 only passes the turn; d7d5 then steps over d6 beside the pawn on e5, which opens the
  // capture.
  playLine("e2e4 a7a6 e4e5 d7d5");
  ASSERT_EQ(playMove(listedMove("e5d6")), 1);
  // The pawn taken stands on d5, not on the target square d6, so it has to be removed separately.
  EXPECT_EQ(squareColor[D5], EMPTY);
  EXPECT_EQ(squarePiece[D6], PAWN);
  EXPECT_EQ(squareColor[D6], WHITE);
  EXPECT_EQ(squareColor[E5], EMPTY);
  undoMove();
  EXPECT_EQ(squarePiece[E5], PAWN);
  EXPECT_EQ(squareColor[E5], WHITE);
  EXPECT_EQ(squareColor[D6], EMPTY);
  EXPECT_EQ(squarePiece[D5], PAWN);
  EXPECT_EQ(squareColor[D5], BLACK);
  // The square must come back with the pawns, or the same capture could not be played again after
  // a take-back.
  EXPECT_EQ(enPassantSquare, D6);
}

TEST_F(MakeMove, PromotionCaptureAndTakeBack) {
  loadPosition("r3k3/1P6/8/8/8/8/8/4K3 w - - 5 1");
  ASSERT_EQ(playMove(listedMove("b7a8n")), 1);
  EXPECT_EQ(squarePiece[A8], KNIGHT);
  EXPECT_EQ(squareColor[A8], WHITE);
  EXPECT_EQ(fiftyCount, 0);
  undoMove();
  EXPECT_EQ(squarePiece[B7], PAWN);
  EXPECT_EQ(squarePiece[A8], ROOK);
  EXPECT_EQ(squareColor[A8], BLACK);
}

TEST_F(MakeMove, CastlingRightsFollowTouchedSquares) {
  struct Case {
    const char* fen;
    const char* move;
    int rights;
  };
  // The rows show the bits: White's king side is 1 and queen side 2, Black's are 4 and 8. A right
  // goes when a move starts or ends on its king or rook square: h1h8 touches two corners, so 15 -
  // 1 - 4 = 10, while b2h8 costs only the 4 and leaves 11.
  const Case cases[] = {
      {"r3k2r/8/8/8/8/8/1B6/R3K2R w KQkq - 0 1", "b2h8", 11},  // capture on h8
      {"r3k2r/8/8/8/8/8/8/R3K2R b KQkq - 0 1", "e8d8", 3},
      {"r3k2r/8/8/8/8/8/8/R3K2R w KQkq - 0 1", "a1b1", 13},
      {"r3k2r/8/8/8/8/8/8/R3K2R w KQkq - 0 1", "e1f1", 12},
      {"r3k2r/8/8/8/8/8/8/R3K2R w KQkq - 0 1", "h1h8", 10},
  };
  for (const Case& c : cases) {
    loadPosition(c.fen);
    ASSERT_EQ(playMove(listedMove(c.move)), 1) << c.move;
    EXPECT_EQ(castleRights, c.rights) << c.move;
  }
}

TEST_F(MakeMove, FiftyCountResetsOnCaptureAndPawnMoves) {
  struct Case {
    const char* move;
    int fifty;
  };
  // The count starts at 10 in every row. The king move, castling and the quiet bishop move give
  // 11; the pawn step d5d6 and the capture of the knight on c3 give 0.
  const Case cases[] = {{"e1f1", 11}, {"e1g1", 11}, {"d5d6", 0}, {"b2c3", 0}, {"b2a1", 11}};
  for (const Case& c : cases) {
    loadPosition("4k3/8/8/3P4/8/2n5/1B6/4K2R w K - 10 1");
    ASSERT_EQ(playMove(listedMove(c.move)), 1) << c.move;
    EXPECT_EQ(fiftyCount, c.fifty) << c.move;
  }
}

}  // namespace

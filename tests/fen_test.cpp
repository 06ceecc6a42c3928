// FEN setup for tools and tests: accepted fields, and refusals that leave the
// position untouched.
#include <gtest/gtest.h>

#include <string>

#include "tests/board_fixture.h"
#include "tests/engine_fixture.h"

namespace {

using Fen = EngineTest;

// The two FENs differ in side to move, rights and en-passant rank, so a field that kept its value
// from the first load shows up in the second.
TEST_F(Fen, ReadsEveryField) {
  loadPosition("r3k2r/8/8/3pP3/8/8/8/R3K2R w Kq d6 17 40");
  EXPECT_EQ(sideToMove, WHITE);
  EXPECT_EQ(otherSide, BLACK);
  // K is bit 1 and q is bit 8; one right from each side shows that the letters are read
  // separately, with the bits between them left clear.
  EXPECT_EQ(castleRights, 1 | 8);
  EXPECT_EQ(enPassantSquare, D6);
  EXPECT_EQ(fiftyCount, 17);
  // A FEN starts an empty game record even though its halfmove clock is 17, so after a load
  // fiftyCount may exceed undoCount.
  EXPECT_EQ(undoCount, 0);
  EXPECT_EQ(searchPly, 0);
  EXPECT_EQ(squarePiece[D5], PAWN);
  EXPECT_EQ(squareColor[D5], BLACK);
  EXPECT_EQ(squarePiece[E5], PAWN);
  EXPECT_EQ(squareColor[E5], WHITE);
  // Black has no pawn that could capture on e3, yet the square must be kept as written.
  loadPosition("4k3/8/8/8/4P3/8/8/4K3 b - e3 0 1");
  EXPECT_EQ(sideToMove, BLACK);
  EXPECT_EQ(enPassantSquare, E3);
}

// What a game can reach is taken, up to the limits: a fullmove number of 0,
// which common tools write, counts of 10,000 and more (once refused; a game
// need not end), and every promotion the missing pawns allow.
TEST_F(Fen, TakesWhatGamesAndCommonToolsProduce) {
  for (const char* fen : {
           "4k3/8/8/8/8/8/8/4K3 w - - 0 0", "4k3/8/8/8/8/8/8/4K3 w - - 10000 10000",
           "4k3/8/8/8/8/8/8/4K3 w - - 999999999 999999999",
           "4k3/8/8/8/8/4B3/1PPPPPPP/RNBQK1NR w - - 0 1",           // a second dark bishop
           "R6R/3Q4/1Q4Q1/4Q3/2Q4Q/Q4Q2/pp1Q4/kBNN1KB1 w - - 0 1",  // 218 moves
           "kb6/pp6/8/8/8/8/QQRRBBNN/QQQQQQQK w - - 0 1",           // nine queens
           "4k3/pppppppp/8/8/8/8/1PPPPPPP/RNNQKBNR w - - 0 1",      // a third knight
       }) {
    char message[200] = "";
    EXPECT_EQ(setPositionFromFen(fen, message, sizeof message), 1) << fen << ": " << message;
  }
  loadPosition("4k3/8/8/8/8/8/8/4K3 w - - 0123456789 1");
  EXPECT_EQ(fiftyCount, 123456789);
}

TEST_F(Fen, RefusesBrokenTextAndLeavesThePosition) {
  struct Case {
    std::string fen;
    const char* field;  // the message must name it
  };
  // A field is judged whole: junk past its hundredth character counts too.
  const std::string zeros(120, '0');
  const Case cases[] = {
      {"", "six fields"},
      {"rnbqkbnr/pppppppp/8/8/8/8/PPPPPPPP/RNBQKBNR w KQkq - 0", "six fields"},
      {"rnbqkbnr/pppppppp/8/8/8/8/PPPPPPPP/RNBQKBNR w KQkq - 0 1 x", "six fields"},
      {"rnbqkbnr/pppppppp/8/8/8/8/PPPPPPPP w KQkq - 0 1", "placement"},
      {"rnbqkbnr/pppppppp/8/8/8/8/PPPPPPPP/RNBQKBNR/8 w KQkq - 0 1", "placement"},
      {"rnbqkbnr/ppppppppp/8/8/8/8/PPPPPPPP/RNBQKBNR w KQkq - 0 1", "placement"},
      {"rnbqkbnr/ppppppp/8/8/8/8/PPPPPPPP/RNBQKBNR w KQkq - 0 1", "placement"},
      {"rnbqkbnr/pppppppp/9/8/8/8/PPPPPPPP/RNBQKBNR w KQkq - 0 1", "placement"},
      {"rnbqkbnr/pppppppp/8/8/8/8/PPPPPPPP/RNBQKBNX w KQkq - 0 1", "placement"},
      {"rnbq1bnr/pppppppp/8/8/8/8/PPPPPPPP/RNBQKBNR w KQ - 0 1", "king"},
      {"rnbqkknr/pppppppp/8/8/8/8/PPPPPPPP/RNBQKBNR w KQ - 0 1", "king"},
      {"P3k3/8/8/8/8/8/8/4K3 w - - 0 1", "pawn"},
      {"4k3/8/8/8/8/8/8/p3K3 w - - 0 1", "pawn"},
      {"4k3/8/8/8/8/8/8/4K3 x - - 0 1", "side to move"},
      {"4k3/8/8/8/8/8/8/4K3 W - - 0 1", "side to move"},
      {"4k3/8/8/8/8/8/8/4K2R w KX - 0 1", "castling"},
      {"4k3/8/8/8/8/8/8/4K2R w KK - 0 1", "castling"},
      {"4k3/8/8/8/8/8/8/4K2R w Q - 0 1", "castling"},
      {"4k3/8/8/8/8/8/8/3K3R w K - 0 1", "castling"},
      {"4k3/8/8/8/8/8/8/4K2R w k - 0 1", "castling"},
      {"4k3/8/8/8/8/8/8/4K3 w - e9 0 1", "en passant"},
      {"4k3/8/8/8/8/8/8/4K3 w - e6 0 1", "en passant"},
      {"4k3/8/8/3pP3/8/8/8/4K3 w - d3 0 1", "en passant"},
      {"4k3/8/8/3pP3/8/8/8/4K3 b - d6 0 1", "en passant"},
      {"4k3/3p4/8/3pP3/8/8/8/4K3 w - d6 0 1", "en passant"},
      // A square the right pawn has passed, empty before and behind, but on
      // another rank than a double step crosses.
      {"4k3/8/8/8/4p3/8/8/4K3 w - e5 0 1", "en passant"},
      {"4k3/8/8/4P3/8/8/8/4K3 b - e4 0 1", "en passant"},
      {"4k3/8/8/8/8/8/8/4K3 w - - -1 1", "halfmove"},
      {"4k3/8/8/8/8/8/8/4K3 w - - x 1", "halfmove"},
      {"4k3/8/8/8/8/8/8/4K3 w - - 1000000000 1", "halfmove"},
      {"4k3/8/8/8/8/8/8/4K3 w - - 0 1000000000", "fullmove"},
      {"4k3/8/8/8/8/8/8/4K3 w - - 0 -1", "fullmove"},
      {"4k3/8/8/8/8/8/8/4K3 w - - 0 z", "fullmove"},
      {"4k3/8/8/8/8/8/8/4K3 w - - " + zeros + "junk 1", "halfmove"},
      {"4k3/8/8/8/8/8/8/4K3 w - - 0 " + zeros + "1junk", "fullmove"},
      {"4k3/8/8/8/8/8/8/4K3 w " + std::string(120, '-') + " - 0 1", "castling"},
      {"4k3/8/8/8/8/8/8/4K3 " + std::string(120, 'w') + " - - 0 1", "side to move"},
      {"4k3/4R3/8/8/8/8/8/4K3 w - - 0 1", "not to move is in check"},
      // Material no game reaches, named by the rule it breaks.
      {"kBQQQQQQ/BR5Q/Q6Q/Q6Q/Q6Q/Q6Q/Q6Q/QQQKQQQQ w - - 0 1", "White has more than 16 pieces"},
      {"4k3/pppppppp/p7/8/8/8/8/4K3 w - - 0 1", "Black has more than 8 pawns"},
      {"4k3/8/8/8/8/8/PPPPPPPP/QQ2K3 w - - 0 1", "White has more promoted pieces"},
      {"qqqqk3/pppppp2/8/8/8/8/8/4K3 w - - 0 1", "Black has more promoted pieces"},
      // Two bishops on dark squares beside eight pawns: one of them is
      // promoted (once taken, as two bishops are the initial count).
      {"4k3/8/8/8/8/4B3/PPPPPPPP/RNBQK1NR w - - 0 1", "White has more promoted pieces"},
      {"1b2k3/pppppppp/8/8/8/8/8/2b1K3 b - - 0 1", "Black has more promoted pieces"},
  };
  for (const Case& c : cases) {
    setupStartPosition();
    playLine("e2e4 c7c5 g1f3");
    const PositionSnapshot before = takeSnapshot();
    char message[200] = "";
    EXPECT_EQ(setPositionFromFen(c.fen.c_str(), message, sizeof message), 0) << c.fen;
    EXPECT_NE(std::string(message).find(c.field), std::string::npos)
        << c.fen << " gave: " << message;
    EXPECT_TRUE(takeSnapshot() == before) << c.fen;
  }
  EXPECT_EQ(setPositionFromFen(nullptr, nullptr, 0), 0);
}

}  // namespace

// Standard algebraic notation as the tools read and write it: piece letters,
// captures, castling, promotion, check and mate marks, and the origin that
// tells two pieces of a kind apart (the file first, then the rank, then both).
#include <gtest/gtest.h>

#include <string>

#include "board/legal.h"
#include "board/makemove.h"
#include "board/movegen.h"
#include "board/position.h"
#include "board/snapshot.h"
#include "tests/engine_fixture.h"
#include "tests/test_helpers.h"
#include "tools/standard_move.h"

namespace {

using StandardMove = EngineTest;

constexpr const char* CASTLINGS = "r3k2r/8/8/8/8/8/8/R3K2R w KQkq - 0 1";
constexpr const char* PROMOTION = "1r2k3/P7/8/8/8/8/8/4K3 w - - 0 1";
constexpr const char* TWO_KNIGHTS = "4k3/8/8/8/2N5/8/8/1N3N1K w - - 0 1";
constexpr const char* TWO_ROOKS = "4k3/8/8/R7/8/8/8/R6K w - - 0 1";
constexpr const char* THREE_QUEENS = "4k3/8/8/8/8/Q7/8/Q1Q4K w - - 0 1";
constexpr const char* PINNED_KNIGHT = "4k3/8/8/8/8/r4N1K/8/1N6 w - - 0 1";

std::string written(const char* fen, const char* coordinates) {
  loadPosition(fen);
  const Move move = findMove(coordinates);
  EXPECT_NE(move, 0u) << coordinates << " in " << fen;
  generateRootMoves();
  char text[STANDARD_MOVE_SIZE];
  formatStandardMove(move, text, sizeof text);
  return text;
}

TEST_F(StandardMove, Writes) {
  struct Case {
    const char* fen;
    const char* move;
    const char* text;
  };
  const Case cases[] = {
      {START_FEN, "e2e4", "e4"},
      {START_FEN, "g1f3", "Nf3"},
      {CASTLINGS, "e1g1", "O-O"},
      {CASTLINGS, "e1c1", "O-O-O"},
      {CASTLINGS, "a1a8", "Rxa8+"},
      {PROMOTION, "a7a8q", "a8=Q"},
      {PROMOTION, "a7a8n", "a8=N"},
      {PROMOTION, "a7b8r", "axb8=R+"},
      {"6k1/5ppp/8/8/8/8/8/R5K1 w - - 0 1", "a1a8", "Ra8#"},
      {"4k3/8/8/3pP3/8/8/8/4K3 w - d6 0 1", "e5d6", "exd6"},
      // Two knights reach d2 from another file and rank: the file tells them apart.
      {TWO_KNIGHTS, "b1d2", "Nbd2"},
      {TWO_KNIGHTS, "c4d2", "Ncd2"},
      {TWO_KNIGHTS, "f1d2", "Nfd2"},
      {TWO_KNIGHTS, "f1g3", "Ng3"},
      // On one file: the rank.
      {TWO_ROOKS, "a1a3", "R1a3"},
      {TWO_ROOKS, "a5a3", "R5a3"},
      {TWO_ROOKS, "a1b1", "Rb1"},
      // One on the same file and another on the same rank: both.
      {THREE_QUEENS, "a1b2", "Qa1b2"},
      {THREE_QUEENS, "a3b2", "Q3b2"},
      {THREE_QUEENS, "c1b2", "Qcb2"},
      // A piece that may not move does not count.
      {PINNED_KNIGHT, "b1d2", "Nd2"},
  };
  for (const Case& c : cases)
    EXPECT_EQ(written(c.fen, c.move), c.text) << c.move << " in " << c.fen;
}

TEST_F(StandardMove, WritingLeavesThePosition) {
  loadPosition(THREE_QUEENS);
  const PositionSnapshot before = takeSnapshot();
  char text[STANDARD_MOVE_SIZE];
  formatStandardMove(findMove("a1b2"), text, sizeof text);
  generateRootMoves();
  EXPECT_TRUE(takeSnapshot() == before);
}

TEST_F(StandardMove, ReadsTheOneMoveMeantOrSaysWhy) {
  struct Case {
    const char* fen;
    const char* text;
    const char* move;  // in coordinates; empty when refused
    const char* why;   // the refusal's reason
  };
  const Case cases[] = {
      {START_FEN, "e4", "e2e4", ""},
      {START_FEN, "Nf3", "g1f3", ""},
      {START_FEN, "Nf3+", "g1f3", ""},
      {START_FEN, "e4!?", "e2e4", ""},
      {START_FEN, "Ke2", "", "not a legal move"},
      {START_FEN, "e5", "", "not a legal move"},
      {START_FEN, "xyz", "", "not a move"},
      {START_FEN, "", "", "not a move"},
      {CASTLINGS, "O-O", "e1g1", ""},
      {CASTLINGS, "0-0", "e1g1", ""},
      {CASTLINGS, "O-O-O", "e1c1", ""},
      {CASTLINGS, "Rxa8+", "a1a8", ""},
      {PROMOTION, "a8=Q", "a7a8q", ""},
      {PROMOTION, "axb8=N", "a7b8n", ""},
      {PROMOTION, "a8", "", "not a legal move"},
      {PROMOTION, "a8=K", "", "a bad promotion"},
      {PROMOTION, "a8=Qx", "", "a bad promotion"},
      {"4k3/8/8/3pP3/8/8/8/4K3 w - d6 0 1", "exd6", "e5d6", ""},
      {TWO_KNIGHTS, "Nd2", "", "ambiguous"},
      {TWO_KNIGHTS, "Nbd2", "b1d2", ""},
      {TWO_KNIGHTS, "N4d2", "c4d2", ""},
      {TWO_KNIGHTS, "N1d2", "", "ambiguous"},
      {TWO_ROOKS, "Ra3", "", "ambiguous"},
      {TWO_ROOKS, "R5a3", "a5a3", ""},
      {THREE_QUEENS, "Qab2", "", "ambiguous"},
      {THREE_QUEENS, "Qa1b2", "a1b2", ""},
      {PINNED_KNIGHT, "Nd2", "b1d2", ""},
  };
  for (const Case& c : cases) {
    loadPosition(c.fen);
    const PositionSnapshot before = takeSnapshot();
    const char* why = "";
    const int played = playStandardMove(c.text, &why);
    if (c.move[0] != '\0') {
      ASSERT_EQ(played, 1) << c.text << " in " << c.fen << ": " << why;
      EXPECT_STREQ(formatMove(undoStack[undoCount - 1].move), c.move) << c.text;
    } else {
      EXPECT_EQ(played, 0) << c.text << " in " << c.fen;
      EXPECT_STREQ(why, c.why) << c.text << " in " << c.fen;
      EXPECT_TRUE(takeSnapshot() == before) << c.text << " in " << c.fen;
    }
  }
}

// Whatever the writer writes, the reader takes back as the same move, for
// every legal move of positions full of look-alikes.
TEST_F(StandardMove, ReadsBackWhatItWrites) {
  for (const char* fen : {START_FEN, CASTLINGS, PROMOTION, TWO_KNIGHTS, TWO_ROOKS, THREE_QUEENS,
                          PINNED_KNIGHT, "R6R/3Q4/1Q4Q1/4Q3/2Q4Q/Q4Q2/pp1Q4/kBNN1KB1 w - - 0 1"}) {
    loadPosition(fen);
    Move moves[MAX_LEGAL_MOVES];
    const int count = legalMoves(moves);
    for (int i = 0; i < count; ++i) {
      loadPosition(fen);
      char text[STANDARD_MOVE_SIZE];
      formatStandardMove(moves[i], text, sizeof text);
      const char* why = "";
      ASSERT_EQ(playStandardMove(text, &why), 1) << text << " in " << fen << ": " << why;
      EXPECT_EQ(undoStack[undoCount - 1].move, moves[i]) << text << " in " << fen;
    }
  }
}

}  // namespace

// Move notation: the text of a move word, and the typed-move rule that finds
// a text in the root list and makes it.
#include <gtest/gtest.h>

#include <cstring>
#include <string>

#include "board/fen.h"
#include "board/move.h"
#include "board/movegen.h"
#include "board/position.h"
#include "frontend/notation.h"
#include "tests/board_fixture.h"
#include "tests/engine_fixture.h"

namespace {

using FormatMove = EngineTest;
using PlayTypedMove = EngineTest;

// A white pawn on e7 with e8 empty.
constexpr const char* PAWN_ON_E7 = "k7/4P3/8/8/8/8/8/4K3 w - - 0 1";
// A white pawn on b7 that can take the rook on a8 or step to b8.
constexpr const char* PAWN_ON_B7 = "r3k3/1P6/8/8/8/8/8/4K3 w - - 0 1";
// The bishop on e2 is pinned to its king by the rook on e7.
constexpr const char* PINNED_BISHOP = "4k3/4r3/8/8/8/8/4B3/4K3 w - - 0 1";

struct FormatCase {
  Move move;
  const char* text;
};

TEST_F(FormatMove, WritesSquaresAndOnlyFlaggedPromotions) {
  const FormatCase cases[] = {
      {encodeMove(E2, E4, 0, MOVE_PAWN | MOVE_DOUBLE_PUSH), "e2e4"},
      {encodeMove(A8, H1, 0, 0), "a8h1"},
      {encodeMove(H1, A8, 0, MOVE_CAPTURE), "h1a8"},
      {encodeMove(E1, G1, 0, MOVE_CASTLE), "e1g1"},
      {encodeMove(E5, D6, 0, MOVE_CAPTURE | MOVE_EN_PASSANT | MOVE_PAWN), "e5d6"},
      {encodeMove(E7, E8, KNIGHT, MOVE_PAWN | MOVE_PROMOTION), "e7e8n"},
      {encodeMove(E7, E8, BISHOP, MOVE_PAWN | MOVE_PROMOTION), "e7e8b"},
      {encodeMove(E7, E8, ROOK, MOVE_PAWN | MOVE_PROMOTION), "e7e8r"},
      {encodeMove(E7, E8, QUEEN, MOVE_PAWN | MOVE_PROMOTION), "e7e8q"},
      {encodeMove(D2, E1, KNIGHT, MOVE_CAPTURE | MOVE_PAWN | MOVE_PROMOTION), "d2e1n"},
      // The flag decides, not the byte.
      {encodeMove(E7, E8, KNIGHT, MOVE_PAWN), "e7e8"},
      {encodeMove(E7, E8, 0, MOVE_PAWN | MOVE_PROMOTION), "e7e8q"},
  };
  for (const FormatCase& c : cases) {
    EXPECT_STREQ(formatMove(c.move), c.text) << std::hex << c.move;
  }
}

struct TypedCase {
  const char* fen;
  const char* text;
  int letterCase;
  const char* made;  // the text of the move made, or nullptr when refused
};

// Every text is tried in both its loop's letter case where the case does not
// matter, so that a case mix-up shows in the promotion rows alone.
TEST_F(PlayTypedMove, FindsTheNamedMoveAndMakesIt) {
  const TypedCase cases[] = {
      {START_FEN, "e2e4", LETTERS_UPPERCASE, "e2e4"},
      {START_FEN, "e2e4", LETTERS_LOWERCASE, "e2e4"},
      {START_FEN, "e2e4x", LETTERS_UPPERCASE, "e2e4"},
      {START_FEN, "g1f3 e7e5", LETTERS_LOWERCASE, "g1f3"},
      // Only the two computed square numbers are compared: i2 is square 56.
      {"rnbqkbnr/pppppppp/8/8/8/8/1PPPPPPP/RNBQKBNR w KQkq - 0 1", "i2a3", LETTERS_UPPERCASE,
       "a1a3"},
      // A byte above 127 is a negative character: 0xf5 and '$' make e2.
      {START_FEN, "\xf5$e4", LETTERS_UPPERCASE, "e2e4"},
      {"4k3/8/8/8/8/8/8/4K2R w K - 0 1", "e1g1", LETTERS_UPPERCASE, "e1g1"},
      {"4k3/8/8/3pP3/8/8/8/4K3 w - d6 0 1", "e5d6", LETTERS_LOWERCASE, "e5d6"},
      {PAWN_ON_E7, "e7e8", LETTERS_UPPERCASE, "e7e8q"},
      {PAWN_ON_E7, "e7e8", LETTERS_LOWERCASE, "e7e8q"},
      {PAWN_ON_E7, "e7e8\n", LETTERS_LOWERCASE, "e7e8q"},
      {PAWN_ON_E7, "e7e8N", LETTERS_UPPERCASE, "e7e8n"},
      {PAWN_ON_E7, "e7e8B", LETTERS_UPPERCASE, "e7e8b"},
      {PAWN_ON_E7, "e7e8R", LETTERS_UPPERCASE, "e7e8r"},
      {PAWN_ON_E7, "e7e8Q", LETTERS_UPPERCASE, "e7e8q"},
      {PAWN_ON_E7, "e7e8n", LETTERS_UPPERCASE, "e7e8q"},
      {PAWN_ON_E7, "e7e8n", LETTERS_LOWERCASE, "e7e8n"},
      {PAWN_ON_E7, "e7e8b", LETTERS_LOWERCASE, "e7e8b"},
      {PAWN_ON_E7, "e7e8r", LETTERS_LOWERCASE, "e7e8r"},
      {PAWN_ON_E7, "e7e8N", LETTERS_LOWERCASE, "e7e8q"},
      {PAWN_ON_E7, "e7e8R", LETTERS_LOWERCASE, "e7e8q"},
      // The rook capture comes first in the list, then the step.
      {PAWN_ON_B7, "b7a8B", LETTERS_UPPERCASE, "b7a8b"},
      {PAWN_ON_B7, "b7b8r", LETTERS_LOWERCASE, "b7b8r"},
      {START_FEN, "e2e5", LETTERS_UPPERCASE, nullptr},
      {START_FEN, "e9e4", LETTERS_UPPERCASE, nullptr},
      {START_FEN, "e2e", LETTERS_UPPERCASE, nullptr},
      {START_FEN, "", LETTERS_LOWERCASE, nullptr},
      // The text ends at its NUL, whatever follows in the buffer.
      {START_FEN, "e2\0e4", LETTERS_UPPERCASE, nullptr},
      {START_FEN,
       "e2e\0"
       "4",
       LETTERS_LOWERCASE, nullptr},
      // In the list, but refused by playMove.
      {START_FEN, "e1g1", LETTERS_UPPERCASE, nullptr},
      {PINNED_BISHOP, "e2d3", LETTERS_UPPERCASE, nullptr},
      {PINNED_BISHOP, "e1f2", LETTERS_UPPERCASE, "e1f2"},
      {"4k3/8/8/8/8/8/3r4/4K3 w - - 0 1", "e1e2", LETTERS_LOWERCASE, nullptr},
  };
  for (const TypedCase& c : cases) {
    SCOPED_TRACE(std::string(c.fen) + " / " + c.text);
    loadPosition(c.fen);
    int made = playTypedMove(c.text, c.letterCase);
    if (c.made == nullptr) {
      EXPECT_EQ(made, 0);
      EXPECT_EQ(undoCount, 0);
    } else {
      ASSERT_EQ(made, 1);
      ASSERT_EQ(undoCount, 1);
      EXPECT_STREQ(formatMove(undoStack[0].move), c.made);
    }
  }
}

// A refused move leaves the board, the game state and the root list alone,
// so that the next text is matched against the same list.
TEST_F(PlayTypedMove, RefusalLeavesPositionAndListUnchanged) {
  loadPosition(PINNED_BISHOP);
  const PositionSnapshot before = takeSnapshot();
  const std::vector<std::string> list = rootList();

  EXPECT_EQ(playTypedMove("e2d3", LETTERS_UPPERCASE), 0);

  EXPECT_TRUE(takeSnapshot() == before);
  EXPECT_EQ(rootList(), list);
  EXPECT_EQ(playTypedMove("e1d1", LETTERS_UPPERCASE), 1);
}

}  // namespace

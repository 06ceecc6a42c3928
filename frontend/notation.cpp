#include "frontend/notation.h"

#include "board/makemove.h"
#include "board/position.h"

namespace {

// Which of the four consecutive promotion entries, knight first, the letter
// after the squares picks; anything but the loop's own N, B or R is a queen.
int promotionOffset(signed char letter, int letterCase) {
  const char* letters = letterCase == LETTERS_UPPERCASE ? "NBR" : "nbr";
  for (int offset = 0; offset < 3; ++offset) {
    if (letter == letters[offset]) return offset;
  }
  return 3;
}

}  // namespace

int playTypedMove(const char* text, int letterCase) {
  // The text ends at its first NUL, and a text too short to name two squares
  // names no move, whatever lies in the buffer behind it.
  signed char c[5] = {0, 0, 0, 0, 0};
  int length = 0;
  for (; length < 5 && text[length] != '\0'; ++length)
    c[length] = static_cast<signed char>(text[length]);
  if (length < 4) return 0;

  // Neither character of a square is checked on its own, so "i2" lands on a1
  // like "a1" does; a text that names no square simply matches no move.
  int from = squareOfText(c[0], c[1]);
  int to = squareOfText(c[2], c[3]);
  for (int i = 0; i < plyMoveStart[1]; ++i) {
    Move move = moveStack[i].move;
    if (moveFrom(move) != from || moveTo(move) != to) continue;
    if (moveFlags(move) & MOVE_PROMOTION)
      move = moveStack[i + promotionOffset(c[4], letterCase)].move;
    return playMove(move);
  }
  return 0;
}

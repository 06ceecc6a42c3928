#include "frontend/notation.h"

#include "board/makemove.h"
#include "board/position.h"

namespace {

// Room for the longest move text, a promotion such as "e7e8q", and its NUL.
char moveText[6];

char fileLetter(int square) { return static_cast<char>('a' + square % 8); }
char rankDigit(int square) { return static_cast<char>('0' + 8 - square / 8); }

char promotionLetter(int piece) {
  switch (piece) {
    case KNIGHT:
      return 'n';
    case BISHOP:
      return 'b';
    case ROOK:
      return 'r';
    default:
      return 'q';
  }
}

// Which of the four consecutive promotion entries, knight first, the letter
// after the squares picks; anything but the loop's own N, B or R is a queen.
int promotionOffset(signed char letter, int letterCase) {
  const char* letters = letterCase == LETTERS_UPPERCASE ? "NBR" : "nbr";
  for (int offset = 0; offset < 3; ++offset) {
    if (letter == letters[offset]) return offset;
  }
  return 3;
}

// The square number that a file character and a rank character stand for.
// Neither is checked on its own, so "i2" lands on a1 like "a1" does; a text
// that names no square simply matches no move.
int typedSquare(signed char file, signed char rank) {
  return (file - 'a') + 8 * (8 - (rank - '0'));
}

}  // namespace

const char* formatMove(Move move) {
  int from = moveFrom(move);
  int to = moveTo(move);
  moveText[0] = fileLetter(from);
  moveText[1] = rankDigit(from);
  moveText[2] = fileLetter(to);
  moveText[3] = rankDigit(to);
  // The flag alone decides: a promotion byte on any other move is not written.
  if (moveFlags(move) & MOVE_PROMOTION) {
    moveText[4] = promotionLetter(movePromotion(move));
    moveText[5] = '\0';
  } else {
    moveText[4] = '\0';
  }
  return moveText;
}

int playTypedMove(const char* text, int letterCase) {
  // The text ends at its first NUL, and a text too short to name two squares
  // names no move, whatever lies in the buffer behind it.
  signed char c[5] = {0, 0, 0, 0, 0};
  int length = 0;
  for (; length < 5 && text[length] != '\0'; ++length)
    c[length] = static_cast<signed char>(text[length]);
  if (length < 4) return 0;

  int from = typedSquare(c[0], c[1]);
  int to = typedSquare(c[2], c[3]);
  for (int i = 0; i < plyMoveStart[1]; ++i) {
    Move move = moveStack[i].move;
    if (moveFrom(move) != from || moveTo(move) != to) continue;
    if (moveFlags(move) & MOVE_PROMOTION)
      move = moveStack[i + promotionOffset(c[4], letterCase)].move;
    return playMove(move);
  }
  return 0;
}

#include "board/move.h"

#include "board/types.h"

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

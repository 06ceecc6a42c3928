#include "board/attacks.h"

#include "board/position.h"

int isSquareAttacked(int square, int bySide) {
  for (int i = 0; i < 64; ++i) {
    if (squareColor[i] != bySide) continue;
    const int piece = squarePiece[i];
    if (piece == PAWN) {
      const int column = i & 7;
      if (bySide == WHITE) {
        if (column != 0 && i - 9 == square) return 1;
        if (column != 7 && i - 7 == square) return 1;
      } else {
        if (column != 0 && i + 7 == square) return 1;
        if (column != 7 && i + 9 == square) return 1;
      }
      continue;
    }
    for (int d = 0; d < directionCount[piece]; ++d) {
      const int step = directionOffset[piece][d];
      int t = mailbox120[mailboxIndex[i] + step];
      while (t != -1) {
        if (t == square) return 1;
        if (squareColor[t] != EMPTY || !pieceSlides[piece]) break;
        t = mailbox120[mailboxIndex[t] + step];
      }
    }
  }
  return 0;
}

int isInCheck(int side) {
  for (int k = 0; k < 64; ++k)
    if (squarePiece[k] == KING && squareColor[k] == side) return isSquareAttacked(k, side ^ 1);
  return 1;
}

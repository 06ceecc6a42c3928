#include "frontend/gameend.h"

#include <cstdio>

#include "board/attacks.h"
#include "board/makemove.h"
#include "board/position.h"
#include "board/repetition.h"

namespace {

// The root list is pseudo-legal, so a legal move is one that playMove accepts;
// the first one found is taken back at once.
bool hasLegalMove() {
  for (int i = 0; i < plyMoveStart[1]; ++i) {
    if (playMove(moveStack[i].move)) {
      undoMove();
      return true;
    }
  }
  return false;
}

}  // namespace

// Prints the result line of a finished or drawn game. Mate and stalemate come
// first, since a side without a move has no draw to claim; the repetition line
// stands for exactly the fourth occurrence of a position.
void reportGameEnd() {
  if (!hasLegalMove()) {
    if (!isInCheck(sideToMove)) {
      std::fputs("1/2-1/2 {Stalemate}\n", stdout);
    } else if (sideToMove == WHITE) {
      std::fputs("0-1 {Black mates}\n", stdout);
    } else {
      std::fputs("1-0 {White mates}\n", stdout);
    }
    return;
  }
  if (countRepetitions() == 3) {
    std::fputs("1/2-1/2 {Draw by repetition}\n", stdout);
  } else if (fiftyCount >= FIFTY_MOVE_PLIES) {
    std::fputs("1/2-1/2 {Draw by fifty move rule}\n", stdout);
  }
}

/*
 * Each query regenerates ply searchPly's slice of moveStack, then tries moves from it on the
 * board; every trial restores searchPly, so the loop bounds stay valid.
 */
#include "board/legal.h"

#include <cstring>

#include "board/makemove.h"
#include "board/movegen.h"
#include "board/position.h"

namespace {

// Tries one listed move and takes it back at once: 1 when playMove accepts it.
int isLegal(Move move) {
  // On refusal playMove leaves the position as it was, so undoing here would take back an earlier
  // move.
  if (!playMove(move)) return 0;
  undoMove();
  return 1;
}

}  // namespace

int legalMoves(Move* moves) {
  generateMoves();
  int count = 0;
  for (int i = plyMoveStart[searchPly]; i < plyMoveStart[searchPly + 1]; ++i)
    if (isLegal(moveStack[i].move) && count < MAX_LEGAL_MOVES) moves[count++] = moveStack[i].move;
  return count;
}

bool hasLegalMove() {
  generateMoves();
  for (int i = plyMoveStart[searchPly]; i < plyMoveStart[searchPly + 1]; ++i)
    if (isLegal(moveStack[i].move)) return true;
  return false;
}

Move findMove(const char* text) {
  generateMoves();
  for (int i = plyMoveStart[searchPly]; i < plyMoveStart[searchPly + 1]; ++i) {
    const Move move = moveStack[i].move;
    // The text is compared first, so only a matching move is played.
    if (std::strcmp(formatMove(move), text) == 0) return isLegal(move) ? move : 0;
  }
  return 0;
}

#include "board/perft.h"

#include "board/makemove.h"
#include "board/movegen.h"
#include "board/position.h"

std::uint64_t perft(int depth) {
  if (depth == 0) return 1;
  generateMoves();
  std::uint64_t leaves = 0;
  const int end = plyMoveStart[searchPly + 1];
  for (int i = plyMoveStart[searchPly]; i < end; ++i) {
    if (!playMove(moveStack[i].move)) continue;
    // A legal move at depth 1 is a leaf: no need to generate below it.
    leaves += depth == 1 ? 1 : perft(depth - 1);
    undoMove();
  }
  return leaves;
}

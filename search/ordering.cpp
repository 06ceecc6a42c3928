#include "search/ordering.h"

#include <cstdint>

#include "board/position.h"
#include "search/alphabeta.h"

int followingPv;

namespace {

// Large enough to lift the stored move above every capture and promotion.
constexpr int PV_BONUS = 10000000;

}  // namespace

// Only the first entry whose whole word matches is lifted; the same squares
// with another promotion or other flags are a different move. The bonus
// saturates, since a grown history count plus the bonus may not fit.
void boostPvMove() {
  followingPv = 0;
  const Move target = pvList[0][searchPly];
  const int end = plyMoveStart[searchPly + 1];
  for (int i = plyMoveStart[searchPly]; i < end; ++i) {
    if (moveStack[i].move != target) continue;
    followingPv = 1;
    const int score = moveStack[i].score;
    moveStack[i].score = score > INT32_MAX - PV_BONUS ? INT32_MAX : score + PV_BONUS;
    return;
  }
}

// One selection pass instead of a sort: a node that cuts off early pays only
// for the moves it tried. The best starts at -1 and must be beaten strictly, so
// ties go to the lowest position and a negative score is never brought forward.
void selectNextMove(int index) {
  const int end = plyMoveStart[searchPly + 1];
  int bestScore = -1;
  int bestIndex = index;
  // Unrolled, the loop's own count and test are paid once per four entries.
#pragma GCC unroll 4
  for (int j = index; j < end; ++j) {
    if (moveStack[j].score > bestScore) {
      bestScore = moveStack[j].score;
      bestIndex = j;
    }
  }
  const MoveEntry chosen = moveStack[bestIndex];
  moveStack[bestIndex] = moveStack[index];
  moveStack[index] = chosen;
}

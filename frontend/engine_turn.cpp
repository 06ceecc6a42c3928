#include "frontend/engine_turn.h"

#include "board/makemove.h"
#include "board/movegen.h"
#include "board/position.h"
#include "search/alphabeta.h"
#include "search/clock.h"
#include "search/driver.h"
#include "search/level.h"
#include "search/multipv.h"

namespace {

// The first root move, in generation order, that playMove accepts, or 0.
Move firstLegalRootMove() {
  for (int i = 0; i < plyMoveStart[1]; ++i) {
    Move move = moveStack[i].move;
    if (isSearchedRootMove(move) && playMove(move)) {
      undoMove();
      searchPly = 0;
      return move;
    }
  }
  return 0;
}

}  // namespace

bool gameRecordHasRoom() { return undoCount <= UNDO_STACK_SIZE - 2; }

SearchLimits playLimits;

Move thinkOfMove(const SearchLimits& limits, const SearchReporter* reporter) {
  if (levelLimited != 0)
    findLevelMove(limits, reporter);
  else
    findBestMove(limits, reporter);
  if (pvList[0][0] != 0 && gameRecordHasRoom()) return pvList[0][0];
  generateRootMoves();
  if (searchAborted == 1 && gameRecordHasRoom()) return firstLegalRootMove();
  return 0;
}

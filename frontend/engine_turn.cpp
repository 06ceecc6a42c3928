#include "frontend/engine_turn.h"

#include "board/legal.h"
#include "board/movegen.h"
#include "board/position.h"
#include "search/alphabeta.h"
#include "search/clock.h"
#include "search/driver.h"
#include "search/level.h"

namespace {

// The first root move, in generation order, that playMove accepts, or 0.
Move firstLegalRootMove() {
  Move moves[MAX_LEGAL_MOVES];
  return legalMoves(moves) > 0 ? moves[0] : 0;
}

}  // namespace

bool gameRecordHasRoom() { return undoCount <= UNDO_STACK_SIZE - 2; }

Move thinkOfMove(const SearchReporter* reporter) {
  if (levelLimited != 0)
    findLevelMove(reporter);
  else
    findBestMove(reporter);
  if (pvList[0][0] != 0 && gameRecordHasRoom()) return pvList[0][0];
  generateRootMoves();
  if (searchAborted == 1 && gameRecordHasRoom()) return firstLegalRootMove();
  return 0;
}

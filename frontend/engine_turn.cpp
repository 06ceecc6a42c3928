#include "frontend/engine_turn.h"

#include "board/legal.h"
#include "board/movegen.h"
#include "board/position.h"
#include "search/alphabeta.h"
#include "search/clock.h"
#include "search/driver.h"
#include "search/level.h"
#include "search/multipv.h"

namespace {

// The first root move, in generation order, that playMove accepts and the
// think may play (all of them unless "searchmoves" named some), or 0.
Move firstLegalRootMove() {
  Move moves[MAX_LEGAL_MOVES];
  const int count = legalMoves(moves);
  for (int i = 0; i < count; ++i)
    if (isSearchedRootMove(moves[i])) return moves[i];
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

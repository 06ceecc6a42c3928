/*
 * Replays the undo records backwards as square numbers only, leaving the board untouched.
 */
#include "board/repetition.h"

#include "board/position.h"

int countRepetitions() {
  if (fiftyCount <= 3) return 0;
  int counters[64] = {};
  int tally = 0;
  int result = 0;
  // With undoCount 10 and fiftyCount 4, the walk covers records 9 down to 5.
  int lowest = undoCount - fiftyCount - 1;
  if (lowest < 0) lowest = 0;
  for (int i = undoCount - 1; i >= lowest; --i) {
    const Move move = undoStack[i].move;
    const int from = moveFrom(move);
    const int to = moveTo(move);
    tally += ++counters[from] == 0 ? -1 : 1;
    tally += --counters[to] == 0 ? -1 : 1;
    if (tally == 0) ++result;
  }
  return result;
}

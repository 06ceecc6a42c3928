#include "board/repetition.h"

#include "board/position.h"

namespace {

// The walk; with StopAtCastling it ends at a castling, whose move word names
// the king's and the rook's squares though both pieces moved, and behind
// which no position can come back, as its rights are gone.
template <bool StopAtCastling>
int countRepetitionsOf() {
  int counters[64] = {};
  int tally = 0;
  int result = 0;
  int lowest = undoCount - fiftyCount - 1;
  if (lowest < 0) lowest = 0;
  for (int i = undoCount - 1; i >= lowest; --i) {
    const Move move = undoStack[i].move;
    if (StopAtCastling && (moveFlags(move) & MOVE_CASTLE)) break;
    const int from = moveFrom(move);
    const int to = moveTo(move);
    tally += ++counters[from] == 0 ? -1 : 1;
    tally += --counters[to] == 0 ? -1 : 1;
    if (tally == 0) ++result;
  }
  return result;
}

}  // namespace

int countRepetitions() {
  if (fiftyCount <= 3) return 0;
  return chess960 ? countRepetitionsOf<true>() : countRepetitionsOf<false>();
}

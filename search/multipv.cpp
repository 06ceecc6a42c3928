#include "search/multipv.h"

#include <algorithm>
#include <cstdint>
#include <cstring>

#include "board/attacks.h"
#include "board/makemove.h"
#include "board/movegen.h"
#include "eval/evaluate.h"
#include "search/alphabeta.h"
#include "search/clock.h"
#include "search/ordering.h"

PvLine pvLines[MAX_ROOT_MOVES];
int pvLineCount;

namespace {

// The lines of the iteration under way; they replace pvLines once it is done.
PvLine freshLines[MAX_ROOT_MOVES];
int freshCount;

// The root searches the whole range of scores, as the one-line search does.
constexpr int ROOT_WINDOW = MATE_SCORE;
// Returned by searchRootExcept when no root move was left to search.
constexpr int NO_ROOT_MOVE = -MATE_SCORE - 1;

bool isShownAlready(Move move) {
  for (int k = 0; k < freshCount; ++k) {
    if (freshLines[k].moves[0] == move) return true;
  }
  return false;
}

// The root node as alphaBeta searches it, less the moves already shown and
// those the limits leave out. Row 0 of pvList is written only when a root
// move raises alpha, so that a time-out leaves the best move found so far.
int searchRootExcept(int depth) {
  ++nodeCount;
  if ((nodeCount & 1023) == 0) checkClock();
  pvLength[0] = 0;
  if (isInCheck(sideToMove) != 0) ++depth;
  generateMoves();
  if (followingPv != 0) boostPvMove();
  int alpha = -ROOT_WINDOW;
  int searched = 0;
  for (int i = plyMoveStart[0]; i < plyMoveStart[1]; ++i) {
    selectNextMove(i);
    const Move move = moveStack[i].move;
    if (!isSearchedRootMove(move) || isShownAlready(move) || playMove(move) == 0) continue;
    searched = 1;
    const int score = -alphaBeta(-ROOT_WINDOW, -alpha, depth - 1);
    undoMove();
    if (score <= alpha) continue;
    alpha = score;
    pvList[0][0] = move;
    for (int j = 1; j < pvLength[1]; ++j) pvList[0][j] = pvList[1][j];
    pvLength[0] = pvLength[1];
    rootScore = score;
  }
  if (searched == 0) return NO_ROOT_MOVE;
  return fiftyCount >= FIFTY_MOVE_PLIES ? 0 : alpha;
}

// Row 0 of pvList becomes the line, so that the next search walks it first.
void followLine(const PvLine& line) {
  std::memcpy(pvList[0], line.moves, sizeof line.moves);
  pvLength[0] = line.length;
}

}  // namespace

bool isSearchedRootMove(Move move) {
  const int count = thinkLimits.searchMoveCount;
  if (count == 0) return true;
  return std::find(thinkLimits.searchMoves, thinkLimits.searchMoves + count, move) !=
         thinkLimits.searchMoves + count;
}

void clearPvLines() {
  pvLineCount = 0;
  freshCount = 0;
}

int searchLines(int depth, const SearchReporter* reporter) {
  const int wanted = std::clamp(thinkLimits.multiPv, 1, MAX_ROOT_MOVES);
  freshCount = 0;
  while (freshCount < wanted) {
    // Each line walks its own line of the last iteration first.
    if (freshCount < pvLineCount) followLine(pvLines[freshCount]);
    followingPv = freshCount < pvLineCount ? 1 : 0;
    const int score = searchRootExcept(depth);
    if (score == NO_ROOT_MOVE) break;
    PvLine& line = freshLines[freshCount++];
    line.score = score;
    line.length = pvLength[0];
    std::memcpy(line.moves, pvList[0], sizeof line.moves);
  }
  std::memcpy(pvLines, freshLines, sizeof pvLines[0] * freshCount);
  pvLineCount = freshCount;
  if (pvLineCount == 0) {
    pvLength[0] = 0;
    pvList[0][0] = 0;
    return 0;
  }
  followLine(pvLines[0]);
  if (reporter != nullptr && reporter->iterationCompleted != nullptr) {
    for (int k = 0; k < pvLineCount; ++k) {
      const IterationReport report{depth,     pvLines[k].score, thinkElapsedMillis(),
                                   nodeCount, pvLines[k].moves, pvLines[k].length,
                                   0,         thinkSelDepth(),  k + 1};
      reporter->iterationCompleted(report);
    }
  }
  return pvLines[0].score;
}

// The first line of the interrupted iteration, when it was done, is the best
// known, whatever a later line's search left in row 0; while the first line
// was still being searched, row 0 holds its best so far.
void finishInterruptedLines() {
  if (freshCount == 0) return;
  followLine(freshLines[0]);
  rootScore = freshLines[0].score;
}

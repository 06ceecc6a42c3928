#include "search/driver.h"

#include <algorithm>
#include <cstring>

#include "board/legal.h"
#include "board/makemove.h"
#include "board/movegen.h"
#include "board/position.h"
#include "search/alphabeta.h"
#include "search/clock.h"
#include "search/limits.h"
#include "search/multipv.h"
#include "search/ordering.h"

namespace {

// The root searches the whole range of scores: no score lies beyond a mate.
constexpr int ROOT_WINDOW = MATE_SCORE;

// The iteration under way, and the move the last reported one began with.
int iterationDepth;
Move reportedMove;

// What the think reports to, and the progress reports' schedule.
const SearchReporter* thinkReporter;
int nextProgressTime;

// The legal root moves, in generation order, and the undo records in use at
// the root: the progress report reads the root move under search from the
// first record above them. Filled only when progress is reported.
Move legalRootMoves[MAX_ROOT_MOVES];
int legalRootCount;
int rootUndoCount;

// Nothing learnt in one think may carry into the next.
void clearSearchTables() {
  std::memset(pvList, 0, sizeof pvList);
  std::memset(historyScore, 0, sizeof historyScore);
  nodeCount = 0;
  clearPvLines();
}

// The next progress report comes a whole interval after the last report.
void reportMade() { nextProgressTime = clockSum(currentMillis(), PROGRESS_INTERVAL_MS); }

// Hands a completed iteration to the reporter; the clock is read only when
// someone is listening.
void reportIteration(const SearchReporter* reporter, int depth, int score) {
  if (reporter == nullptr || reporter->iterationCompleted == nullptr) return;
  const IterationReport report{depth,       score, thinkElapsedMillis(), nodeCount, pvList[0],
                               pvLength[0], 0,     thinkSelDepth(),      1};
  reporter->iterationCompleted(report);
  reportedMove = pvLength[0] > 0 ? pvList[0][0] : 0;
  reportMade();
}

// An iteration cut short leaves the best move it has found so far in
// pvList[0][0]; when that is not the move last shown, the interface would
// otherwise show one move and see another played.
void reportInterruption(const SearchReporter* reporter) {
  if (reporter == nullptr || reporter->iterationInterrupted == nullptr) return;
  if (pvList[0][0] == 0 || pvList[0][0] == reportedMove) return;
  const IterationReport report{
      iterationDepth, rootScore, thinkElapsedMillis(), nodeCount, pvList[0],
      pvLength[0],    1,         thinkSelDepth(),      1};
  reporter->iterationInterrupted(report);
}

// Called from the clock poll when progress is due.
void reportProgress(int now) {
  if (clockDifference(now, nextProgressTime) < 0) return;
  ProgressReport report{iterationDepth, thinkSelDepth(), thinkElapsedMillis(), nodeCount, 0, 0};
  if (undoCount > rootUndoCount) {
    report.currentMove = undoStack[rootUndoCount].move;
    // The moves tried before it stand before it in the root list.
    for (int i = plyMoveStart[0]; i < plyMoveStart[1]; ++i) {
      const Move move = moveStack[i].move;
      if (std::find(legalRootMoves, legalRootMoves + legalRootCount, move) !=
              legalRootMoves + legalRootCount &&
          isSearchedRootMove(move))
        ++report.currentMoveNumber;
      if (move == report.currentMove) break;
    }
  }
  thinkReporter->progress(report);
  reportMade();
}

void findLegalRootMoves() { legalRootCount = legalMoves(legalRootMoves); }

// Progress reports ride on the clock poll only when someone shows them.
void prepareProgress(const SearchReporter* reporter) {
  thinkReporter = reporter;
  progressHook = nullptr;
  if (reporter == nullptr || reporter->progress == nullptr) return;
  rootUndoCount = undoCount;
  findLegalRootMoves();
  reportMade();
  progressHook = reportProgress;
}

// One iteration: the plain search, or the lines of search/multipv.h when more
// than the best line or only some root moves are asked for.
int searchIteration(const SearchReporter* reporter, int depth) {
  if (thinkLimits.multiPv <= 1 && thinkLimits.searchMoveCount == 0) {
    const int score = alphaBeta(-ROOT_WINDOW, ROOT_WINDOW, depth);
    reportIteration(reporter, depth, score);
    return score;
  }
  const int score = searchLines(depth, reporter);
  reportedMove = pvLength[0] > 0 ? pvList[0][0] : 0;
  if (reporter != nullptr) reportMade();
  return score;
}

// The iterations of one think; may be left at any node by SearchTimeout.
void deepen(const SearchReporter* reporter) {
  startThinkClock();

  searchPly = 0;
  clearSearchTables();

  reportedMove = 0;
  if (reporter != nullptr && reporter->thinkStarted != nullptr) reporter->thinkStarted();

  // Counting up only while below the limit keeps a limit of INT32_MAX defined.
  int depth = 0;
  while (depth < thinkLimits.depth) {
    ++depth;
    iterationDepth = depth;
    iterationUnderWay = depth;
    followingPv = 1;
    std::memset(pvLength, 0, sizeof pvLength);
    const int score = searchIteration(reporter, depth);
    // A mate found is the nearest one: deeper iterations cannot improve it.
    if (score > MATE_FOUND || score < -MATE_FOUND) return;
    // The clock is read here only when the soft limit can bind.
    if (thinkLimits.softTimeMs < thinkLimits.timeMs &&
        clockDifference(currentMillis(), startTime) >= thinkLimits.softTimeMs)
      return;
    // A released ponder is seen here too, should no poll have come since.
    if (thinkLimits.ponder != 0 && ponderReleased.load(std::memory_order_relaxed) != 0)
      applyPonderRelease(currentMillis());
  }
}

}  // namespace

int thinkElapsedMillis() { return clockDifference(currentMillis(), startTime); }

// The per-ply lengths are cleared as each iteration begins, and every node
// entered writes its own ply's, so the deepest one written is the deepest ply
// reached.
int thinkSelDepth() {
  for (int ply = MAX_PLY - 1; ply > 0; --ply) {
    if (pvLength[ply] != 0) return ply;
  }
  return 0;
}

// The one place a time-out lands: the abandoned line is taken back move by
// move, so the think always leaves the position as it found it, with the best
// move found so far in pvList[0][0].
void findBestMove(const SearchLimits& limits, const SearchReporter* reporter) {
  beginThinkLimits(limits);
  searchAborted = 0;
  prepareProgress(reporter);
  try {
    deepen(reporter);
  } catch (const SearchTimeout&) {
    while (searchPly != 0) undoMove();
    if (thinkLimits.multiPv > 1 || thinkLimits.searchMoveCount > 0) finishInterruptedLines();
    reportInterruption(reporter);
  }
  progressHook = nullptr;
}

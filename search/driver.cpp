#include "search/driver.h"

#include <cstring>

#include "board/makemove.h"
#include "board/movegen.h"
#include "board/position.h"
#include "search/alphabeta.h"
#include "search/clock.h"
#include "search/limits.h"
#include "search/ordering.h"

namespace {

// The root searches the whole range of scores: no score lies beyond a mate.
constexpr int ROOT_WINDOW = MATE_SCORE;

// The iteration under way, and the move the last reported one began with.
int iterationDepth;
Move reportedMove;

// Nothing learnt in one think may carry into the next.
void clearSearchTables() {
  std::memset(pvList, 0, sizeof pvList);
  std::memset(historyScore, 0, sizeof historyScore);
  nodeCount = 0;
}

// Hands a completed iteration to the reporter; the clock is read only when
// someone is listening.
void reportIteration(const SearchReporter* reporter, int depth, int score) {
  if (reporter == nullptr || reporter->iterationCompleted == nullptr) return;
  const IterationReport report{depth,     score,     clockDifference(currentMillis(), startTime),
                               nodeCount, pvList[0], pvLength[0],
                               0};
  reporter->iterationCompleted(report);
  reportedMove = pvLength[0] > 0 ? pvList[0][0] : 0;
}

// An iteration cut short leaves the best move it has found so far in
// pvList[0][0]; when that is not the move last shown, the interface would
// otherwise show one move and see another played.
void reportInterruption(const SearchReporter* reporter) {
  if (reporter == nullptr || reporter->iterationInterrupted == nullptr) return;
  if (pvList[0][0] == 0 || pvList[0][0] == reportedMove) return;
  const IterationReport report{
      iterationDepth, rootScore, clockDifference(currentMillis(), startTime), nodeCount, pvList[0],
      pvLength[0],    1};
  reporter->iterationInterrupted(report);
}

// The iterations of one think; may be left at any node by SearchTimeout.
void deepen(const SearchReporter* reporter) {
  startClock(timeLimit);

  searchPly = 0;
  clearSearchTables();

  reportedMove = 0;
  if (reporter != nullptr && reporter->thinkStarted != nullptr) reporter->thinkStarted();

  // Counting up only while below the limit keeps a limit of INT32_MAX defined.
  int depth = 0;
  while (depth < depthLimit) {
    ++depth;
    iterationDepth = depth;
    followingPv = 1;
    const int score = alphaBeta(-ROOT_WINDOW, ROOT_WINDOW, depth);
    reportIteration(reporter, depth, score);
    // A mate found is the nearest one: deeper iterations cannot improve it.
    if (score > MATE_FOUND || score < -MATE_FOUND) return;
    // The clock is read here only when the soft limit can bind.
    if (softTimeLimit < timeLimit && clockDifference(currentMillis(), startTime) >= softTimeLimit)
      return;
  }
}

}  // namespace

// The one place a time-out lands: the abandoned line is taken back move by
// move, so the think always leaves the position as it found it, with the best
// move found so far in pvList[0][0].
void findBestMove(const SearchReporter* reporter) {
  searchAborted = 0;
  try {
    deepen(reporter);
  } catch (const SearchTimeout&) {
    while (searchPly != 0) undoMove();
    reportInterruption(reporter);
  }
}

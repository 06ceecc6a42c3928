#include "search/driver.h"

#include <algorithm>
#include <cinttypes>
#include <cstdint>
#include <cstdio>
#include <cstring>

#include "board/makemove.h"
#include "board/movegen.h"
#include "board/position.h"
#include "frontend/notation.h"
#include "search/alphabeta.h"
#include "search/clock.h"
#include "search/ordering.h"

int timeLimit = 33554432;
int depthLimit = 6;

namespace {

constexpr int ROOT_WINDOW = 10000;

// A root score beyond this is a mate for one side; deeper iterations cannot
// find a nearer one.
constexpr int MATE_FOUND = 9000;

// Clock readings wrap modulo 2^32; summing and differencing in unsigned
// arithmetic keeps the deadline exact across the wrap and free of overflow.
int wrappingSum(int a, int b) {
  return static_cast<int>(static_cast<std::uint32_t>(a) + static_cast<std::uint32_t>(b));
}
int wrappingDifference(int later, int earlier) {
  return static_cast<int>(static_cast<std::uint32_t>(later) - static_cast<std::uint32_t>(earlier));
}

// Nothing learnt in one think may carry into the next.
void clearSearchTables() {
  std::memset(pvList, 0, sizeof pvList);
  std::memset(historyScore, 0, sizeof historyScore);
  nodeCount = 0;
}

// A side mated at ply p scores p - MATE_SCORE.
constexpr int MATE_SCORE = 10000;

// A UCI score: centipawns, or the distance to mate in moves, negative when
// the side to move is the one being mated ("mate 0" at a mated root).
void formatUciScore(char* text, std::size_t size, int score) {
  if (score > MATE_FOUND)
    std::snprintf(text, size, "mate %d", (MATE_SCORE - score + 1) / 2);
  else if (score < -MATE_FOUND)
    std::snprintf(text, size, "mate %d", -((MATE_SCORE + score) / 2));
  else
    std::snprintf(text, size, "cp %d", score);
}

// The UCI info line goes out in a single call: the UCI program's input thread
// may answer "isready" at any moment, and its line must not land inside this
// one. The buffer holds the longest line, with all 32 moves of a full pv.
void printUciLine(int depth, int score) {
  const int elapsed = wrappingDifference(currentMillis(), startTime);
  const std::int64_t nodesPerSecond = elapsed > 0 ? nodeCount * 1000 / elapsed : 0;
  char scoreText[32];
  formatUciScore(scoreText, sizeof scoreText, score);
  char line[512];
  int length = std::snprintf(line, sizeof line,
                             "info depth %d score %s time %d nodes %" PRId64 " nps %" PRId64, depth,
                             scoreText, elapsed, nodeCount, nodesPerSecond);
  // A mated or stalemated root has no line to show.
  if (pvLength[0] > 0) length += std::snprintf(line + length, sizeof line - length, " pv");
  for (int j = 0; j < pvLength[0]; ++j)
    length += std::snprintf(line + length, sizeof line - length, " %s", formatMove(pvList[0][j]));
  std::snprintf(line + length, sizeof line - length, "\n");
  std::fputs(line, stdout);
  std::fflush(stdout);
}

// The line of a completed iteration, flushed so that a peer waiting on it
// sees it at once.
void printThinkingLine(int outputMode, int depth, int score) {
  if (outputMode == OUTPUT_UCI) {
    printUciLine(depth, score);
    return;
  }
  if (outputMode == OUTPUT_CONSOLE) {
    std::printf("%3d  %9" PRId64 "  %5d ", depth, nodeCount, score);
  } else if (outputMode == OUTPUT_XBOARD) {
    const int centiseconds = wrappingDifference(currentMillis(), startTime) / 10;
    std::printf("%d %d %d %" PRId64, depth, score, centiseconds, nodeCount);
  } else {
    return;
  }
  for (int j = 0; j < pvLength[0]; ++j) std::printf(" %s", formatMove(pvList[0][j]));
  std::fputs("\n", stdout);
  std::fflush(stdout);
}

// The iterations of one think; may be left at any node by SearchTimeout.
void deepen(int outputMode) {
  // A limit of 0 or less must end the think at its first poll; clamping keeps
  // a limit near INT32_MIN from wrapping the deadline into the far future.
  startTime = currentMillis();
  stopTime = wrappingSum(startTime, std::max(timeLimit, 0));

  searchPly = 0;
  clearSearchTables();

  if (outputMode == OUTPUT_CONSOLE) std::fputs("depth      nodes  score  pvList\n", stdout);

  // Counting up only while below the limit keeps a limit of INT32_MAX defined.
  int depth = 0;
  while (depth < depthLimit) {
    ++depth;
    followingPv = 1;
    const int score = alphaBeta(-ROOT_WINDOW, ROOT_WINDOW, depth);
    printThinkingLine(outputMode, depth, score);
    if (score > MATE_FOUND || score < -MATE_FOUND) return;
  }
}

}  // namespace

// The one place a time-out lands: the abandoned line is taken back move by
// move, so the think always leaves the position as it found it, with the best
// move found so far in pvList[0][0].
void findBestMove(int outputMode) {
  searchAborted = 0;
  try {
    deepen(outputMode);
  } catch (const SearchTimeout&) {
    while (searchPly != 0) undoMove();
  }
}

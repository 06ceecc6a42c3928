// The state of a freshly started program: every table and field a caller may
// read, as the program has them before its first command. The unit tests
// start each case from it, and the fuzz targets each input, so that a
// finding replays alone exactly as the fuzzer ran it.
#pragma once

#include <cstdint>
#include <cstring>

#include "board/movegen.h"
#include "board/position.h"
#include "search/alphabeta.h"
#include "search/clock.h"
#include "search/level.h"
#include "search/limits.h"
#include "search/ordering.h"

// The limits a test's think runs within: each case starts from the default
// record and changes what it needs.
inline SearchLimits testLimits;

// The clock's deadline lies far ahead, so that a search called directly,
// without a think around it, is not cut short by an old deadline.
inline void resetEngineState() {
  std::memset(moveStack, 0, sizeof moveStack);
  std::memset(plyMoveStart, 0, sizeof plyMoveStart);
  std::memset(undoStack, 0, sizeof undoStack);
  setupStartPosition();
  std::memset(historyScore, 0, sizeof historyScore);
  std::memset(pvList, 0, sizeof pvList);
  std::memset(pvLength, 0, sizeof pvLength);
  nodeCount = 0;
  followingPv = 0;
  searchAborted = 0;
  testLimits = SearchLimits{};
  thinkLimits = SearchLimits{};
  thinkNodeCeiling = INT64_MAX;
  stopRequested = 0;
  ponderReleased = 0;
  progressHook = nullptr;
  // A UCI run may have left a playing level set, which every think after it
  // would play at.
  setPlayingLevel(0, 0);
  levelSeed = 0;
  millisSource = steadyMillis;
  startClock(3600000);
}

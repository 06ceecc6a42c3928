#include "search/engine_state.h"

#include <cstdint>
#include <cstring>

#include "board/movegen.h"
#include "board/position.h"
#include "search/alphabeta.h"
#include "search/clock.h"
#include "search/level.h"
#include "search/limits.h"
#include "search/ordering.h"

void resetEngineState() {
  std::memset(moveStack, 0, sizeof moveStack);
  std::memset(plyMoveStart, 0, sizeof plyMoveStart);
  std::memset(undoStack, 0, sizeof undoStack);
  chess960 = 0;
  setupStartPosition();
  std::memset(historyScore, 0, sizeof historyScore);
  std::memset(pvList, 0, sizeof pvList);
  std::memset(pvLength, 0, sizeof pvLength);
  nodeCount = 0;
  followingPv = 0;
  searchAborted = 0;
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

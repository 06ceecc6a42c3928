/*
 * Defines the state a think shares with its callers, and two builders that override the default
 * limits.
 */
#include "search/limits.h"

SearchLimits thinkLimits;
std::int64_t thinkNodeCeiling = INT64_MAX;
std::atomic<int> stopRequested{0};
std::atomic<int> ponderReleased{0};

SearchLimits moveTimeLimits(int millis) {
  SearchLimits limits;
  limits.timeMs = millis;
  // The default depth of 6 could end the think with time left.
  limits.depth = FULL_DEPTH;
  return limits;
}

SearchLimits depthLimits(int depth) {
  SearchLimits limits;
  limits.depth = depth;
  return limits;
}

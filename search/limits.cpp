/*
 * Keeps the limits in globals that persist until overwritten; the setters leave nodeLimit and
 * stopRequested untouched.
 */
#include "search/limits.h"

int timeLimit = NO_TIME_LIMIT;
int depthLimit = DEFAULT_DEPTH;
int softTimeLimit = NO_SOFT_LIMIT;
std::int64_t nodeLimit = INT64_MAX;
std::atomic<int> stopRequested{0};

void setMoveTime(int millis) {
  timeLimit = millis;
  depthLimit = FULL_DEPTH;
  // A soft limit left by an earlier think would otherwise still apply.
  softTimeLimit = NO_SOFT_LIMIT;
}

void setSearchDepth(int depth) {
  depthLimit = depth;
  timeLimit = NO_TIME_LIMIT;
  softTimeLimit = NO_SOFT_LIMIT;
}

void setSoftTimeLimit(int millis) { softTimeLimit = millis; }

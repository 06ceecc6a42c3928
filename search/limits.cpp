#include "search/limits.h"

int timeLimit = NO_TIME_LIMIT;
int depthLimit = DEFAULT_DEPTH;
std::int64_t nodeLimit = INT64_MAX;
std::atomic<int> stopRequested{0};

void setMoveTime(int millis) {
  timeLimit = millis;
  depthLimit = FULL_DEPTH;
}

void setSearchDepth(int depth) {
  depthLimit = depth;
  timeLimit = NO_TIME_LIMIT;
}

#include "search/limits.h"

int timeLimit = 33554432;
int depthLimit = 6;
std::int64_t nodeLimit = INT64_MAX;
std::atomic<int> stopRequested{0};

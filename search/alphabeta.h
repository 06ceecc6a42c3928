// The full-width alpha-beta search and the capture search, with the
// triangular principal-variation table they fill.
#pragma once

#include <cstdint>

#include "board/types.h"

extern Move pvList[32][32];
extern int pvLength[32];

// Nodes entered since the think began. 64 bits so that a long think never
// overflows; below 2^31 it counts exactly as a 32-bit counter would.
extern std::int64_t nodeCount;

int alphaBeta(int alpha, int beta, int depth);
int captureSearch(int alpha, int beta);

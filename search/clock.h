// The millisecond clock, the deadline of a think and the time-out that leaves
// a running search at once.
#pragma once

// Thrown by checkClock alone and caught by findBestMove alone.
struct SearchTimeout {};

extern int startTime;
extern int stopTime;
extern int searchAborted;

// Wall-clock milliseconds, wrapping modulo 2^32; only differences carry meaning.
int currentMillis();

// Returns while the deadline has not passed, no stop is requested and the
// node budget is not spent; otherwise sets searchAborted and
// throws SearchTimeout.
void checkClock();

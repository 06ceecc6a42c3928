// The millisecond clock, the deadline of a think and the time-out that leaves
// a running search at once.
#pragma once

#include <atomic>
#include <cstdint>

// Thrown by checkClock alone and caught by findBestMove alone.
struct SearchTimeout {};

extern int startTime;
extern int stopTime;
extern int searchAborted;

// Set from another thread by a front end that must be able to stop a think
// (the UCI program's input reader); the quorvex program never sets it.
extern std::atomic<int> stopRequested;

// Node budget of a think, for tools and harnesses; unlimited by default.
extern std::int64_t nodeLimit;

// Wall-clock milliseconds, wrapping modulo 2^32; only differences carry meaning.
int currentMillis();

// Returns while the deadline has not passed; otherwise sets searchAborted and
// throws SearchTimeout.
void checkClock();

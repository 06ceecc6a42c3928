// The millisecond clock, the deadline of a think and the time-out that leaves
// a running search at once.
#pragma once

#include "search/limits.h"

// Thrown by checkClock alone and caught by findBestMove alone.
struct SearchTimeout {};

extern int startTime;
extern int stopTime;
extern int searchAborted;

// Milliseconds of a monotonic clock, wrapping modulo 2^32; only differences
// carry meaning. A think is timed by a clock that no change of the system time
// can step, so that a deadline neither recedes nor jumps closer.
int currentMillis();

// Where currentMillis reads: the steady clock, or a clock a test steps by hand.
// Nothing but the tests sets it.
extern int (*millisSource)();
int steadyMillis();

// Readings wrap every 49.7 days, so they are compared only by their
// difference, and a deadline is a reading plus a span, both taken modulo
// 2^32; unsigned arithmetic keeps that free of signed overflow.
int clockDifference(int later, int earlier);
int clockSum(int reading, int millis);

// Starts the clock of a think: startTime now, stopTime millis later. A limit
// of 0 or less ends the think at its first poll.
void startClock(int millis);

// Returns while the deadline has not passed, no stop is requested and the
// node budget is not spent; otherwise sets searchAborted and
// throws SearchTimeout. A released ponder takes on its limits here, and the
// progress hook, when set, is called with the reading.
void checkClock();

// Set by the driver for a think whose reporter shows progress; null otherwise.
extern void (*progressHook)(int now);

// The running think's limits (thinkLimits) from the caller's record: a mate
// distance becomes its depth (SearchLimits::mateMoves), and a pondering think holds every limit
// open until it is released.
void beginThinkLimits(const SearchLimits& limits);
// startClock with the running think's time limit.
void startThinkClock();
// The pondering think takes on its limits, counted from now; nothing when it
// is not pondering. A depth limit the think has already passed
// (iterationUnderWay, set by the driver) ends it at once.
void applyPonderRelease(int now);
extern int iterationUnderWay;

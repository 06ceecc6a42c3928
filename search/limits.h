// The limits of one think, set by whoever starts it (a front end, a tool, a
// test harness) and read by the driver and the clock poll. None of them
// belongs to a protocol: any caller may bound a think by time, depth, nodes
// or a request to stop.
#pragma once

#include <atomic>
#include <cstdint>

extern int timeLimit;   // milliseconds allowed for one think
extern int depthLimit;  // depth of the last iteration

// The node budget of a think: it ends at the first clock poll at or past this
// many nodes. Unlimited unless the caller sets it.
extern std::int64_t nodeLimit;

// A request to end the running think at its next clock poll. It may be set
// from another thread (an input reader that hears "stop" while the engine
// thinks); the caller clears it before a think it wants to run.
extern std::atomic<int> stopRequested;

// The limits of one think, set by whoever starts it (a front end, a tool, a
// test harness) and read by the driver and the clock poll. None of them
// belongs to a protocol: any caller may bound a think by time, depth, nodes
// or a request to stop.
#pragma once

#include <atomic>
#include <cstdint>

#include "board/position.h"

// 2^25 ms, about nine hours: in practice no limit, so the depth limit binds.
inline constexpr int NO_TIME_LIMIT = 33554432;
// The iterations of a think when nothing else is asked for.
inline constexpr int DEFAULT_DEPTH = 6;
// The depth limit of a think bounded by time: the search's per-ply tables
// hold MAX_PLY plies, so no iteration could go deeper.
inline constexpr int FULL_DEPTH = MAX_PLY;

extern int timeLimit;   // milliseconds allowed for one think
extern int depthLimit;  // depth of the last iteration

// Milliseconds after which no new iteration is begun: one begun late would
// mostly be cut off by timeLimit, its time spent for nothing. It binds only
// while below timeLimit, so at NO_SOFT_LIMIT, where setMoveTime and
// setSearchDepth leave it, a think runs exactly as without it.
inline constexpr int NO_SOFT_LIMIT = 2147483647;
extern int softTimeLimit;

// The node budget of a think: it ends at the first clock poll at or past this
// many nodes. Unlimited unless the caller sets it.
extern std::int64_t nodeLimit;

// A request to end the running think at its next clock poll. It may be set
// from another thread (an input reader that hears "stop" while the engine
// thinks); the caller clears it before a think it wants to run.
extern std::atomic<int> stopRequested;

// The two ways a player bounds a think, each setting the pair of limits: a
// time per move lets the iterations run as deep as the tables allow, and a
// depth lifts the time limit.
void setMoveTime(int millis);
void setSearchDepth(int depth);
// Sets softTimeLimit for the next think; call after the two above.
void setSoftTimeLimit(int millis);

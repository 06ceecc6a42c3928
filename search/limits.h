// The limits of one think as one record, set whole by whoever starts it (a
// front end, a tool, a test harness) and handed to the think, which keeps its
// own copy while it runs. None of them belongs to a protocol: any caller may
// bound a think by time, depth, nodes, a mate distance or a request to stop,
// and narrow the root moves it considers.
#pragma once

#include <atomic>
#include <cstdint>

#include "board/legal.h"
#include "board/position.h"
#include "board/types.h"

// 2^25 ms, about nine hours: in practice no limit, so the depth limit binds.
inline constexpr int NO_TIME_LIMIT = 33554432;
// The iterations of a think when nothing else is asked for.
inline constexpr int DEFAULT_DEPTH = 6;
// The depth limit of a think bounded by time: the search's per-ply tables
// hold MAX_PLY plies, so no iteration could go deeper.
inline constexpr int FULL_DEPTH = MAX_PLY;
// A soft limit that never binds.
inline constexpr int NO_SOFT_LIMIT = 2147483647;
// The root's list holds no more than the legal moves of a position.
inline constexpr int MAX_ROOT_MOVES = MAX_LEGAL_MOVES;

struct SearchLimits {
  int timeMs = NO_TIME_LIMIT;  // milliseconds allowed for the think
  int depth = DEFAULT_DEPTH;   // depth of the last iteration
  // Milliseconds after which no new iteration is begun: one begun late would
  // mostly be cut off by timeMs, its time spent for nothing. It binds only
  // while below timeMs, so at NO_SOFT_LIMIT a think runs exactly as without it.
  int softTimeMs = NO_SOFT_LIMIT;
  // The think ends at the first clock poll at or past this many nodes.
  std::int64_t nodes = INT64_MAX;
  // Above 0: the think also ends once it has completed depth 2 * mateMoves,
  // the first that proves a mate in that many moves: the mated side's last
  // node is searched at full width only one ply below the mating move (a
  // mate found ends every think).
  int mateMoves = 0;
  // The lines shown per iteration: 1 is the plain search; above 1, line k is
  // the best line whose first move none of lines 1 ... k-1 begins with
  // (search/multipv.h).
  int multiPv = 1;
  // Above 0: only these root moves are searched. The caller checks them
  // against the position; a move that is not legal there is never found.
  int searchMoveCount = 0;
  Move searchMoves[MAX_ROOT_MOVES] = {};
  // 1: a think that waits, without any limit, until releasePonder() (the
  // predicted move was played) or a stop; from the release on, the limits
  // above apply, counted from then.
  int ponder = 0;
};

// The limits of the think under way, copied from the caller's record when it
// starts and read by the driver and the clock poll. Only the think itself
// changes them (a level's narrowed copy, a released ponder).
extern SearchLimits thinkLimits;

// A bound on the nodes of every think, whatever its limits: for a harness
// that runs a whole program and must keep each of its thinks short.
// Unlimited in the programs.
extern std::int64_t thinkNodeCeiling;

// The two ways a player bounds a think: a time per move lets the iterations
// run as deep as the tables allow, and a depth lifts the time limit.
SearchLimits moveTimeLimits(int millis);
SearchLimits depthLimits(int depth);

// A request to end the running think at its next clock poll. It may be set
// from another thread (an input reader that hears "stop" while the engine
// thinks); the caller clears it before a think it wants to run.
extern std::atomic<int> stopRequested;

// The predicted move was played: a pondering think takes on its limits, from
// its next clock poll on. Safe from any thread; the caller clears it before a
// think.
extern std::atomic<int> ponderReleased;
inline void releasePonder() { ponderReleased.store(1); }

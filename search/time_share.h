// How much of a clock one think may spend: the share per move from the time
// left, the moves to go and the increment. Policy of the engine's, for any
// front end that plays on a clock (quorvex-uci, the page).
#pragma once

// What each allocation leaves on the clock for the pipe, the interface and
// the last clock poll, unless the caller asks for another margin.
inline constexpr int DEFAULT_MOVE_OVERHEAD_MS = 50;

struct ThinkTime {
  int hardMs;  // the deadline: the think ends there, in the middle of an iteration if need be
  int softMs;  // no new iteration is begun after this; NO_SOFT_LIMIT for none
};

// remaining and increment in milliseconds; movesToGo 0 when the clock covers
// the rest of the game. The deadline is at least 1 ms and never comes closer
// than overheadMs to the end of the clock.
ThinkTime allocateThinkTime(int remaining, int increment, int movesToGo,
                            int overheadMs = DEFAULT_MOVE_OVERHEAD_MS);

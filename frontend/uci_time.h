// How much of a UCI clock one think may spend: the share per move from the
// time left, the moves to go and the increment.
#pragma once

struct ThinkTime {
  int hardMs;  // the deadline: the think ends there, in the middle of an iteration if need be
  int softMs;  // no new iteration is begun after this; NO_SOFT_LIMIT for none
};

// remaining and increment in milliseconds; movesToGo 0 when the clock covers
// the rest of the game. The deadline is at least 1 ms and always leaves a
// safety margin on the clock.
ThinkTime allocateThinkTime(int remaining, int increment, int movesToGo);

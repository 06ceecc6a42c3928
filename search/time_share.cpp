#include "search/time_share.h"

#include <algorithm>
#include <cstdint>

#include "search/limits.h"

namespace {

// A clock with no "movestogo" is spent as if this many moves remained.
constexpr std::int64_t DEFAULT_MOVES_TO_GO = 30;
// Kept back from the share of a long game without increment: every move also
// costs the time the interface and the pipe take, and a clock spent as if
// only the search used it runs out after some seventy moves.
constexpr std::int64_t OVERHEAD_RESERVE_MS = 1000;

}  // namespace

// The share is what is left after the reserve (half the clock, at most a
// second), divided by the moves to go, plus 3/4 of the increment, and the
// deadline is the share itself. No soft limit is set: none tried so far has
// shown in a match that it plays better (docs/strength.md has the trials).
ThinkTime allocateThinkTime(int remaining, int increment, int movesToGo, int overheadMs) {
  const std::int64_t left = remaining;
  const std::int64_t moves = movesToGo > 0 ? movesToGo : DEFAULT_MOVES_TO_GO;
  const std::int64_t reserve = std::clamp<std::int64_t>(left / 2, 0, OVERHEAD_RESERVE_MS);
  const std::int64_t share =
      (left - reserve) / moves + std::int64_t{std::max(increment, 0)} * 3 / 4;
  const std::int64_t ceiling = left - std::max(overheadMs, 0);
  ThinkTime limits;
  limits.hardMs = static_cast<int>(std::max<std::int64_t>(std::min(share, ceiling), 1));
  limits.softMs = NO_SOFT_LIMIT;
  return limits;
}

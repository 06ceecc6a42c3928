#include "frontend/uci_time.h"

#include <algorithm>
#include <cstdint>

namespace {

// A clock with no "movestogo" is spent as if this many moves remained.
constexpr std::int64_t DEFAULT_MOVES_TO_GO = 30;
// Left on the clock for the pipe, the interface and the last clock poll.
constexpr std::int64_t SAFETY_MARGIN_MS = 50;
// Kept back from the share of a long game without increment: every move also
// costs the time the interface and the pipe take, and a clock spent as if
// only the search used it runs out after some seventy moves.
constexpr std::int64_t OVERHEAD_RESERVE_MS = 1000;

// Each iteration of the search takes some four to ten times as long as the
// one before, so an iteration begun late is mostly cut off by the deadline
// and its time wasted. No iteration is begun after SOFT_PERCENT of the share;
// one begun before it finishes, as a rule, by the deadline of HARD_FACTOR
// shares. On average a think then spends about one share, in whole iterations.
constexpr std::int64_t SOFT_PERCENT = 40;
constexpr std::int64_t HARD_FACTOR = 3;

}  // namespace

ThinkTime allocateThinkTime(int remaining, int increment, int movesToGo) {
  const std::int64_t left = remaining;
  const std::int64_t moves = movesToGo > 0 ? movesToGo : DEFAULT_MOVES_TO_GO;
  const std::int64_t reserve = std::clamp<std::int64_t>(left / 2, 0, OVERHEAD_RESERVE_MS);
  const std::int64_t spendable = left - reserve;
  const std::int64_t share = spendable / moves + std::int64_t{std::max(increment, 0)} * 3 / 4;
  // A long think may not eat into the moves still to come before the next
  // control: each keeps at least half a share.
  const std::int64_t forLater = (moves - 1) * share / 2;
  const std::int64_t ceiling = left - SAFETY_MARGIN_MS;
  const std::int64_t hard =
      std::min(std::max(std::min(HARD_FACTOR * share, spendable - forLater), share), ceiling);
  const std::int64_t soft = std::min(share * SOFT_PERCENT / 100, hard);
  ThinkTime limits;
  limits.hardMs = static_cast<int>(std::max<std::int64_t>(hard, 1));
  limits.softMs = static_cast<int>(std::max<std::int64_t>(soft, 1));
  return limits;
}

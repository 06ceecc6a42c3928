#include "search/clock.h"

#include <algorithm>
#include <chrono>
#include <cstdint>
#include <limits>

#include "search/alphabeta.h"
#include "search/limits.h"

int startTime;
int stopTime;
int searchAborted;

// The steady clock's milliseconds since its own epoch (boot, as a rule),
// wrapping in 32 bits as the deadline arithmetic expects.
int steadyMillis() {
  const auto sinceEpoch = std::chrono::steady_clock::now().time_since_epoch();
  const auto millis = std::chrono::duration_cast<std::chrono::milliseconds>(sinceEpoch);
  return static_cast<int>(static_cast<std::uint32_t>(static_cast<std::uint64_t>(millis.count())));
}

int (*millisSource)() = steadyMillis;

int currentMillis() { return millisSource(); }

int clockDifference(int later, int earlier) {
  return static_cast<int>(static_cast<std::uint32_t>(later) - static_cast<std::uint32_t>(earlier));
}

int clockSum(int reading, int millis) {
  return static_cast<int>(static_cast<std::uint32_t>(reading) + static_cast<std::uint32_t>(millis));
}

// Clamping keeps a limit near INT32_MIN from wrapping the deadline into the
// far future.
void startClock(int millis) {
  startTime = currentMillis();
  stopTime = clockSum(startTime, std::max(millis, 0));
}

// Polled at a node's entry only, so the abort always leaves whole moves on the
// board for the driver to take back. The stop request and the node budget ride
// on the same poll, which keeps them free when they are not used.
void checkClock() {
  const int now = currentMillis();
  if (thinkLimits.ponder != 0 && ponderReleased.load(std::memory_order_relaxed) != 0)
    applyPonderRelease(now);
  if (clockDifference(now, stopTime) >= 0 || stopRequested.load(std::memory_order_relaxed) != 0 ||
      nodeCount >= thinkLimits.nodes) {
    searchAborted = 1;
    throw SearchTimeout{};
  }
  if (progressHook != nullptr) progressHook(now);
}

namespace {

// "Without any limit": over 24 days.
constexpr int OPEN_TIME = std::numeric_limits<int>::max();

// A pondering think's limits, kept until its release.
SearchLimits heldLimits;

int saturatingSum(int a, int b) {
  return static_cast<int>(std::min<std::int64_t>(std::int64_t{a} + b, OPEN_TIME));
}

}  // namespace

void (*progressHook)(int now) = nullptr;
int iterationUnderWay;

void beginThinkLimits(const SearchLimits& limits) {
  thinkLimits = limits;
  thinkLimits.nodes = std::min(limits.nodes, thinkNodeCeiling);
  if (limits.mateMoves > 0)
    thinkLimits.depth =
        static_cast<int>(std::min<std::int64_t>(limits.depth, std::int64_t{limits.mateMoves} * 2));
  if (limits.ponder == 0) return;
  heldLimits = thinkLimits;
  thinkLimits.timeMs = OPEN_TIME;
  thinkLimits.depth = FULL_DEPTH;
  thinkLimits.softTimeMs = NO_SOFT_LIMIT;
  thinkLimits.nodes = thinkNodeCeiling;
}

void startThinkClock() { startClock(thinkLimits.timeMs); }

// As if the think had begun now, keeping what it has searched: its deadlines
// lie the allowed time after now, and its node budget counts from here.
void applyPonderRelease(int now) {
  if (thinkLimits.ponder == 0) return;
  const int elapsed = clockDifference(now, startTime);
  thinkLimits = heldLimits;
  thinkLimits.ponder = 0;
  const int allowed = std::max(heldLimits.timeMs, 0);
  thinkLimits.timeMs = saturatingSum(elapsed, allowed);
  if (heldLimits.softTimeMs != NO_SOFT_LIMIT)
    thinkLimits.softTimeMs = saturatingSum(elapsed, std::max(heldLimits.softTimeMs, 0));
  if (heldLimits.nodes != INT64_MAX)
    thinkLimits.nodes = nodeCount + std::min(heldLimits.nodes, INT64_MAX - nodeCount);
  thinkLimits.nodes = std::min(thinkLimits.nodes, thinkNodeCeiling);
  stopTime = iterationUnderWay > thinkLimits.depth ? now : clockSum(now, allowed);
}

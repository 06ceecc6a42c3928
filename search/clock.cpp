#include "search/clock.h"

#include <algorithm>
#include <chrono>
#include <cstdint>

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
  if (clockDifference(now, stopTime) >= 0 || stopRequested.load(std::memory_order_relaxed) != 0 ||
      nodeCount >= nodeLimit) {
    searchAborted = 1;
    throw SearchTimeout{};
  }
}

#include "search/clock.h"

#include <algorithm>
#include <chrono>
#include <cstdint>

#include "search/alphabeta.h"
#include "search/limits.h"

int startTime;
int stopTime;
int searchAborted;

// The whole seconds since the epoch times 1000 plus the milliseconds of the
// current second, wrapping in 32 bits as the deadline arithmetic expects.
int currentMillis() {
  const auto sinceEpoch = std::chrono::system_clock::now().time_since_epoch();
  const auto seconds = std::chrono::duration_cast<std::chrono::seconds>(sinceEpoch);
  const auto millis = std::chrono::duration_cast<std::chrono::milliseconds>(sinceEpoch - seconds);
  const std::uint32_t reading = static_cast<std::uint32_t>(seconds.count()) * 1000u +
                                static_cast<std::uint32_t>(millis.count());
  return static_cast<int>(reading);
}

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

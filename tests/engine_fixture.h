// The state of a freshly started program, for the tests that call the engine
// directly. Every such test derives its fixture from EngineTest, so it starts
// from this state whatever ran before it: the suite passes in any order and
// in any subset, as --gtest_shuffle and --gtest_filter run it.
#pragma once

#include <gtest/gtest.h>

#include <cstdint>
#include <cstring>

#include "board/movegen.h"
#include "board/position.h"
#include "search/alphabeta.h"
#include "search/clock.h"
#include "search/limits.h"
#include "search/ordering.h"

// Every table and field a test may read, as the program has them before its
// first command. The clock's deadline lies far ahead, so that a search called
// directly, without a think around it, is not cut short by an old deadline.
inline void resetEngineState() {
  std::memset(moveStack, 0, sizeof moveStack);
  std::memset(plyMoveStart, 0, sizeof plyMoveStart);
  std::memset(undoStack, 0, sizeof undoStack);
  setupStartPosition();
  std::memset(historyScore, 0, sizeof historyScore);
  std::memset(pvList, 0, sizeof pvList);
  std::memset(pvLength, 0, sizeof pvLength);
  nodeCount = 0;
  followingPv = 0;
  searchAborted = 0;
  setSearchDepth(DEFAULT_DEPTH);
  nodeLimit = INT64_MAX;
  stopRequested = 0;
  millisSource = steadyMillis;
  startClock(3600000);
}

class EngineTest : public ::testing::Test {
 protected:
  void SetUp() override { resetEngineState(); }
};

template <typename Param>
class EngineTestWithParam : public EngineTest, public ::testing::WithParamInterface<Param> {};

// The state of a freshly started program, for the tests that call the engine
// directly. Every such test derives its fixture from EngineTest, so it starts
// from this state whatever ran before it: the suite passes in any order and
// in any subset, as --gtest_shuffle and --gtest_filter run it.
#pragma once

#include <gtest/gtest.h>

#include "search/engine_state.h"
#include "search/limits.h"

// The limits a test's think runs within: each case starts from the default
// record and changes what it needs.
inline SearchLimits testLimits;

class EngineTest : public ::testing::Test {
 protected:
  void SetUp() override {
    resetEngineState();
    testLimits = SearchLimits{};
  }
};

template <typename Param>
class EngineTestWithParam : public EngineTest, public ::testing::WithParamInterface<Param> {};

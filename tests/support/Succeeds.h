#pragma once
#include <gtest/gtest.h>

#include <engine/Result.h>

namespace cs_test {

// A result as an assertion, its reason the message of a failure:
// ASSERT_TRUE(Succeeds(engine::LoadProject(world, dir))).
template <class T>
::testing::AssertionResult Succeeds(const engine::Result<T>& result) {
  if (result) return ::testing::AssertionSuccess();
  return ::testing::AssertionFailure() << result.error();
}

}  // namespace cs_test

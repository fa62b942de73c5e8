#pragma once
#include <string_view>

#include <gtest/gtest.h>

#include <engine/Math.h>

// Point by point comparison of two positions, naming the case on a failure.
inline void ExpectVec(const engine::Vec3& actual, const engine::Vec3& expected, float tolerance,
                      std::string_view what = {}) {
  EXPECT_NEAR(actual.x, expected.x, tolerance) << what;
  EXPECT_NEAR(actual.y, expected.y, tolerance) << what;
  EXPECT_NEAR(actual.z, expected.z, tolerance) << what;
}

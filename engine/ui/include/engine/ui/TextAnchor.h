#pragma once
#include <cstdint>

#include "engine/Math.h"

namespace engine {

// Where content sits in a larger box: rows upper, middle, lower; columns left, center, right.
enum class TextAnchor : uint8_t {
  UpperLeft,
  UpperCenter,
  UpperRight,
  MiddleLeft,
  MiddleCenter,
  MiddleRight,
  LowerLeft,
  LowerCenter,
  LowerRight,
};

// The anchor as fractions from the left and from the top: UpperLeft (0, 0), LowerRight (1, 1).
[[nodiscard]] inline Vec2 AlignmentFromTopLeft(TextAnchor a) {
  const int i = static_cast<int>(a);
  return {static_cast<float>(i % 3) * 0.5f, static_cast<float>(i / 3) * 0.5f};
}

}  // namespace engine

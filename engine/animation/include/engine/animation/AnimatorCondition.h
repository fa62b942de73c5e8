#pragma once
#include <cstdint>
#include <string>

namespace engine {

// Greater/Less: floats and ints against `threshold`; Equals/NotEqual: ints against the rounded
// threshold; If/IfNot: bools and triggers (set / not set).
enum class AnimatorConditionMode : uint8_t { If, IfNot, Greater, Less, Equals, NotEqual };

struct AnimatorCondition {
  std::string parameter;
  AnimatorConditionMode mode = AnimatorConditionMode::If;
  float threshold = 0.f;
};

}  // namespace engine

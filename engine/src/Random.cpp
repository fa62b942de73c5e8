#include "engine/Random.h"

#include <cmath>

namespace engine {

int Random::Range(int a, int b) {
  if (b <= a) return a;
  const uint64_t span = static_cast<uint64_t>(static_cast<int64_t>(b) - a);
  // Rejection sampling keeps every value equally likely.
  const uint64_t limit = (uint64_t{1} << 32) - ((uint64_t{1} << 32) % span);
  uint64_t v;
  do {
    v = gen_();
  } while (v >= limit);
  return static_cast<int>(a + static_cast<int64_t>(v % span));
}

float Random::Value() {
  // 24 random bits over 2^24 - 1 steps: both 0 and 1 can come out.
  const uint32_t bits = gen_() >> 8;
  return static_cast<float>(bits) / 16777215.f;
}

float Random::Range(float a, float b) { return a + (b - a) * Value(); }

Vec2 Random::InsideUnitCircle() {
  // Polar form with a square-root radius is uniform over the disc.
  const float angle = Value() * 6.28318530718f;
  const float radius = std::sqrt(Value());
  return {radius * std::cos(angle), radius * std::sin(angle)};
}

}  // namespace engine

#pragma once
#include <cstdint>
#include <random>

#include "engine/Math.h"

namespace engine {

// The engine's random number generator. The mapping from the generator's bits to values is our
// own, so one seed gives the same run on every standard library.
class Random {
 public:
  explicit Random(uint32_t seed = 0) : gen_(seed) {}
  void Seed(uint32_t seed) { gen_.seed(seed); }

  // Uniform integer in [a, b); a when b <= a.
  [[nodiscard]] int Range(int a, int b);
  // Uniform float in [a, b].
  [[nodiscard]] float Range(float a, float b);
  // Uniform float in [0, 1].
  [[nodiscard]] float Value();
  // Uniform point inside the unit circle.
  [[nodiscard]] Vec2 InsideUnitCircle();

 private:
  std::mt19937 gen_;
};

}  // namespace engine

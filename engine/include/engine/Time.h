#pragma once
#include <cstdint>

namespace engine {

// Game time. All durations are seconds of game time.
struct Time {
  float deltaTime = 0.f;  // seconds of the current frame (the fixed step inside FixedUpdate)
  double time = 0.0;  // seconds since the world started, this frame included (Step adds it first)
  uint64_t frameCount = 0;       // frames begun so far
  float fixedDeltaTime = 0.02f;  // the physics step, seconds
  double fixedTime = 0.0;        // time of the last physics step
  int targetFrameRate = -1;      // frames per second a windowed front end aims for; -1: default
};

}  // namespace engine

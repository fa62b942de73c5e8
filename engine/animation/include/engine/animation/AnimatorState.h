#pragma once
#include <string>
#include <vector>

#include "engine/animation/AnimationEvent.h"

namespace engine {

// One state of an animator controller: a clip of `length` seconds played at `speed`, once or
// looping, with the events it fires on the way.
struct AnimatorState {
  std::string name;
  float length = 1.f;  // seconds; 0: a state with no time, which fires no event
  bool loop = false;
  float speed = 1.f;  // multiplies the animator's speed; below 0 counts as 0
  std::vector<AnimationEvent> events;
};

}  // namespace engine

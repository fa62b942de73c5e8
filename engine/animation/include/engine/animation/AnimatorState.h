#pragma once
#include <string>
#include <vector>

#include "engine/animation/AnimationEvent.h"
#include "engine/animation/AnimationTrack.h"

namespace engine {

// One state of an animator controller: a clip of `length` seconds played at `speed`, once or
// looping, with the events it fires on the way and the tracks that move parts of the object.
struct AnimatorState {
  std::string name;
  float length = 1.f;  // seconds; 0: a state with no time, which fires no event
  bool loop = false;
  float speed = 1.f;  // multiplies the animator's speed; below 0 counts as 0
  std::vector<AnimationEvent> events;
  std::vector<AnimationTrack> tracks;  // sampled at the state's time every LateUpdate
};

}  // namespace engine

#pragma once
#include <string>

#include "engine/animation/AnimationEventArg.h"

namespace engine {

// A call made when a state's time passes `time`: "Type.Operation" names an operation that the
// type declares for data to call, on the first component of that type on the animator's own
// object ("Object.SetActive" calls the object itself).
struct AnimationEvent {
  float time = 0.f;  // seconds into the state, 0..length
  std::string call;
  AnimationEventArg arg;
};

}  // namespace engine

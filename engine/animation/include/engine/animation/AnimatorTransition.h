#pragma once
#include <string>
#include <vector>

#include "engine/animation/AnimatorCondition.h"

namespace engine {

// A change of state, taken at once (no blending) when every condition holds and, with an exit
// time, once the state has played that fraction of its length.
struct AnimatorTransition {
  std::string from;  // a state name; empty: from any state
  std::string to;
  std::vector<AnimatorCondition> conditions;
  bool hasExitTime = false;
  float exitTime = 1.f;  // fraction of the state's length; below 1 on a loop: in every loop
  bool canTransitionToSelf = false;  // from any state: may restart the state it is in
};

}  // namespace engine

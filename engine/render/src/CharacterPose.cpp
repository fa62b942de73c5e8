#include "engine/render/CharacterPose.h"

#include <algorithm>
#include <cmath>

namespace engine {
namespace {
constexpr float kFullStrideSpeed = 5.f;  // world units per second: the widest swing from here up
constexpr float kLegSwing = 38.f;        // degrees at full stride
constexpr float kArmSwing = 30.f;        // degrees at full stride
constexpr float kCarryArms = 75.f;       // degrees: both arms held forward under the load
constexpr float kBob = 0.07f;            // world units at full stride
}  // namespace

CharacterPose EvaluateCharacterPose(const CharacterPoseInput& in) {
  CharacterPose p;
  if (in.dieSeconds >= 0.f) {
    // A fall that speeds up like a toppling body and stays down; arms thrown forward.
    const float t = std::clamp(in.dieSeconds / kFallSeconds, 0.f, 1.f);
    p.fall = 90.f * t * t;
    p.leftArm = p.rightArm = 150.f * t;
    return p;
  }
  const float stride = std::clamp(in.walkSpeed / kFullStrideSpeed, 0.f, 1.f);
  const float s = std::sin(in.phase);
  p.leftLeg = kLegSwing * stride * s;
  p.rightLeg = -p.leftLeg;
  if (in.carrying) {
    p.leftArm = p.rightArm = kCarryArms;
  } else {
    p.leftArm = -kArmSwing * stride * s;  // arms swing against their own side's leg
    p.rightArm = -p.leftArm;
  }
  // Two lifts per cycle, one per step.
  p.bodyLift = kBob * stride * std::abs(s);
  return p;
}

}  // namespace engine

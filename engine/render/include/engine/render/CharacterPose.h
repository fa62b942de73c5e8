#pragma once

namespace engine {

// What a character's animator says this frame, reduced to what the limbs need.
struct CharacterPoseInput {
  float walkSpeed = 0.f;    // world units per second ("WalkSpeed")
  float phase = 0.f;        // radians of the walk cycle so far
  bool carrying = false;    // "Carrying"
  float dieSeconds = -1.f;  // seconds in the fall ("Die" state); below 0: alive
};

// Local rotations about the character's right axis (degrees; positive swings forward) and the
// body's lift (world units). The fall tips the whole figure forward.
struct CharacterPose {
  float leftLeg = 0.f;
  float rightLeg = 0.f;
  float leftArm = 0.f;
  float rightArm = 0.f;
  float bodyLift = 0.f;  // world units
  float fall = 0.f;      // degrees, 0 upright, 90 flat on the ground
};

[[nodiscard]] CharacterPose EvaluateCharacterPose(const CharacterPoseInput& in);

// Radians of walk cycle per world unit walked: one stride pair every ~1.6 world units.
inline constexpr float kWalkCyclePerUnit = 3.9f;
inline constexpr float kFallSeconds = 0.6f;  // time to hit the ground

}  // namespace engine

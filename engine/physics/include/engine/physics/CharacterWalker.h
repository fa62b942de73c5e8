#pragma once
#include "engine/Component.h"
#include "engine/Math.h"
#include "engine/Ref.h"

namespace engine {

class CharacterInput;
class Rigidbody;
class TypeRegistry;

// Walks a character's rigid body from two input axes: x along world x, y along world z, at up
// to `movementSpeed`; gravity pulls it while it is off the ground, and it faces the way it
// walks. The axes come from a CharacterInput component on the same object; without one the
// walker leaves the body alone (it then only states the character's walking speed).
class CharacterWalker : public Component {
 public:
  float movementSpeed = 5.f;         // world units per second at full input
  float groundCheckDistance = 0.1f;  // world units below the feet that still count as ground
  float jumpSpeed = 5.f;             // world units per second upward, when jumping is asked

  [[nodiscard]] bool IsGrounded() const { return grounded_; }

  void Start() override;
  void FixedUpdate() override;

 private:
  CharacterInput* input_ = nullptr;  // a component of this object, found at Start
  Ref<Rigidbody> body_;
  bool grounded_ = false;
};

// Declares the walker to the data files.
void RegisterCharacterTypes(TypeRegistry& registry);

}  // namespace engine

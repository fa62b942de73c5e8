#pragma once

namespace engine {

// Where a CharacterWalker reads its two axes from (a component on the walker's object).
class CharacterInput {
 public:
  virtual ~CharacterInput() = default;
  [[nodiscard]] virtual float GetHorizontalMovementInput() = 0;  // -1..1, world x
  [[nodiscard]] virtual float GetVerticalMovementInput() = 0;    // -1..1, world z
  [[nodiscard]] virtual bool IsJumpKeyPressed() = 0;
};

}  // namespace engine

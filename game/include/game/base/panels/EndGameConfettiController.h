#pragma once
#include <engine/Component.h>

// Confetti when a stage succeeds: every child of its object is a piece that falls from above the
// top of its interface across the screen, turning, and is put away at the bottom. The pieces'
// places and paces come from the world's random numbers, so a seed repeats them.
class EndGameConfettiController : public engine::Component {
 public:
  static constexpr float kMinFallSeconds = 1.2f;
  static constexpr float kMaxFallSeconds = 2.2f;

  void Start() override;
  void OnEnable() override;
  void OnDisable() override;
  void Play();
};

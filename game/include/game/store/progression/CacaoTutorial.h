#pragma once
#include <engine/Component.h>
#include <engine/Ref.h>

class UnlockerManager;

// The early game's hint to pick up cocoa: shown for 3 s at start while fewer than 4 zones are
// paid.
class CacaoTutorial : public engine::Component {
 public:
  static constexpr float kShowSeconds = 3.f;
  static constexpr int kLastHintedIndex = 3;  // shown while unlockIndex is at most this

  engine::Ref<::UnlockerManager> UnlockerManager;
  engine::Ref<engine::Object> pickupcacaotext;

  void Start() override;
};

#pragma once
#include "engine/Component.h"
#include "engine/Event.h"

namespace engine {

// A pressable element: a press is the pointer going down and then up over it (the hit test
// finds an image on the button's object or under it). Canvas routes the pointer to it.
class Button : public Component {
 public:
  Event<> onClick;
  bool interactable = true;

  // Its own flag, enabled and active, and every group above it interactable.
  [[nodiscard]] bool IsInteractable() const;
  // Raises onClick when interactable.
  void Click();
};

}  // namespace engine

/*
 * Click rechecks the button and its groups on every call and drops blocked clicks silently.
 */
#include "engine/ui/Button.h"

#include "engine/ui/CanvasGroup.h"

namespace engine {

bool Button::IsInteractable() const {
  return interactable && IsActiveAndEnabled() && CanvasGroup::Resolve(GetObject()).interactable;
}

void Button::Click() {
  if (IsInteractable()) onClick.Invoke();
}

}  // namespace engine

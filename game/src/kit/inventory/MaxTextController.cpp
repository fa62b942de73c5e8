/*
 * Shows or hides the object MaxText refers to; with no such object, nothing happens.
 */
#include "game/kit/inventory/MaxTextController.h"

#include <engine/Object.h>

namespace Tillwork {

void MaxTextController::ShouldEnable(bool value) {
  if (engine::Object* o = MaxText.Get()) o->SetActive(value);
}

}  // namespace Tillwork

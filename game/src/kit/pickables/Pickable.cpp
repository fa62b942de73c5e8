#include "game/kit/pickables/Pickable.h"

#include <string>

#include <engine/Log.h>
#include <engine/Object.h>
#include <engine/TweenManager.h>
#include <engine/World.h>

#include "game/kit/pickables/PickableData.h"
#include "game/kit/pools/PickablePoolerSO.h"

namespace Tillwork::Pickables {

void Pickable::Awake() {
  // Copies of the template and items loaded with a scene alike: the scale they were made with
  // is the one a release restores, however small a disappear motion has made them since.
  _defaultLocalScale = GetTransform().LocalScale();
}

int Pickable::GetSellValue() const { return _pickableData ? _pickableData->SellValue : 0; }

void Pickable::ReleasePool() {
  GetTransform().SetLocalScale(_defaultLocalScale);
  // Without completing: a jump that would have stacked the item must not finish.
  GetWorld().Tweens().Kill(GetObject(), false);
  // The pool unparents it: an idle item belongs to no carrier.
  if (_pool) {
    _pool->PutBackToPool(this);
    return;
  }
  // An item placed in a scene by hand has no pool to go back to.
  engine::Log::Warning("Pickable \"" + GetObject().Path() + "\" has no pool; deactivated instead");
  GetObject().SetActive(false);
}

}  // namespace Tillwork::Pickables

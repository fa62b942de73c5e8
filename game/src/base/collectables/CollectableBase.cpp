/*
 * Carries out a collection: a copy of the effect for a set time and, if uiCollectEffect is on, one
 * more coin in the preferences and an event with the position. The collectable is not removed, so
 * collecting it again counts again.
 */
#include "game/base/collectables/CollectableBase.h"

#include <engine/Object.h>
#include <engine/Prefs.h>
#include <engine/Transform.h>
#include <engine/World.h>

#include "game/base/EventManager.h"
#include "game/base/PlayerPrefKeys.h"

void CollectableBase::Collect(Collector& /*collector*/) {
  engine::World& world = GetWorld();
  if (CollectEffectPrefab) {
    if (engine::Object* effect = world.Instantiate(CollectEffectPrefab)) {
      effect->GetTransform().SetPosition(GetTransform().Position());
      effect->GetTransform().SetRotation(GetTransform().Rotation());
      // The effect's own component would outlive this collectable; the world removes it.
      const engine::Ref<engine::Object> copy = effect;
      world.Routines().Delay(nullptr, collectEffectSeconds, [copy] {
        if (engine::Object* o = copy.Get()) o->GetWorld().Destroy(o);
      });
    }
  }
  if (!uiCollectEffect) return;
  engine::Prefs& prefs = world.GetPrefs();
  // A missing entry reads as 0, so the first coin stores 1.
  prefs.SetInt(PlayerPrefKeys::Coin, prefs.GetInt(PlayerPrefKeys::Coin, 0) + 1);
  // Raised after the coin is stored, so a listener that reads the count finds it included.
  EventManager::OnGemCollected.Invoke(GetTransform().Position(), [] {});
}

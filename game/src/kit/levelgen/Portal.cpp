/*
 * Recognises the player among entering bodies and ends the side level, moving the player out first
 * when the portal teleports.
 */
#include "game/kit/levelgen/Portal.h"

#include <engine/Transform.h>
#include <engine/physics/Collider.h>
#include <engine/physics/Rigidbody.h>

#include "game/kit/ArcadeIdleMover.h"
#include "game/kit/levelgen/LevelGenerator.h"

namespace Tillwork::LevelGeneration {

// The mover is looked up on the rigidbody's object, since the collider that touched may sit on
// another object of the same body.
engine::Object* PlayerBodyOf(engine::Collider& other) {
  engine::Rigidbody* body = other.AttachedRigidbody();
  engine::Object& o = body ? body->GetObject() : other.GetObject();
  const auto* mover = o.GetComponent<ArcadeIdleMover>();
  return mover && mover->moverType == ArcadeIdleMoverType::PLAYER ? &o : nullptr;
}

void Portal::Initialize(LevelGenerator* blg, bool shouldTeleport) {
  _levelGenerator = blg;
  _shouldTeleport = shouldTeleport;
}

void Portal::OnTriggerEnter(engine::Collider& other) {
  engine::Object* player = PlayerBodyOf(other);
  if (!player) return;
  LevelGenerator* generator = _levelGenerator;  // this portal may be gone after the tear-down
  if (_shouldTeleport) {
    player->GetTransform().SetPosition(engine::Vec3(0.f));
    // Clears the speed the player walked in with, so it does not carry on at the origin.
    if (auto* body = player->GetComponent<engine::Rigidbody>())
      body->SetVelocity(engine::Vec3(0.f));
    // Listeners hear of the end while the level still stands; the tear-down follows.
    if (generator) generator->OnEndReached.Invoke();
  }
  if (generator) generator->DestroyLevel();
}

}  // namespace Tillwork::LevelGeneration

/*
 * Turns the generator's level events into a stage: building resets the stage, moves the player in
 * and frees the camera, reaching the end completes it, and teardown restores the camera. The
 * ended_ flag carries the outcome from the end to the teardown, which moves the player back only
 * when the end was not reached.
 */
#include "game/store/corridor/SideCorridor.h"

#include <vector>

#include <engine/Transform.h>
#include <engine/World.h>
#include <engine/physics/Rigidbody.h>
#include <engine/ui/FollowCamera.h>

#include "game/base/EventManager.h"
#include "game/base/GameManager.h"
#include "game/kit/ArcadeIdleMover.h"
#include "game/kit/levelgen/LevelGenerator.h"

namespace {

// Clears the velocity too, or the body would carry its old speed into the new place.
void PutAt(engine::Object& o, const engine::Vec3& p) {
  o.GetTransform().SetPosition(p);
  if (auto* body = o.GetComponent<engine::Rigidbody>()) body->SetVelocity(engine::Vec3(0.f));
}

}  // namespace

void SideCorridor::OnEnable() {
  if (generator) {
    generator->OnLevelBuilt.Add(this, &SideCorridor::OnBuilt);
    generator->OnEndReached.Add(this, &SideCorridor::OnEndReached);
    generator->OnLevelDestroyed.Add(this, &SideCorridor::OnDestroyed);
  }
  EventManager::OnReturnToStore.Add(this, &SideCorridor::OnReturnToStore);
}

void SideCorridor::OnDisable() {
  if (generator) {
    generator->OnLevelBuilt.Remove(this, &SideCorridor::OnBuilt);
    generator->OnEndReached.Remove(this, &SideCorridor::OnEndReached);
    generator->OnLevelDestroyed.Remove(this, &SideCorridor::OnDestroyed);
  }
  EventManager::OnReturnToStore.Remove(this, &SideCorridor::OnReturnToStore);
}

// Searches the world on each call and returns the first mover of the player type, or null. The
// list is kept per thread to reuse its memory.
engine::Object* SideCorridor::Player() const {
  thread_local std::vector<Tillwork::ArcadeIdleMover*> movers;
  movers.clear();
  GetWorld().FindObjectsOfType(movers);
  for (Tillwork::ArcadeIdleMover* m : movers)
    if (m->moverType == Tillwork::ArcadeIdleMoverType::PLAYER) return &m->GetObject();
  return nullptr;
}

void SideCorridor::OnBuilt() {
  ++visits;
  ended_ = false;
  // Each visit is a stage of its own, also after one already ended since the level loaded.
  if (GameManager* g = GameManager::Instance(GetWorld())) g->SetIsStageCompleted(false);
  engine::Object* player = Player();
  if (player && arrivalPoint.Get()) PutAt(*player, arrivalPoint->GetTransform().Position());
  if (engine::FollowCamera* camera = followCamera.Get()) {
    // Saved before it is switched off, for OnDestroyed to put back. This relies on a teardown
    // between two builds: a second build in a row would save false.
    clampWas_ = camera->clampTarget;
    camera->clampTarget = false;
    camera->SnapToTarget();
  }
}

void SideCorridor::OnEndReached() {
  // Set before the stage completes, so a teardown that follows from it already sees the end as
  // reached.
  ended_ = true;
  if (GameManager* g = GameManager::Instance(GetWorld())) g->CompleteStage(true);
}

void SideCorridor::OnDestroyed() {
  // Left by the start portal (or torn down from the end panels): back on the store floor. The
  // end portal has put the player at the origin already.
  if (!ended_)
    if (engine::Object* player = Player()) PutAt(*player, storeFloorPoint);
  ended_ = false;
  if (engine::FollowCamera* camera = followCamera.Get()) {
    camera->clampTarget = clampWas_;
    camera->SnapToTarget();
  }
}

// Success and failure tear the corridor down alike. The event can also come while no level stands,
// hence the check.
void SideCorridor::OnReturnToStore(bool /*success*/) {
  if (generator && generator->HasLevel()) generator->DestroyLevel();
}

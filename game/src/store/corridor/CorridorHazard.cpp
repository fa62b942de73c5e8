/*
 * Fails the stage when the player's body enters the trigger; without a GameManager nothing
 * happens.
 */
#include "game/store/corridor/CorridorHazard.h"

#include "game/base/GameManager.h"
#include "game/kit/levelgen/Portal.h"

void CorridorHazard::OnTriggerEnter(engine::Collider& other) {
  if (!Tillwork::LevelGeneration::PlayerBodyOf(other)) return;
  if (GameManager* g = GameManager::Instance(GetWorld())) g->CompleteStage(false);
}

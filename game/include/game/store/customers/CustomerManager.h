#pragma once
#include <engine/DataAsset.h>
#include <engine/Ref.h>
#include <engine/Routine.h>

#include "game/base/Singleton.h"

namespace engine {
class Object;
class World;
}  // namespace engine

// Creates customers from their template at one spawn point, a few at a time.
class CustomerManager : public Singleton<CustomerManager> {
 public:
  engine::Ref<engine::Object> centerPoint;  // where customers are created
  float radius = 5.f;                       // world units, editor guide only
  float minDistance = 2.f;                  // world units, editor guide only
  engine::TemplateRef customerTemplate;
  bool canSpawnEnemies = false;  // spawning is allowed

  static constexpr int kMaxCustomersBeforeSpawn = 5;  // more than this: a routine creates nobody
  static constexpr float kBetweenSpawnsSeconds = 2.f;

  // Schedules `count` customers, unless spawning is off or more than five are already in the store.
  [[nodiscard]] engine::Routine SpawnEnemy(int count);
  void SpawnEnemies(int count);
  void CanStartSpawn();

  // Lets opening shelves start traffic on whichever customer manager the level has.
  static void InstallShelfHook();

 private:
  void CreateCustomer();
  static void StartTraffic(engine::World& world);
};

#include "game/store/customers/CustomerManager.h"

#include <vector>

#include <engine/Object.h>
#include <engine/Transform.h>
#include <engine/World.h>

#include "game/store/customers/Customer.h"
#include "game/store/market/MarketShelf.h"

engine::Routine CustomerManager::SpawnEnemy(int count) {
  // The limit is checked once: one routine may bring the store to 5 + count customers.
  thread_local std::vector<Customer*> found;
  found.clear();
  GetWorld().FindObjectsOfType<Customer>(found, false);
  if (static_cast<int>(found.size()) > kMaxCustomersBeforeSpawn || !canSpawnEnemies) co_return;
  for (int i = 0; i < count; ++i) {
    // Whole seconds: 1, 2 or 3.
    const auto delay = static_cast<float>(GetWorld().GetRandom().Range(1, 4));
    DelayedCall(delay, [this] { CreateCustomer(); });
    co_await engine::Wait{kBetweenSpawnsSeconds};
  }
}

void CustomerManager::SpawnEnemies(int count) { StartRoutine(SpawnEnemy(count)); }

void CustomerManager::CanStartSpawn() {
  canSpawnEnemies = true;
  StartRoutine(SpawnEnemy(2));
}

void CustomerManager::InstallShelfHook() {
  MarketShelf::StartCustomerTraffic = &CustomerManager::StartTraffic;
}

void CustomerManager::CreateCustomer() {
  if (!customerTemplate) return;
  engine::Object* customer = GetWorld().Instantiate(customerTemplate);
  if (!customer) return;
  const engine::Object* spawn = centerPoint.Get();
  customer->GetTransform().SetPosition(spawn ? spawn->GetTransform().Position()
                                             : GetTransform().Position());
  customer->GetTransform().SetRotation(engine::Quat(1.f, 0.f, 0.f, 0.f));
}

void CustomerManager::StartTraffic(engine::World& world) {
  // Found by search rather than by the manager's own Awake: a shelf loaded before the manager
  // opens before that Awake runs. A level without a customer manager opens without traffic.
  thread_local std::vector<CustomerManager*> found;
  found.clear();
  world.FindObjectsOfType<CustomerManager>(found, false);
  if (found.empty()) return;
  CustomerManager& manager = *found.front();
  manager.canSpawnEnemies = true;
  manager.StartRoutine(manager.SpawnEnemy(2));
}

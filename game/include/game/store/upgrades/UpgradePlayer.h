#pragma once
#include <vector>

#include "game/store/upgrades/UpgradeBase.h"

namespace Tillwork {
class InventoryManager;
}

// The player's station: walking speed, stack height and the products' sell values.
class UpgradePlayer : public UpgradeBase {
 public:
  static constexpr float kSpeedPerLevel = 1.f;  // units/s added to both speeds
  static constexpr int kSellValuePerLevel = 5;
  static const UpgradeSpec kSpecs[3];

  Tillwork::DataAssets::MovementDataSO* _movementDataSo = nullptr;  // shared asset, not owned
  engine::Ref<Tillwork::InventoryManager> _inventoryManager;        // the player's
  std::vector<Tillwork::Pickables::PickableData*> IncomeDatas;      // shared assets, not owned

  void Awake() override;
  void ApplyEffects() override;
  [[nodiscard]] const UpgradeSpec* Specs() const override { return kSpecs; }
  // A designer's shortcut: the money set to 1.
  void GiveMoney();

 private:
  int _defaultHeightCount = -1;  // the stack's height as the level built it
};

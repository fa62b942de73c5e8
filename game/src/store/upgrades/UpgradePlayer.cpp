/*
 * Turns the player's three upgrade levels into walking speed, stack height and product sell value.
 * Each result is set from a remembered starting value plus a bonus, so applying the same levels
 * twice gives the same result as once.
 */
#include "game/store/upgrades/UpgradePlayer.h"

#include <engine/World.h>

#include "game/base/PlayerPrefKeys.h"
#include "game/kit/MovementDataSO.h"
#include "game/kit/SaveableRuntimeIntVariable.h"
#include "game/kit/inventory/InventoryManager.h"
#include "game/kit/pickables/PickableData.h"

// The row order is fixed by ApplyEffects, which reads the first level as speed, the second as
// stack height and the third as sell value. The first Capacity step costs 1 * 225 * 1.6 = 360.
const UpgradeSpec UpgradePlayer::kSpecs[3] = {
    {"MoveSpeed", PlayerPrefKeys::PlayerupgradeOneLevel, 150, 1.5f, 5},
    {"Capacity", PlayerPrefKeys::PlayerupgradeTwoLevel, 225, 1.6f, 5},
    {"ProfitsUp", PlayerPrefKeys::PlayerupgradeThreeLevel, 250, 2.f, 5},
};

void UpgradePlayer::Awake() {
  // The stack as the level built it: the capacity upgrade sets its height from this.
  if (Tillwork::InventoryManager* inv = _inventoryManager.Get())
    _defaultHeightCount = inv->_inventoryVisible._rowColumnHeight.HeightCount;
}

void UpgradePlayer::ApplyEffects() {
  UpgradeDefaults& defaults = UpgradeDefaults::Of(GetWorld());
  if (_movementDataSo) {
    const UpgradeDefaults::Speeds d = defaults.SpeedsOf(*_movementDataSo);
    const float bonus = static_cast<float>(upgradeOneLevel - 1) * kSpeedPerLevel;
    _movementDataSo->SideMoveSpeed = d.side + bonus;
    _movementDataSo->ForwardMoveSpeed = d.forward + bonus;
  }
  if (Tillwork::InventoryManager* inv = _inventoryManager.Get()) {
    // A negative height means none has been recorded yet, so it is taken now, before the bonus is
    // added.
    if (_defaultHeightCount < 0)
      _defaultHeightCount = inv->_inventoryVisible._rowColumnHeight.HeightCount;
    inv->_inventoryVisible._rowColumnHeight.HeightCount =
        _defaultHeightCount + (upgradeTwoLevel - 1);
  }
  for (Tillwork::Pickables::PickableData* data : IncomeDatas)
    if (data)
      data->SellValue = defaults.SellValueOf(*data) + (upgradeThreeLevel - 1) * kSellValuePerLevel;
}

void UpgradePlayer::GiveMoney() {
  if (money) money->SetRuntimeValue(1);
}

/*
 * Describes the upgrade stations and their zone to the type registry. The shared panel parts, the
 * money and the three purchase operations are registered once on UpgradeBase, and the player and
 * staff stations name it as their base and add only what their own effects work on. The steps and
 * top levels quoted in the descriptions are plain text beside the constants that the code uses, so
 * a change of balance has to be made in both places.
 */
#include "game/store/upgrades/UpgradeRegistration.h"

#include <engine/Label.h>
#include <engine/TypeRegistry.h>

#include "game/kit/MovementDataSO.h"
#include "game/kit/SaveableRuntimeIntVariable.h"
#include "game/kit/inventory/InventoryManager.h"
#include "game/kit/pickables/PickableData.h"
#include "game/store/upgrades/UpgradeBase.h"
#include "game/store/upgrades/UpgradeHR.h"
#include "game/store/upgrades/UpgradePlayer.h"
#include "game/store/upgrades/Upgrader.h"

// The label and button fields may stay unset, since the station tests each reference before using
// it. Without money set, Buy returns at once and the buttons are faded as if the player held 0. A
// button whose object has no CanvasGroup keeps its look but still buys. The three operations are
// the same methods that OnEnable connects to the buttons.
void RegisterUpgradeTypes(engine::TypeRegistry& r) {
  // The levels are loaded from the preferences at the first frame; names and base prices are
  // the code's own, so only the panel's parts are fields.
  r.Component<UpgradeBase>("UpgradeBase")
      .Doc(
          "A station that sells three upgrades by level for money; the levels are kept in the "
          "preferences.")
      .Field("t_upgradeOneCost", &UpgradeBase::t_upgradeOneCost)
      .Doc("Price label of the first upgrade: the next purchase's price, or MAX.")
      .Field("t_upgradeTwoCost", &UpgradeBase::t_upgradeTwoCost)
      .Doc("Price label of the second upgrade: the next purchase's price, or MAX.")
      .Field("t_upgradeThreeCost", &UpgradeBase::t_upgradeThreeCost)
      .Doc("Price label of the third upgrade: the next purchase's price, or MAX.")
      .Field("money", &UpgradeBase::money)
      .Doc("The player's money, which pays for the upgrades.")
      .Field("purchaseSound", &UpgradeBase::purchaseSound)
      .Doc("The till rung on each purchase, or none.")
      .Field("b_upgradeOne", &UpgradeBase::b_upgradeOne)
      .Doc(
          "Button that buys the first upgrade; faded by the CanvasGroup on its object while it "
          "cannot buy.")
      .Field("b_upgradeTwo", &UpgradeBase::b_upgradeTwo)
      .Doc(
          "Button that buys the second upgrade; faded by the CanvasGroup on its object while it "
          "cannot buy.")
      .Field("b_upgradeThree", &UpgradeBase::b_upgradeThree)
      .Doc(
          "Button that buys the third upgrade; faded by the CanvasGroup on its object while it "
          "cannot buy.")
      .Field("t_upgradeOneName", &UpgradeBase::t_upgradeOneName)
      .Doc("Label showing the first upgrade's name.")
      .Field("t_upgradeTwoName", &UpgradeBase::t_upgradeTwoName)
      .Doc("Label showing the second upgrade's name.")
      .Field("t_upgradeThreeName", &UpgradeBase::t_upgradeThreeName)
      .Doc("Label showing the third upgrade's name.")
      .Field("t_upgradeOneLevel", &UpgradeBase::t_upgradeOneLevel)
      .Doc("Label showing the first upgrade's level.")
      .Field("t_upgradeTwoLevel", &UpgradeBase::t_upgradeTwoLevel)
      .Doc("Label showing the second upgrade's level.")
      .Field("t_upgradeThreeLevel", &UpgradeBase::t_upgradeThreeLevel)
      .Doc("Label showing the third upgrade's level.")
      .Operation("UpgradeOne", &UpgradeBase::UpgradeOne)
      .Doc("Buys the next level of the first upgrade when the money is more than its price.")
      .Operation("UpgradeTwo", &UpgradeBase::UpgradeTwo)
      .Doc("Buys the next level of the second upgrade when the money is more than its price.")
      .Operation("UpgradeThree", &UpgradeBase::UpgradeThree)
      .Doc("Buys the next level of the third upgrade when the money is more than its price.");
  // Level 1 is the starting point and gives no bonus, so level 5 is four steps up: +4 to both
  // speeds, 4 more stack layers and +20 sell value. An unset speed asset or stack is skipped
  // without stopping the other effects, and so are null entries in IncomeDatas.
  r.Component<UpgradePlayer>("UpgradePlayer")
      .Doc(
          "The player's station: MoveSpeed (+1 to both speeds a level), Capacity (+1 stack layer a "
          "level) and ProfitsUp (+5 sell value a level), up to level 5.")
      .Base<UpgradeBase>()
      .Field("_movementDataSo", &UpgradePlayer::_movementDataSo)
      .Doc(
          "The player's walking speeds, raised by MoveSpeed from the values they were loaded with.")
      .Field("_inventoryManager", &UpgradePlayer::_inventoryManager)
      .Doc("The player's stack, made higher by Capacity from the height the level gave it.")
      .Field("IncomeDatas", &UpgradePlayer::IncomeDatas)
      .Doc(
          "The product kinds whose sell value ProfitsUp raises from the values they were loaded "
          "with.")
      .Operation("GiveMoney", &UpgradePlayer::GiveMoney)
      .Doc("Sets the money to 1 (a designer's shortcut).");
  // Level 1 stands for no hired employee, so a stored hire level of 3 makes Start hire two.
  // Without an Employee template a hire logs an error and creates nobody; without a spawn position
  // the new employee keeps the place it was instantiated at. The speed asset may be unset too: the
  // staff already in the scene are still given their speed bonus and extra layers.
  r.Component<UpgradeHR>("UpgradeHR")
      .Doc(
          "The staff station: MoveSpeedEmployee (+1 speed a level), CapacityEmployee (+1 stack "
          "layer a level) and SpawnEmployee (one more employee a level), up to level 3.")
      .Base<UpgradeBase>()
      .Field("_movementDataSo", &UpgradeHR::_movementDataSo)
      .Doc(
          "The staff's walking speeds, raised by MoveSpeedEmployee from the values they were "
          "loaded with.")
      .Field("Employee", &UpgradeHR::Employee)
      .Doc("The employee template a hire is made from; it starts working by itself.")
      .Field("EmployeeSpawnPosition", &UpgradeHR::EmployeeSpawnPosition)
      .Doc("Where hired employees appear, with no rotation.");
  // Registered without UpgradeBase as its base: the zone is a component of its own, linked here
  // only to the panel it opens and not to the station that sells.
  r.Component<Upgrader>("Upgrader")
      .Doc("A station's zone: its panel is open while at least one carrier stands in it.")
      .Field("CanvasToOpen", &Upgrader::CanvasToOpen)
      .Doc(
          "The station's panel, shown while a carrier is inside and hidden when the last one "
          "leaves.");
}

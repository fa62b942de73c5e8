/*
 * Runs a station that sells three upgrades, with levels counted from 1. Start loads the levels,
 * sets names and base prices and has the subclass apply the effects; until then _started blocks
 * purchases and button fading. Buy takes the money, raises the level, lets the subclass react
 * through OnBought, then refreshes the labels and saves. UpgradeDefaults remembers the unraised
 * values of shared data, so that effects are worked out from them and do not pile up.
 */
#include "game/store/upgrades/UpgradeBase.h"

#include <algorithm>
#include <memory>
#include <utility>
#include <vector>

#include <engine/Object.h>
#include <engine/Prefs.h>
#include <engine/World.h>
#include <engine/ui/CanvasGroup.h>

#include "game/base/PlayerPrefKeys.h"
#include "game/base/pooling/PooledSound.h"
#include "game/kit/MovementDataSO.h"
#include "game/kit/SaveManager.h"
#include "game/kit/SaveableRuntimeIntVariable.h"
#include "game/kit/pickables/PickableData.h"

// Save writes only the keys in this list, so the key of each station's upgrade has to be here.
const char* const UpgradeBase::kLevelKeys[6] = {
    PlayerPrefKeys::HRupgradeOneLevel,     PlayerPrefKeys::HRupgradeTwoLevel,
    PlayerPrefKeys::HRupgradeThreeLevel,   PlayerPrefKeys::PlayerupgradeOneLevel,
    PlayerPrefKeys::PlayerupgradeTwoLevel, PlayerPrefKeys::PlayerupgradeThreeLevel,
};

// Created on first use and kept by the world, so stations in one world share the same remembered
// values.
UpgradeDefaults& UpgradeDefaults::Of(engine::World& world) {
  if (UpgradeDefaults* d = world.GetSystem<UpgradeDefaults>()) return *d;
  return world.AddSystem(std::make_unique<UpgradeDefaults>());
}

// try_emplace leaves an existing entry alone, so only the first call for an asset records its
// speeds. If 4 was recorded and the asset is then raised to 6, the result is still 4. The first
// call must therefore come before anything writes to the asset.
UpgradeDefaults::Speeds UpgradeDefaults::SpeedsOf(
    const Tillwork::DataAssets::MovementDataSO& data) {
  return speeds_.try_emplace(&data, Speeds{data.SideMoveSpeed, data.ForwardMoveSpeed})
      .first->second;
}

// Works like SpeedsOf: the first value seen is kept, so ask for it before raising SellValue.
int UpgradeDefaults::SellValueOf(const Tillwork::Pickables::PickableData& data) {
  return sellValues_.try_emplace(&data, data.SellValue).first->second;
}

// Takes the level held now, not the one being bought. With a base of 150 and a factor of 1.5,
// going from level 1 costs 225 and from level 2 costs 450. The cast drops any fraction.
int UpgradePrice(int level, int basePrice, float factor) {
  // Single precision on purpose: the labels the players know come from it.
  const float price = static_cast<float>(level * basePrice) * factor;
  return static_cast<int>(price);
}

// An index other than 0 or 1 means the third upgrade, here and in the other lookups by index.
int UpgradeBase::Level(int i) const {
  return i == 0 ? upgradeOneLevel : i == 1 ? upgradeTwoLevel : upgradeThreeLevel;
}

int& UpgradeBase::LevelRef(int i) {
  return i == 0 ? upgradeOneLevel : i == 1 ? upgradeTwoLevel : upgradeThreeLevel;
}

int UpgradeBase::PriceOf(int i) const {
  const int base = i == 0 ? c_upgradeOne() : i == 1 ? c_upgradeTwo() : c_upgradeThree();
  return UpgradePrice(Level(i), base, Specs()[i].factor);
}

engine::Ref<engine::Button> UpgradeBase::ButtonOf(int i) const {
  return i == 0 ? b_upgradeOne : i == 1 ? b_upgradeTwo : b_upgradeThree;
}

void UpgradeBase::OnEnable() {
  if (money) money->ValueChanged.Add(this, &UpgradeBase::OnMoneyChanged);
  if (auto* b = b_upgradeOne.Get()) b->onClick.Add(this, &UpgradeBase::UpgradeOne);
  if (auto* b = b_upgradeTwo.Get()) b->onClick.Add(this, &UpgradeBase::UpgradeTwo);
  if (auto* b = b_upgradeThree.Get()) b->onClick.Add(this, &UpgradeBase::UpgradeThree);
  // On the first enable the levels are not loaded yet and Start does the drawing. On a later one
  // the money may have changed while this station was not listening.
  if (_started) ShowLooks(money ? money->RuntimeValue() : 0);
}

void UpgradeBase::OnDisable() {
  if (money) money->ValueChanged.Remove(this, &UpgradeBase::OnMoneyChanged);
  if (auto* b = b_upgradeOne.Get()) b->onClick.Remove(this, &UpgradeBase::UpgradeOne);
  if (auto* b = b_upgradeTwo.Get()) b->onClick.Remove(this, &UpgradeBase::UpgradeTwo);
  if (auto* b = b_upgradeThree.Get()) b->onClick.Remove(this, &UpgradeBase::UpgradeThree);
}

void UpgradeBase::Start() {
  const UpgradeSpec* specs = Specs();
  s_upgradeOne(specs[0].name);
  s_upgradeTwo(specs[1].name);
  s_upgradeThree(specs[2].name);
  const engine::Prefs& prefs = GetWorld().GetPrefs();
  for (int i = 0; i < 3; ++i) {
    // A stored 0 or a missing key is level 1; a stored level past the top is the top.
    LevelRef(i) = std::clamp(prefs.GetInt(specs[i].key, 0), 1, specs[i].maxLevel);
  }
  c_upgradeOne(specs[0].basePrice);
  c_upgradeTwo(specs[1].basePrice);
  c_upgradeThree(specs[2].basePrice);
  // Set after levels and base prices are in place, and before ShowLabels, whose call to ShowLooks
  // would otherwise return without doing anything.
  _started = true;
  OnStarted();
  ApplyEffects();
  ShowLabels();
}

void UpgradeBase::Buy(int i) {
  if (!_started || !money) return;
  if (AtMax(i)) {
    ShowLabels();
    return;
  }
  // Worked out before the level rises, because PriceOf reads the current level and would give the
  // next step's price afterwards.
  const int price = PriceOf(i);
  if (price >= money->RuntimeValue()) return;  // more than the price is needed, equal is not enough
  ++LevelRef(i);
  money->SetRuntimeValue(money->RuntimeValue() - price);
  PlayPooledSound(GetWorld(), purchaseSound);
  OnBought(i);
  ShowLabels();
  Save();
}

void UpgradeBase::Save() {
  // Both stations' levels travel with the money, so a kill between the file and the
  // preferences cannot part them.
  engine::World& world = GetWorld();
  const engine::Prefs& prefs = world.GetPrefs();
  const UpgradeSpec* specs = Specs();
  std::vector<std::pair<std::string, int>> levels;
  levels.reserve(6);
  for (const char* key : kLevelKeys) {
    int value = std::max(1, prefs.GetInt(key, 0));
    // This station's own levels come from memory, as the preferences still hold the level from
    // before the purchase. The other station's keys keep their stored value, with 1 for a missing
    // one.
    for (int i = 0; i < 3; ++i)
      if (std::string_view(specs[i].key) == key) value = Level(i);
    levels.emplace_back(key, value);
  }
  Tillwork::SaveManager::SaveThenSetPreferences(world, levels);
}

void UpgradeBase::ShowLabels() {
  const engine::Ref<engine::Label>* costs[3] = {&t_upgradeOneCost, &t_upgradeTwoCost,
                                                &t_upgradeThreeCost};
  const engine::Ref<engine::Label>* names[3] = {&t_upgradeOneName, &t_upgradeTwoName,
                                                &t_upgradeThreeName};
  const engine::Ref<engine::Label>* levels[3] = {&t_upgradeOneLevel, &t_upgradeTwoLevel,
                                                 &t_upgradeThreeLevel};
  const std::string shown[3] = {s_upgradeOne(), s_upgradeTwo(), s_upgradeThree()};
  for (int i = 0; i < 3; ++i) {
    if (engine::Label* l = costs[i]->Get())
      l->SetText(AtMax(i) ? "MAX" : std::to_string(PriceOf(i)));
    if (engine::Label* l = names[i]->Get()) l->SetText(shown[i]);
    if (engine::Label* l = levels[i]->Get()) l->SetText("Level " + std::to_string(Level(i)));
  }
  ShowLooks(money ? money->RuntimeValue() : 0);
}

void UpgradeBase::ShowLooks(int held) {
  if (!_started) return;
  for (int i = 0; i < 3; ++i) {
    engine::Button* b = ButtonOf(i).Get();
    if (!b) continue;
    // Uses the same strict comparison as Buy, so the two have to change together. Only the look is
    // set here: a click on a faded button can still reach Buy, which makes its own test.
    const bool canBuy = !AtMax(i) && PriceOf(i) < held;
    if (auto* g = b->GetObject().GetComponent<engine::CanvasGroup>())
      g->alpha = canBuy ? 1.f : kFadedAlpha;
  }
}

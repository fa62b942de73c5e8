#pragma once
#include <string>

#include <engine/Component.h>
#include <engine/Label.h>
#include <engine/ObjectStorage.h>
#include <engine/Ref.h>
#include <engine/WorldSystem.h>
#include <engine/audio/AudioClip.h>
#include <engine/ui/Button.h>

#include <functional>
#include <unordered_map>

namespace Tillwork::DataAssets {
class MovementDataSO;
class SaveableRuntimeIntVariable;
}  // namespace Tillwork::DataAssets
namespace Tillwork::Pickables {
class PickableData;
}

// The values shared data had when the run loaded it, kept the first time an upgrade station
// touches it. Data assets live for the whole run, so after a level is rebuilt in place they
// still hold the raised values; every effect is set from these, never added on top.
class UpgradeDefaults : public engine::WorldSystem {
 public:
  struct Speeds {
    float side = 0.f, forward = 0.f;
  };
  [[nodiscard]] static UpgradeDefaults& Of(engine::World& world);
  [[nodiscard]] Speeds SpeedsOf(const Tillwork::DataAssets::MovementDataSO& data);
  [[nodiscard]] int SellValueOf(const Tillwork::Pickables::PickableData& data);

 private:
  // In the storage objects recycle: the first touch comes at an unlock, mid-play.
  template <class V>
  using Kept = std::unordered_map<const void*, V, std::hash<const void*>, std::equal_to<>,
                                  engine::StorageAllocator<std::pair<const void* const, V>>>;
  Kept<Speeds> speeds_;
  Kept<int> sellValues_;
};

// One upgrade of a station: its name, base price, growth factor, top level and preference key.
struct UpgradeSpec {
  const char* name;  // string literals, alive for the whole program
  const char* key;
  int basePrice;
  float factor;
  int maxLevel;
};

// The price of the next purchase from `level`: level × base price × factor, in single
// precision, truncated (1 × 180 × 1.6 is 288, not 287).
[[nodiscard]] int UpgradePrice(int level, int basePrice, float factor);

// A station that sells three upgrades by level. Levels start at 1 (nothing bought), are kept
// in the preferences and only go up. A purchase needs more money than the price (equal is not
// enough); it takes the price, raises the level, applies the effect and saves: the save file
// first, with the money lowered and the copies of all six levels, then the preferences.
//
// Each button shows its upgrade's name, level and price ("MAX" at the top level); a button
// whose price cannot be paid yet, or at the top level, is faded by the CanvasGroup on its
// object (when it has one). The buttons' clicks are connected here; data need not bind them.
class UpgradeBase : public engine::Component {
 public:
  static constexpr float kFadedAlpha = 0.45f;  // a button that cannot buy yet

  int upgradeOneLevel = 1, upgradeTwoLevel = 1, upgradeThreeLevel = 1;
  engine::Ref<engine::Label> t_upgradeOneCost, t_upgradeTwoCost, t_upgradeThreeCost;
  Tillwork::DataAssets::SaveableRuntimeIntVariable* money = nullptr;  // shared asset, not owned
  engine::AudioClip* purchaseSound = nullptr;  // rung on each purchase; shared asset, optional
  // The panel's buttons and their other labels; any may be left out.
  engine::Ref<engine::Button> b_upgradeOne, b_upgradeTwo, b_upgradeThree;
  engine::Ref<engine::Label> t_upgradeOneName, t_upgradeTwoName, t_upgradeThreeName;
  engine::Ref<engine::Label> t_upgradeOneLevel, t_upgradeTwoLevel, t_upgradeThreeLevel;

  virtual std::string s_upgradeOne() const { return _s[0]; }
  virtual std::string s_upgradeTwo() const { return _s[1]; }
  virtual std::string s_upgradeThree() const { return _s[2]; }
  virtual void s_upgradeOne(std::string v) { _s[0] = std::move(v); }
  virtual void s_upgradeTwo(std::string v) { _s[1] = std::move(v); }
  virtual void s_upgradeThree(std::string v) { _s[2] = std::move(v); }
  virtual int c_upgradeOne() const { return _c[0]; }
  virtual int c_upgradeTwo() const { return _c[1]; }
  virtual int c_upgradeThree() const { return _c[2]; }
  virtual void c_upgradeOne(int v) { _c[0] = v; }
  virtual void c_upgradeTwo(int v) { _c[1] = v; }
  virtual void c_upgradeThree(int v) { _c[2] = v; }
  virtual void UpgradeOne() { Buy(0); }
  virtual void UpgradeTwo() { Buy(1); }
  virtual void UpgradeThree() { Buy(2); }

  // Loads the levels, shows the labels and applies the effects of the stored levels.
  void Start() override;
  void OnEnable() override;
  void OnDisable() override;

  [[nodiscard]] int Level(int i) const;
  // The next purchase's price of upgrade i (0..2), whatever the level.
  [[nodiscard]] int PriceOf(int i) const;
  [[nodiscard]] bool AtMax(int i) const { return Level(i) >= Specs()[i].maxLevel; }
  // The button of upgrade i (0..2); null when the panel has none.
  [[nodiscard]] engine::Ref<engine::Button> ButtonOf(int i) const;
  // Whether the stored levels are loaded (at the station's first frame).
  [[nodiscard]] bool Started() const { return _started; }
  // Sets every effect from the defaults and the current levels; applying twice changes nothing.
  virtual void ApplyEffects() = 0;
  // The three upgrades of this station, in button order.
  [[nodiscard]] virtual const UpgradeSpec* Specs() const = 0;

  // The six level keys of both stations, in the order the save file lists their copies.
  static const char* const kLevelKeys[6];

 protected:
  // Runs once the level of upgrade i went up (after the price was taken), before the save.
  virtual void OnBought(int /*i*/) { ApplyEffects(); }
  // Before the effects of the stored levels are first applied (the staff station hires here).
  virtual void OnStarted() {}

 private:
  void Buy(int i);
  int& LevelRef(int i);
  void ShowLabels();
  void ShowLooks(int money);
  void OnMoneyChanged(int value) { ShowLooks(value); }
  void Save();

  std::string _s[3];
  int _c[3] = {0, 0, 0};
  bool _started = false;
};

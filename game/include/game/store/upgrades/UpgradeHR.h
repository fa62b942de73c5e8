#pragma once
#include <vector>

#include <engine/DataAsset.h>
#include <engine/Object.h>

#include "game/store/upgrades/UpgradeBase.h"

class Employee;

// The staff station: the employees' speed and capacity, and hiring. Each hire level above 1 is
// one employee made from `Employee` at `EmployeeSpawnPosition`; the employees a level holds are
// made again when the station starts.
class UpgradeHR : public UpgradeBase {
 public:
  static constexpr float kSpeedPerLevel = 1.f;
  static const UpgradeSpec kSpecs[3];

  Tillwork::DataAssets::MovementDataSO* _movementDataSo = nullptr;  // shared asset, not owned
  engine::TemplateRef Employee;
  engine::Ref<engine::Object> EmployeeSpawnPosition;

  void ApplyEffects() override;
  [[nodiscard]] const UpgradeSpec* Specs() const override { return kSpecs; }

  // What every employee gets from the levels: speed added to its template's, extra layers.
  [[nodiscard]] float EmployeeSpeedBonus() const {
    return static_cast<float>(upgradeOneLevel - 1) * kSpeedPerLevel;
  }
  [[nodiscard]] int EmployeeExtraLayers() const { return upgradeTwoLevel - 1; }
  [[nodiscard]] int Hired() const { return _hired; }

 protected:
  void OnBought(int i) override;
  void OnStarted() override;

 private:
  void Hire();
  void ApplyToEmployees();
  int _hired = 0;                             // employees made by this station
  std::vector<::Employee*> employeeScratch_;  // kept so that applying the levels allocates once
};

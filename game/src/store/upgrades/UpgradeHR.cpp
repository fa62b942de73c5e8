#include "game/store/upgrades/UpgradeHR.h"

#include <engine/Log.h>
#include <engine/World.h>

#include "game/base/PlayerPrefKeys.h"
#include "game/store/employees/Employee.h"
#include "game/kit/MovementDataSO.h"

const UpgradeSpec UpgradeHR::kSpecs[3] = {
    {"MoveSpeedEmployee", PlayerPrefKeys::HRupgradeOneLevel, 150, 1.5f, 3},
    {"CapacityEmployee", PlayerPrefKeys::HRupgradeTwoLevel, 180, 1.6f, 3},
    {"SpawnEmployee", PlayerPrefKeys::HRupgradeThreeLevel, 250, 2.f, 3},
};

void UpgradeHR::OnStarted() {
  // The employees the stored hire level stands for.
  for (int i = 1; i < upgradeThreeLevel; ++i) Hire();
}

void UpgradeHR::OnBought(int i) {
  if (i == 2) Hire();
  ApplyEffects();
}

void UpgradeHR::Hire() {
  if (!Employee) {
    engine::Log::Error("UpgradeHR on \"" + GetObject().Path() +
                       "\" has no Employee template; nobody is hired");
    return;
  }
  engine::Object* e = GetWorld().Instantiate(Employee);
  if (!e) return;  // the template's own errors are logged
  if (engine::Object* at = EmployeeSpawnPosition.Get()) {
    e->GetTransform().SetPosition(at->GetTransform().Position());
  }
  e->GetTransform().SetRotation(engine::Quat(1.f, 0.f, 0.f, 0.f));  // no rotation
  ++_hired;
}

void UpgradeHR::ApplyEffects() {
  if (_movementDataSo) {
    const UpgradeDefaults::Speeds d = UpgradeDefaults::Of(GetWorld()).SpeedsOf(*_movementDataSo);
    _movementDataSo->SideMoveSpeed = d.side + EmployeeSpeedBonus();
    _movementDataSo->ForwardMoveSpeed = d.forward + EmployeeSpeedBonus();
  }
  ApplyToEmployees();
}

// Every employee in the scene takes the staff levels, set and not added, so that a hire, a
// purchase and a start all leave the same staff.
void UpgradeHR::ApplyToEmployees() {
  std::vector<::Employee*>& staff = employeeScratch_;
  GetWorld().FindObjectsOfType<::Employee>(staff);
  for (::Employee* e : staff) {
    e->SetSpeedBonus(EmployeeSpeedBonus());
    e->SetExtraLayers(EmployeeExtraLayers());
  }
}

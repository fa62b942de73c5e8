// Employees in the shipped store: two copies of the employee template placed at the door of a
// store whose whole chain is open, the player standing still. Within a few game minutes their
// pods reach the chocolate factory and its bars reach the bar shelf, by the employees alone.
#include <gtest/gtest.h>
#include <unistd.h>

#include <algorithm>
#include <filesystem>
#include <memory>
#include <string>
#include <vector>

#include <engine/AssetDatabase.h>
#include <engine/Object.h>
#include <engine/Prefs.h>
#include <engine/Project.h>
#include <engine/Scene.h>
#include <engine/SceneManager.h>
#include <engine/Transform.h>
#include <engine/World.h>
#include <engine/input/Input.h>
#include <engine/physics/PhysicsWorld.h>

#include "game/GameSetup.h"
#include "support/ShippedLevelFixture.h"
#include "game/kit/pools/PickablePoolerSO.h"
#include "game/store/customers/CustomerManager.h"
#include "game/store/employees/Employee.h"
#include "game/store/factories/Factory.h"
#include "game/store/factories/PickableCollectorStockpiler.h"
#include "game/store/factories/PickableCollectorStockpilerRuleset.h"
#include "game/store/market/MarketShelf.h"

namespace {

namespace fs = std::filesystem;

class EmployeeLevelTest : public ShippedLevelFixture {
 protected:
  EmployeeLevelTest() : ShippedLevelFixture("cs-staff") {}
};

TEST_F(EmployeeLevelTest, TwoEmployeesBringPodsToTheChocolateFactoryAndBarsToTheirShelf) {
  world_->GetPrefs().SetInt("UnlockerIndex", 10);
  ASSERT_NO_FATAL_FAILURE(Load());
  auto* customers = world_->FindObjectOfType<CustomerManager>();
  ASSERT_TRUE(customers && customers->centerPoint.Get());
  const engine::Vec3 door = customers->centerPoint.Get()->GetTransform().Position();
  const engine::Template* staff = world_->Assets().FindTemplate("Employee");
  ASSERT_NE(staff, nullptr);
  std::vector<Employee*> employees;
  for (float dx : {-0.8f, 0.8f}) {
    engine::Object* o = world_->Instantiate(engine::TemplateRef(staff));
    o->GetTransform().SetPosition(door + engine::Vec3(dx, 0, 0));
    employees.push_back(o->GetComponent<Employee>());
  }
  world_->Step(kFrame);
  ASSERT_NE(employees[0]->chocolateFactory.Get(), nullptr);
  EXPECT_EQ(employees[0]->chocolateFactory.Get()->GetObject().Path(), "Machines/Chocolate Factory");
  const Tillwork::Pickables::PickableCollectorStockpiler* cocoa = employees[0]->chocolateFactory.Get()->ReturnStockPiler();
  const MarketShelf* barShelf = nullptr;
  std::vector<MarketShelf*> shelves;
  world_->FindObjectsOfType(shelves);
  for (const MarketShelf* s : shelves)
    if (s->neededPickablePool && s->neededPickablePool == cocoa->_ruleset->OutputPoolerSO) barShelf = s;
  ASSERT_NE(barShelf, nullptr);

  // The player stands still: every pod and bar moved is an employee's doing.
  size_t podsIn = 0;
  int barsShelved = 0;
  for (int i = 0; i < static_cast<int>(240.f / kFrame) && (podsIn == 0 || barsShelved == 0); ++i) {
    world_->Step(kFrame);
    podsIn = std::max(podsIn, cocoa->_unmodifiedItems.size());
    barsShelved = std::max(barsShelved, barShelf->currentCapacityOfShelf);
  }
  EXPECT_GT(podsIn, 0u) << "no pod reached the chocolate factory";
  EXPECT_GT(barsShelved, 0) << "no bar reached the bar shelf";
}

}  // namespace

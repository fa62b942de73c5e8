#pragma once
// A world with a navigation system over a 20 x 20 floor (top at y = 0, centred on the origin),
// and helpers to place agents and run frames.
#include <gtest/gtest.h>

#include "engine/World.h"
#include "engine/navigation/NavMeshAgent.h"
#include "engine/navigation/NavigationSystem.h"

namespace navtest {

inline constexpr float kFrame = 1.f / 60.f;

class NavFixture : public ::testing::Test {
 protected:
  NavFixture() : nav(engine::NavigationSystem::Of(world)) {
    nav.ExtraGeometry().AddBox({0, -0.1f, 0}, {20, 0.2f, 20}, true);
  }

  // An obstacle box (centre and full size, world units) in the extra geometry.
  void AddObstacle(const engine::Vec3& center, const engine::Vec3& size) {
    nav.ExtraGeometry().AddBox(center, size, false);
    nav.RequestBake();
  }

  engine::NavMeshAgent* MakeAgent(const engine::Vec3& position, float stoppingDistance = 0.f) {
    engine::Object* o = world.CreateObject("agent");
    o->GetTransform().SetPosition(position);
    auto* agent = o->AddComponent<engine::NavMeshAgent>();
    agent->stoppingDistance = stoppingDistance;
    return agent;
  }

  static engine::Vec3 Pos(const engine::NavMeshAgent* a) { return a->GetTransform().Position(); }

  // Runs frames until `done` or `seconds` have passed; calls `each` after every frame.
  template <class Done, class Each>
  bool RunUntil(float seconds, Done done, Each each) {
    for (float t = 0; t < seconds; t += kFrame) {
      world.Step(kFrame);
      each();
      if (done()) return true;
    }
    return false;
  }
  void Run(float seconds) {
    RunUntil(
        seconds, [] { return false; }, [] {});
  }

  engine::World world;
  engine::NavigationSystem& nav;
};

}  // namespace navtest

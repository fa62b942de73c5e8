// The cookie machine, from the shipped template: the pile that stops at nine, the production
// moments of its animation while "canProduce" is on (the machine keeps it on while the pile has
// room), the press that moves while it works, and the cookie's push out of the outlet onto the
// output zone, which hands cookies out with their physics switched off.
#include "game/store/props/CookieMachine.h"

#include <gtest/gtest.h>

#include <engine/Label.h>

#include <algorithm>
#include <cmath>
#include <filesystem>
#include <string>
#include <vector>

#include <engine/AssetDatabase.h>
#include <engine/Transform.h>
#include <engine/World.h>
#include <engine/animation/Animator.h>
#include <engine/audio/AudioMixSink.h>
#include <engine/audio/AudioSystem.h>
#include <engine/physics/BoxCollider.h>
#include <engine/physics/Collider.h>
#include <engine/physics/PhysicsWorld.h>
#include <engine/physics/Rigidbody.h>

#include "game/GameSetup.h"
#include "game/base/pooling/PoolingSystem.h"
#include "game/kit/ArcadeIdleMover.h"
#include "game/kit/inventory/InventoryManager.h"
#include "game/kit/pickables/Pickable.h"
#include "game/kit/pools/PickablePoolerSO.h"
#include "game/kit/stations/PickableSourceCollector.h"
#include "game/store/props/Cookie.h"
#include "support/ExpectVec.h"

namespace {

using engine::Object;
using engine::Vec3;
using Tillwork::InventoryManager;
using Tillwork::PickableSourceCollector;
using Tillwork::Pickables::Pickable;

constexpr float kTick = 0.05f;  // seconds: a frame of the physics tests (2.5 physics steps)
const Vec3 kAt{4, 0, 4};        // where the machine stands

// The shipped assets and layers, a floor, and one cookie machine at kAt, unrotated.
class CookieMachineTest : public ::testing::Test {
 protected:
  CookieMachineTest() {
    SetUpGameWorld(world);
    const std::filesystem::path assets = std::filesystem::path(CS_SOURCE_DIR) / "assets";
    EXPECT_TRUE(engine::PhysicsWorld::Of(world).LoadSettings(assets / "physics.json"));
    world.Assets().LoadFolder(assets, world);
    world.Scenes().SetActiveScene(world.Scenes().CreateScene("Level").Handle());
    Object* floor = world.CreateObject("Floor");
    floor->SetLayer(7);
    floor->GetTransform().SetPosition({0, -0.5f, 0});
    floor->AddComponent<engine::BoxCollider>()->SetSize({40, 1, 40});
    Object* shop = world.CreateObject("Shop");
    shop->GetTransform().SetPosition(kAt);
    Object* o =
        world.Instantiate(engine::TemplateRef(world.Assets().FindTemplate("CookieMachine")), shop);
    machine = o->GetComponent<CookieMachine>();
    animator = o->GetComponent<engine::Animator>();
    zone = o->FindChild("Output Zone")->GetComponent<PickableSourceCollector>();
  }

  void Seconds(float s, float tick = kTick) {
    for (int i = 0, n = static_cast<int>(std::lround(s / tick)); i < n; ++i) world.Step(tick);
  }
  [[nodiscard]] Vec3 SpawnPoint() const {
    return machine->cookieSpawnTransform->GetTransform().Position();
  }
  [[nodiscard]] float PressHeight() const {
    return machine->GetObject().FindChild("Press")->GetTransform().LocalPosition().y;
  }

  InventoryManager* MakeCarrier(int room) {
    const std::string json = R"({"name": "Player", "layer": 1, "tag": "Player",
      "components": [
        {"type": "Rigidbody", "useGravity": false, "isKinematic": true},
        {"type": "BoxCollider", "center": [0, 0.8, 0], "size": [0.6, 1.6, 0.6]},
        {"type": "ArcadeIdleMover", "ArcadeIdleMoverType": "PLAYER"},
        {"type": "InventoryManager", "_arcadeIdleMover": "Player",
         "_inventoryVisible": {"stackingPoint": "Player/Stack",
           "_rowColumnHeight": {"RowCount": 1, "ColumnCount": 1, "HeightCount": )" +
                             std::to_string(room) + R"(, "HeightOffset": 0.25}}}],
      "children": [{"name": "Stack", "position": [0, 1, -0.5]}]})";
    Object* o = world.Instantiate(
        engine::TemplateRef(&world.Assets().AddTemplate("Carrier", engine::Json::parse(json))));
    o->GetTransform().SetPosition({-10, 0, -10});
    return o->GetComponent<InventoryManager>();
  }

  engine::World world;
  CookieMachine* machine = nullptr;
  engine::Animator* animator = nullptr;
  PickableSourceCollector* zone = nullptr;
};

// A moment with 8 or fewer waiting adds one cookie at the spawn point, unturned; with 9 it
// does nothing, so the pile tops out at 9, not 8.
TEST_F(CookieMachineTest, EachProductionMomentAddsOneCookieUntilNineWait) {
  machine->GetObject().GetComponent<engine::Animator>()->SetEnabled(false);  // moments by hand only
  const struct {
    int moments;
    int waiting;
  } cases[] = {{1, 1}, {8, 8}, {9, 9}, {10, 9}, {14, 9}};
  int done = 0;
  for (const auto& c : cases) {
    SCOPED_TRACE(c.moments);
    for (; done < c.moments; ++done) machine->SpawnCookie();
    EXPECT_EQ(machine->PileCount(), c.waiting);
  }
  for (const auto& cookie : machine->spawnedPickables) {
    ExpectVec(cookie->GetTransform().Position(), SpawnPoint(), 1e-5f);
    const engine::Quat q = cookie->GetTransform().Rotation();
    EXPECT_NEAR(std::abs(q.w), 1.f, 1e-6f);
    EXPECT_EQ(cookie->Pool(), machine->GetPool());
    EXPECT_NE(cookie->GetObject().GetComponent<Cookie>(), nullptr);
  }

  // After one is taken, the next moment adds one again, and the one after it nothing.
  ASSERT_NE(machine->GetPickable(), nullptr);
  EXPECT_EQ(machine->PileCount(), 8);
  machine->SpawnCookie();
  EXPECT_EQ(machine->PileCount(), 9);
  machine->SpawnCookie();
  EXPECT_EQ(machine->PileCount(), 9);
}

// Every cookie put out sounds the shipped machine's production clip in the frame of the moment,
// listed among the sounds started; a moment with a full pile makes nothing and sounds nothing.
TEST_F(CookieMachineTest, EachCookiePutOutSoundsTheProductionClip) {
  struct Listed final : engine::AudioMixSink {
    void Write(const int16_t*, size_t) override {}
    void Started(double, const std::string& id, float) override { ids.push_back(id); }
    std::vector<std::string> ids;
  } listed;
  machine->GetObject().GetComponent<engine::Animator>()->SetEnabled(false);  // moments by hand only
  world.CreateObject("Pool")->AddComponent<PoolingSystem>();
  world.Step(kTick);  // the pool makes its sound players
  world.GetSystem<engine::AudioSystem>()->AddMixSink(listed);
  auto produced = [&listed] {
    return static_cast<int>(std::count(listed.ids.begin(), listed.ids.end(), "Produce"));
  };
  const struct {
    int moments;
    int sounded;
  } cases[] = {{1, 1}, {8, 8}, {9, 9}, {10, 9}, {12, 9}};
  int done = 0;
  for (const auto& c : cases) {
    SCOPED_TRACE(c.moments);
    for (; done < c.moments; ++done) {
      machine->SpawnCookie();
      world.Step(kTick);
    }
    EXPECT_EQ(produced(), c.sounded);
  }
  world.GetSystem<engine::AudioSystem>()->RemoveMixSink(listed);
}

// The label over the machine shows the cookies waiting against the top of 9, after the frame
// in which the pile changed, whether a moment added one or the output zone took one.
TEST_F(CookieMachineTest, TheCapacityLabelFollowsThePile) {
  machine->GetObject().GetComponent<engine::Animator>()->SetEnabled(false);  // moments by hand only
  const engine::Label* label = machine->capacityLabel.Get();
  ASSERT_NE(label, nullptr) << "the shipped machine has its label";
  world.Step(kTick);
  EXPECT_EQ(label->Text(), "0/9");
  for (int i = 0; i < 3; ++i) machine->SpawnCookie();
  world.Step(kTick);
  EXPECT_EQ(label->Text(), "3/9");
  ASSERT_NE(machine->GetPickable(), nullptr);
  world.Step(kTick);
  EXPECT_EQ(label->Text(), "2/9");
}

// The animation's moment comes 1.2 s into every 1.6 s cycle of its working state, which it
// enters once "canProduce" is on: the first frame switches it on, the next frames work. The
// windows below stay clear of the moments (1.45, 3.05, 4.65, 6.25 s after the start).
TEST_F(CookieMachineTest, WhileCanProduceIsOnTheAnimationCallsTheMachineAtEachProductionMoment) {
  const struct {
    float until;  // seconds since the machine came up
    int cookies;
  } cases[] = {{0.1f, 0}, {1.2f, 0}, {1.7f, 1}, {2.8f, 1},
               {3.3f, 2}, {4.4f, 2}, {4.9f, 3}, {6.5f, 4}};
  float t = 0.f;
  for (const auto& c : cases) {
    SCOPED_TRACE(c.until);
    for (; t < c.until - 1e-4f; t += kTick) world.Step(kTick);
    EXPECT_TRUE(animator->GetBool("canProduce"));
    EXPECT_EQ(machine->PileCount(), c.cookies);
  }
}

// With "canProduce" off the animation rests and no moment comes; the machine switches it off
// itself once nine cookies wait, and on again after a take, when the next moment adds one.
TEST_F(CookieMachineTest, WithCanProduceOffTheMachineRestsAndMakesNothing) {
  // Off by hand (the machine is told nothing): no moment in three cycles.
  machine->SetEnabled(false);
  animator->SetBool("canProduce", false);
  Seconds(5.f);
  EXPECT_TRUE(animator->IsInState("Idle"));
  EXPECT_EQ(machine->PileCount(), 0);
  const float rest = PressHeight();
  machine->SetEnabled(true);

  // Full: off, the current cycle ends and the machine rests, the press up.
  Seconds(9 * 1.6f + 2.f);
  ASSERT_EQ(machine->PileCount(), 9);
  EXPECT_FALSE(animator->GetBool("canProduce"));
  Seconds(1.7f);
  EXPECT_TRUE(animator->IsInState("Idle"));
  EXPECT_FLOAT_EQ(PressHeight(), rest);

  ASSERT_NE(machine->GetPickable(), nullptr);
  Seconds(0.1f);
  EXPECT_TRUE(animator->GetBool("canProduce"));
  Seconds(1.6f);
  EXPECT_EQ(machine->PileCount(), 9);
}

// The machine visibly works while it produces: its press comes down before every moment.
TEST_F(CookieMachineTest, ThePressMovesWhileTheMachineWorks) {
  Seconds(0.1f);
  const float rest = PressHeight();
  float lowest = rest;
  for (float t = 0.f; t < 1.6f; t += kTick) {
    world.Step(kTick);
    lowest = std::min(lowest, PressHeight());
  }
  EXPECT_LT(lowest, rest - 0.2f);
}

// The push sends a fresh cookie out of the outlet, clear of the machine's body, to rest on the
// floor of the output zone; the output zone hands it to a standing carrier with its physics off.
TEST_F(CookieMachineTest, AFreshCookieIsPushedOutOfTheMachineOntoItsOutputZone) {
  animator->SetEnabled(false);
  machine->SpawnCookie();
  Pickable* cookie = machine->spawnedPickables.back().Get();
  Seconds(2.f);

  const auto* body = machine->GetObject().FindChild("Body")->GetComponent<engine::Collider>();
  const auto* area = zone->GetObject().GetComponent<engine::Collider>();
  const Vec3 p = cookie->GetTransform().Position();
  EXPECT_LT(p.x, body->WorldBounds().Min().x - 0.2f) << "still against the machine";
  EXPECT_LT(p.x, SpawnPoint().x - 0.3f);
  EXPECT_NEAR(p.y, 0.04f, 0.02f) << "resting on the floor";
  EXPECT_NEAR(p.z, kAt.z, 0.3f);
  EXPECT_GT(p.x, area->WorldBounds().Min().x);
  EXPECT_LT(p.x, area->WorldBounds().Max().x);

  InventoryManager* carrier = MakeCarrier(3);
  zone->OnTriggerEnter(*carrier->GetObject().GetComponent<engine::Collider>());
  EXPECT_EQ(carrier->_inventoryVisible.pickableIndex, 1);
  EXPECT_EQ(machine->PileCount(), 0);
  EXPECT_TRUE(cookie->GetObject().GetComponent<engine::Rigidbody>()->IsKinematic());
  EXPECT_FALSE(cookie->GetObject().GetComponent<engine::Collider>()->Enabled());
  Seconds(1.f);
  const Vec3 stack = carrier->ReturnStackPoint()->GetTransform().Position();
  EXPECT_NEAR(glm::distance(cookie->GetTransform().Position(), stack), 0.f, 0.3f)
      << "it rides the pile";
}

// A cookie taken before its push has its physics off: the push meets a kinematic body and the
// cookie stays put. Back in its pool it is dynamic again, and pushed afresh when taken next.
TEST_F(CookieMachineTest, ACookieWithPhysicsOffIsNotPushedAndComesBackFromItsPoolDynamic) {
  animator->SetEnabled(false);
  machine->SpawnCookie();
  Pickable* cookie = machine->GetPickable();
  auto* behaviour = cookie->GetObject().GetComponent<Cookie>();
  behaviour->DisablePhyiscs();
  const Vec3 before = cookie->GetTransform().Position();
  Seconds(1.f);
  ExpectVec(cookie->GetTransform().Position(), before, 1e-5f, "not pushed");

  cookie->ReleasePool();
  EXPECT_FALSE(cookie->GetObject().GetComponent<engine::Rigidbody>()->IsKinematic());
  EXPECT_TRUE(cookie->GetObject().GetComponent<engine::Collider>()->Enabled());
  machine->SpawnCookie();
  EXPECT_EQ(machine->spawnedPickables.back().Get(), cookie)
      << "the pool hands the same cookie back";
  Seconds(1.f);
  EXPECT_LT(cookie->GetTransform().Position().x, SpawnPoint().x - 0.3f) << "pushed again";
}

}  // namespace

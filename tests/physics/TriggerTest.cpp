// Trigger enter / stay / exit: who is told, when, and what survives changes made inside.
#include <gtest/gtest.h>

#include "PhysicsFixture.h"

namespace physicstest {
namespace {

using engine::Vec3;

struct Side {
  bool trigger;
  Body body;
};

struct PairCase {
  const char* what;
  Side a, b;
  Vec3 bPosition;  // a sits at the origin; both are spheres of radius 1
  bool notifies;
};

class TriggerPairs : public PhysicsTest, public ::testing::WithParamInterface<PairCase> {};

// Ten overlapping steps: one enter and ten stays on both sides, or nothing at all.
TEST_P(TriggerPairs, NotifiesOnlyWhenATriggerMeetsABody) {
  const PairCase& c = GetParam();
  auto* a = Sphere("A", Vec3(0.f), 1.f, c.a.trigger, c.a.body);
  auto* b = Sphere("B", c.bPosition, 1.f, c.b.trigger, c.b.body);
  Steps(10);
  for (auto* o : {a, b}) {
    SCOPED_TRACE(o->Name());
    EXPECT_EQ(Rec(o).enters, c.notifies ? 1 : 0);
    EXPECT_EQ(Rec(o).stays, c.notifies ? 10 : 0);
    EXPECT_EQ(Rec(o).exits, 0);
  }
  if (c.notifies) {  // each side is told about the other
    EXPECT_EQ(Rec(a).lastOther, b->GetComponent<engine::Collider>());
    EXPECT_EQ(Rec(b).lastOther, a->GetComponent<engine::Collider>());
  }
}

INSTANTIATE_TEST_SUITE_P(
    Cases, TriggerPairs,
    ::testing::Values(
        PairCase{"static trigger, kinematic body",
                 {true, Body::None},
                 {false, Body::Kinematic},
                 Vec3(1.5f, 0, 0),
                 true},
        PairCase{"static trigger, floating dynamic body",
                 {true, Body::None},
                 {false, Body::Dynamic},
                 Vec3(1.5f, 0, 0),
                 true},
        PairCase{"kinematic trigger, static collider",
                 {true, Body::Kinematic},
                 {false, Body::None},
                 Vec3(1.5f, 0, 0),
                 true},
        PairCase{"two triggers, one with a body",
                 {true, Body::Kinematic},
                 {true, Body::None},
                 Vec3(1.5f, 0, 0),
                 true},
        PairCase{"static trigger, static collider",
                 {true, Body::None},
                 {false, Body::None},
                 Vec3(1.5f, 0, 0),
                 false},
        PairCase{
            "two static triggers", {true, Body::None}, {true, Body::None}, Vec3(1.5f, 0, 0), false},
        PairCase{"two solid kinematic bodies",
                 {false, Body::Kinematic},
                 {false, Body::Kinematic},
                 Vec3(1.5f, 0, 0),
                 false},
        // The bounding boxes overlap (1.5 < 2 on two axes), the spheres (2.12 apart) do not.
        PairCase{"boxes overlap, shapes do not",
                 {true, Body::None},
                 {false, Body::Kinematic},
                 Vec3(1.5f, 1.5f, 0),
                 false},
        PairCase{"apart", {true, Body::None}, {false, Body::Kinematic}, Vec3(5.f, 0, 0), false}),
    [](const auto& info) {
      std::string n = info.param.what;
      for (char& ch : n)
        if (!std::isalnum(static_cast<unsigned char>(ch))) ch = '_';
      return n;
    });

TEST_F(PhysicsTest, ExitOnSeparationThenSilence) {
  auto* zone = Sphere("Zone", Vec3(0.f), 1.f, true, Body::None);
  auto* mover = Sphere("Mover", Vec3(1.f, 0, 0), 0.5f, false, Body::Kinematic);
  Steps(3);
  mover->GetTransform().SetPosition(Vec3(4.f, 0, 0));
  Steps(3);
  EXPECT_EQ(Rec(zone).enters, 1);
  EXPECT_EQ(Rec(zone).stays, 3);
  EXPECT_EQ(Rec(zone).exits, 1);
  EXPECT_EQ(Rec(mover).exits, 1);
  EXPECT_EQ(Rec(mover).lastOther, zone->GetComponent<engine::Collider>());
}

// An agent moved by transform (as on a path) walks into a zone and out again.
TEST_F(PhysicsTest, KinematicBodyMovedByTransformReachesTrigger) {
  auto* zone = Box("Zone", Vec3(0.f), Vec3(2.f, 2.f, 2.f), true, Body::None);
  auto* agent = Sphere("Agent", Vec3(-5.f, 0, 0), 0.4f, false, Body::Kinematic);
  int enteredAtStep = -1, exitedAtStep = -1;
  for (int i = 0; i < 100; ++i) {
    agent->GetTransform().SetPosition(Vec3(-5.05f + 0.1f * static_cast<float>(i + 1), 0, 0));
    world.Step(kStep);
    if (enteredAtStep < 0 && Rec(zone).enters == 1) enteredAtStep = i + 1;
    if (exitedAtStep < 0 && Rec(zone).exits == 1) exitedAtStep = i + 1;
  }
  // The sphere (radius 0.4) first overlaps the box (x from -1 to 1) at x = -1.35 (step 37)
  // and is clear of it at x = 1.45 (step 65).
  EXPECT_EQ(enteredAtStep, 37);
  EXPECT_EQ(exitedAtStep, 65);
  EXPECT_EQ(Rec(agent).enters, 1);
}

TEST_F(PhysicsTest, ScaleOfTheObjectAppliesToTheShape) {
  auto* zone = Sphere("Zone", Vec3(0.f), 0.5f, true, Body::None);
  Sphere("Agent", Vec3(1.5f, 0, 0), 0.4f, false, Body::Kinematic);
  Steps(2);
  EXPECT_EQ(Rec(zone).enters, 0);
  zone->GetTransform().SetLocalScale(Vec3(3.f));  // radius 1.5 now
  Steps(2);
  EXPECT_EQ(Rec(zone).enters, 1);
}

TEST_F(PhysicsTest, ActivationWhileOverlappingEntersOnTheNextStep) {
  auto* zone = Sphere("Zone", Vec3(0.f), 1.f, true, Body::None);
  auto* body = Sphere("Body", Vec3(0.5f, 0, 0), 0.5f, false, Body::Kinematic);
  body->SetActive(false);
  Steps(3);
  EXPECT_EQ(Rec(zone).enters, 0);
  body->SetActive(true);
  Steps(1);
  EXPECT_EQ(Rec(zone).enters, 1);
  EXPECT_EQ(Rec(body).enters, 1);
}

TEST_F(PhysicsTest, LeavingTheSimulationSendsNoExitAndComingBackEntersAgain) {
  auto* zone = Sphere("Zone", Vec3(0.f), 1.f, true, Body::None);
  auto* body = Sphere("Body", Vec3(0.5f, 0, 0), 0.5f, false, Body::Kinematic);
  Steps(2);
  body->SetActive(false);  // deactivated
  Steps(3);
  EXPECT_EQ(Rec(zone).exits, 0);
  EXPECT_EQ(Rec(zone).stays, 2);
  body->SetActive(true);
  Steps(1);
  EXPECT_EQ(Rec(zone).enters, 2);

  zone->GetComponent<engine::Collider>()->SetEnabled(false);  // the trigger's collider disabled
  Steps(2);
  EXPECT_EQ(Rec(zone).exits, 0);
  EXPECT_EQ(Rec(body).exits, 0);
  zone->GetComponent<engine::Collider>()->SetEnabled(true);
  Steps(1);
  EXPECT_EQ(Rec(zone).enters, 3);
  EXPECT_EQ(Rec(body).enters, 3);
}

TEST_F(PhysicsTest, TriggerDestroyingItselfInsideEnter) {
  auto* zone = Sphere("Zone", Vec3(0.f), 1.f, true, Body::None);
  auto* body = Sphere("Body", Vec3(0.5f, 0, 0), 0.5f, false, Body::Kinematic);
  Rec(zone).onEnter = [&](engine::Collider&) { world.Destroy(zone); };
  world.Step(3 * kStep);  // three physics steps in one frame: the object lingers until its end
  EXPECT_EQ(Rec(body).enters, 1);  // the other side still hears of the pair
  EXPECT_EQ(Rec(body).stays, 1);   // and no more once the trigger is on its way out
  EXPECT_EQ(Rec(body).exits, 0);
  Steps(3);
  EXPECT_EQ(Rec(body).stays, 1);
  EXPECT_EQ(physics.ColliderCount(), 1u);
}

TEST_F(PhysicsTest, BodyDestroyingItselfAndTheOtherInsideEnter) {
  auto* zone = Sphere("Zone", Vec3(0.f), 1.f, true, Body::None);
  auto* body = Sphere("Body", Vec3(0.5f, 0, 0), 0.5f, false, Body::Kinematic);
  auto* other = Sphere("Other", Vec3(-0.5f, 0, 0), 0.5f, false, Body::Kinematic);
  int bodyEnters = 0;
  Rec(body).onEnter = [&](engine::Collider&) {
    ++bodyEnters;
    world.Destroy(body);
    world.DestroyImmediate(other);  // gone at once: later calls must not reach it
  };
  Steps(3);
  EXPECT_EQ(bodyEnters, 1);
  EXPECT_EQ(Rec(zone).exits, 0);
  EXPECT_LE(Rec(zone).enters, 2);
  EXPECT_EQ(physics.ColliderCount(), 1u);
  EXPECT_EQ(physics.BodyCount(), 0u);
}

TEST_F(PhysicsTest, DeactivatingInsideEnterStopsLaterCallsToThatObject) {
  auto* zone = Sphere("Zone", Vec3(0.f), 1.f, true, Body::None);
  auto* body = Sphere("Body", Vec3(0.5f, 0, 0), 0.5f, false, Body::Kinematic);
  auto* second = body->AddComponent<Recorder>();  // after the first one on the same object
  Rec(body).onEnter = [&](engine::Collider&) { body->SetActive(false); };
  Steps(2);
  EXPECT_EQ(Rec(body).enters, 1);
  EXPECT_EQ(second->enters, 0);
  EXPECT_EQ(Rec(body).stays, 0);
  EXPECT_EQ(Rec(zone).exits, 0);
}

// A body at rest sleeps; the zones around it must go on seeing it, and notice when they move.
TEST_F(PhysicsTest, SleepingBodiesInTriggers) {
  Box("Floor", Vec3(0, -0.5f, 0), Vec3(20.f, 1.f, 20.f), false, Body::None);
  auto* zone = Box("Zone", Vec3(0, 0.5f, 0), Vec3(2.f, 1.f, 2.f), true, Body::None);
  auto* crate = Box("Crate", Vec3(0, 1.f, 0), Vec3(0.5f), false, Body::None);
  auto* rb = crate->AddComponent<engine::Rigidbody>();
  Steps(200);
  ASSERT_TRUE(rb->IsSleeping());
  EXPECT_EQ(Rec(zone).enters, 1);
  EXPECT_EQ(Rec(zone).stays, 200);  // asleep or not, once per step
  EXPECT_EQ(Rec(zone).exits, 0);

  zone->GetTransform().SetPosition(Vec3(5.f, 0.5f, 0));  // the zone moves away
  Steps(1);
  EXPECT_EQ(Rec(zone).exits, 1);
  EXPECT_TRUE(rb->IsSleeping());

  auto* late = Box("Late", Vec3(0, 0.5f, 0), Vec3(2.f, 1.f, 2.f), true, Body::None);
  late->SetActive(false);
  Steps(2);
  late->SetActive(true);  // a zone appearing around a sleeping body
  Steps(1);
  EXPECT_EQ(Rec(late).enters, 1);
  EXPECT_EQ(Rec(crate).enters, 2);
}

TEST_F(PhysicsTest, EveryEnabledComponentOfBothObjectsIsTold) {
  auto* zone = Sphere("Zone", Vec3(0.f), 1.f, true, Body::None);
  auto* second = zone->AddComponent<Recorder>();
  auto* disabled = zone->AddComponent<Recorder>();
  disabled->SetEnabled(false);
  Sphere("Body", Vec3(0.5f, 0, 0), 0.5f, false, Body::Kinematic);
  Steps(1);
  EXPECT_EQ(Rec(zone).enters, 1);
  EXPECT_EQ(second->enters, 1);
  EXPECT_EQ(disabled->enters, 0);
}

TEST_F(PhysicsTest, TriggerOnABodyObjectMovesWithIt) {
  // A character: a solid capsule with a body, and a trigger on the same object.
  engine::Object* ch = world.CreateObject("Character");
  auto* capsule = ch->AddComponent<engine::CapsuleCollider>();
  capsule->SetHeight(2.f);
  capsule->SetRadius(0.5f);
  auto* sensor = ch->AddComponent<engine::SphereCollider>();
  sensor->SetTrigger(true);
  sensor->SetRadius(1.f);
  auto* rb = ch->AddComponent<engine::Rigidbody>();
  rb->SetUseGravity(false);
  ch->AddComponent<Recorder>();
  auto* wall = Box("Wall", Vec3(5.f, 0, 0), Vec3(1.f, 4.f, 4.f), false, Body::None);
  rb->SetVelocity(Vec3(5.f, 0, 0));  // 0.1 world units per step; the wall's face is at x = 4.5
  Steps(37);  // the sensor (radius 1) is in the wall, the capsule (radius 0.5) not yet
  EXPECT_EQ(Rec(wall).enters, 1);
  EXPECT_EQ(Rec(ch).lastOther, wall->GetComponent<engine::Collider>());
  EXPECT_EQ(Rec(wall).lastOther, sensor);
  EXPECT_EQ(Rec(ch).collisions, 0);
  Steps(20);  // the capsule hits the wall and stops there
  EXPECT_EQ(Rec(ch).collisions, 1);
  EXPECT_EQ(Rec(wall).collisions, 1);
  EXPECT_NEAR(ch->GetTransform().Position().x, 4.f, 0.05f);
  EXPECT_EQ(Rec(wall).exits, 0);
}

// A crate asleep in a zone, nothing moving: what changes between two steps still takes effect,
// though no transform was written since the last step. Each side that is still there hears
// `exits` exits, and goes on hearing stays or not.
enum class Gone { Neither, Zone, Crate };

struct RestingChange {
  const char* what;
  void (*change)(engine::Object& zone, engine::Object& crate);
  Gone gone;
  int exits;
  bool staysGoOn;
};

class ChangeAtRest : public PhysicsTest, public ::testing::WithParamInterface<RestingChange> {};

TEST_P(ChangeAtRest, TakesEffectAtTheNextStep) {
  const RestingChange& c = GetParam();
  physics.SetLayerCollision(0, 3, false);
  Box("Floor", Vec3(0, -0.5f, 0), Vec3(20.f, 1.f, 20.f), false, Body::None);
  auto* zone = Box("Zone", Vec3(0, 0.5f, 0), Vec3(2.f, 1.f, 2.f), true, Body::None);
  auto* crate = Box("Crate", Vec3(0, 0.25f, 0), Vec3(0.5f), false, Body::Dynamic);
  auto* rb = crate->GetComponent<engine::Rigidbody>();
  rb->SetUseGravity(true);
  Steps(200);
  ASSERT_TRUE(rb->IsSleeping());
  Steps(3);  // at rest: nothing written between these steps
  ASSERT_EQ(physics.SyncedLastStep(), 0u);
  ASSERT_EQ(Rec(zone).enters, 1);
  ASSERT_EQ(Rec(crate).enters, 1);
  const int stays = Rec(zone).stays;
  ASSERT_EQ(Rec(crate).stays, stays);

  c.change(*zone, *crate);
  Steps(3);
  for (engine::Object* side : {zone, crate}) {
    if ((side == zone && c.gone == Gone::Zone) || (side == crate && c.gone == Gone::Crate))
      continue;  // removed at the end of the frame
    SCOPED_TRACE(side->Name());
    EXPECT_EQ(Rec(side).enters, 1);
    EXPECT_EQ(Rec(side).exits, c.exits);
    EXPECT_EQ(Rec(side).stays > stays, c.staysGoOn);
  }
}

INSTANTIATE_TEST_SUITE_P(
    PhysicsTest, ChangeAtRest,
    ::testing::Values(
        RestingChange{"NothingChanges", [](engine::Object&, engine::Object&) {}, Gone::Neither, 0,
                      true},
        RestingChange{"ZoneToALayerThatMeetsNothing",
                      [](engine::Object& zone, engine::Object&) { zone.SetLayer(3); },
                      Gone::Neither, 1, false},
        RestingChange{"CrateToALayerThatMeetsNothing",
                      [](engine::Object&, engine::Object& crate) { crate.SetLayer(3); },
                      Gone::Neither, 1, false},
        RestingChange{"ZoneColliderDisabled",
                      [](engine::Object& zone, engine::Object&) {
                        zone.GetComponent<engine::BoxCollider>()->SetEnabled(false);
                      },
                      Gone::Neither, 0, false},
        RestingChange{"ZoneDestroyed",
                      [](engine::Object& zone, engine::Object&) { zone.GetWorld().Destroy(&zone); },
                      Gone::Zone, 0, false},
        RestingChange{
            "CrateDestroyed",
            [](engine::Object&, engine::Object& crate) { crate.GetWorld().Destroy(&crate); },
            Gone::Crate, 0, false},
        RestingChange{"ZoneMovedAway",
                      [](engine::Object& zone, engine::Object&) {
                        zone.GetTransform().SetPosition(Vec3(6.f, 0.5f, 0));
                      },
                      Gone::Neither, 1, false},
        RestingChange{"ListenerAddedToTheZone",
                      [](engine::Object& zone, engine::Object&) { zone.AddComponent<Recorder>(); },
                      Gone::Neither, 0, true}),
    [](const ::testing::TestParamInfo<RestingChange>& info) { return info.param.what; });

// Handlers a component's type takes from a base of its own are called like its own.
struct StayCounter : engine::Component {
  void OnTriggerStay(engine::Collider& /*other*/) override { ++stays; }
  int stays = 0;
};
struct InheritedStayCounter : StayCounter {};

TEST_F(PhysicsTest, HandlersInheritedFromABaseAreCalled) {
  auto* zone = Sphere("Zone", Vec3(0.f), 1.f, true, Body::None);
  auto* inherited = zone->AddComponent<InheritedStayCounter>();
  // A body whose object listens to nothing until a listener joins it between two steps.
  engine::Object* body = world.CreateObject("Body");
  body->GetTransform().SetPosition(Vec3(0.5f, 0, 0));
  body->AddComponent<engine::SphereCollider>()->SetRadius(0.5f);
  AddBody(body, Body::Kinematic);
  Steps(2);
  EXPECT_EQ(inherited->stays, 2);
  auto* late = body->AddComponent<InheritedStayCounter>();
  Steps(2);
  EXPECT_EQ(inherited->stays, 4);
  EXPECT_EQ(late->stays, 2);
}

}  // namespace
}  // namespace physicstest

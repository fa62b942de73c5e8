// Items: the scale captured when made, the release back to the pool, and the physics push of
// a fresh product (its timing, the kinematic case, and a product recycled within its delay).
#include "game/kit/pickables/Pickable.h"

#include <gtest/gtest.h>

#include <cmath>
#include <memory>

#include <engine/AssetDatabase.h>
#include <engine/Log.h>
#include <engine/TweenManager.h>
#include <engine/World.h>
#include <engine/physics/Collider.h>
#include <engine/physics/Rigidbody.h>

#include "game/GameSetup.h"
#include "game/kit/pickables/PickableData.h"
#include "game/kit/pickables/PickableProduct.h"
#include "game/kit/pickables/SeedSlot.h"
#include "game/kit/pools/PickablePoolerSO.h"
#include "support/ExpectVec.h"

namespace {

using engine::Vec3;
using Tillwork::Pickables::Pickable;
using Tillwork::Pickables::PickableProduct;
using Tillwork::Pools::PickablePoolerSO;
constexpr float kFrame = 1.f / 60.f;  // seconds

// A half-size pod and a 2 kg floating chocolate bar turned 90° about y, each with its pool.
class PickableTest : public ::testing::Test {
 protected:
  // The pod has no data and a scale other than 1, the bar has data and the default scale, so the
  // two cover both sides of each lookup. Without gravity, a bar's velocity comes from its push
  // alone, and its mass of 2 halves the impulse.
  PickableTest() {
    SetUpGameWorld(world);
    world.Scenes().SetActiveScene(world.Scenes().CreateScene("Level").Handle());
    auto& data = world.Assets().Add<Tillwork::Pickables::PickableData>("BarData");
    data.SellValue = 5;
    pods =
        Pool("Pods",
             R"({"name": "Pod", "scale": [0.5, 0.5, 0.5], "components": [{"type": "Pickable"}]})");
    bars = Pool("Bars", R"({"name": "Bar", "rotation": [0, 90, 0], "components": [
        {"type": "Rigidbody", "mass": 2, "useGravity": false},
        {"type": "BoxCollider", "size": [0.4, 0.1, 0.2]},
        {"type": "Pickable", "_pickableData": "BarData", "PickableTypes": "CHOCALATEPACKAGE"},
        {"type": "PickableProduct", "rb": "Bar", "col": "Bar", "delay": 0.5}]})");
  }
  PickablePoolerSO* Pool(const char* name, const char* templ) {
    auto& p = world.Assets().Add<PickablePoolerSO>(name);
    p._behaviour =
        engine::TemplateRef(&world.Assets().AddTemplate(name, engine::Json::parse(templ)));
    p._maxSize = 4;
    return &p;
  }
  // Rounds to whole frames, so 0.45 s is 27 steps; the checks around a delay leave a few frames of
  // room for this.
  void Seconds(float s) {
    for (int i = 0, n = static_cast<int>(std::lround(s / kFrame)); i < n; ++i) world.Step(kFrame);
  }
  static Vec3 VelocityOf(const Pickable* p) {
    return p->GetObject().GetComponent<engine::Rigidbody>()->Velocity();
  }

  engine::World world;
  PickablePoolerSO* pods = nullptr;
  PickablePoolerSO* bars = nullptr;
};

TEST_F(PickableTest, AnItemKeepsTheScaleItWasMadeWithAndItsKindsData) {
  Pickable* pod = pods->TakeFromPool();
  EXPECT_EQ(pod->DefaultScale(), Vec3(0.5f));
  EXPECT_EQ(pod->GetSellValue(), 0) << "no data: nothing to sell";
  Pickable* bar = bars->TakeFromPool();
  EXPECT_EQ(bar->DefaultScale(), Vec3(1.f));
  EXPECT_EQ(bar->GetSellValue(), 5);
  EXPECT_EQ(bar->PickableTypes, Tillwork::Pickables::PickableTypes::CHOCALATEPACKAGE);

  // A pod hanging on a tree shares the tree's slot record.
  auto slot = std::make_shared<Tillwork::Pickables::SeedSlot>(true, Vec3(1, 2, 3));
  pod->SeedSlot = slot;
  // Written through the pod and read through the test's own pointer, which shows that both hold
  // one record and not copies.
  pod->SeedSlot->isAvailable = false;
  EXPECT_FALSE(slot->isAvailable);
  EXPECT_EQ(slot->slotPosition, Vec3(1, 2, 3));
}

TEST_F(PickableTest, ReleasingRestoresTheScaleKillsTheFlightAndReturnsToThePool) {
  Pickable* pod = pods->TakeFromPool();
  engine::Object& holder = *world.CreateObject("Stack");
  pod->GetObject().SetParent(&holder);
  // Shrunk almost to nothing, so the release has to bring back the captured 0.5 and cannot just
  // keep the current scale.
  pod->GetTransform().SetLocalScale(Vec3(1e-6f));
  bool landed = false;
  // The jump lasts 1 s and the release comes at 0.2 s. The further second below would carry a
  // surviving tween past its end and set the flag.
  world.Tweens().Jump(pod->GetObject(), {0, 0, 5}, 1.f, 1, 0.5f).OnComplete([&] { landed = true; });
  Seconds(0.2f);

  pod->ReleasePool();
  EXPECT_EQ(pod->GetTransform().LocalScale(), Vec3(0.5f));
  EXPECT_FALSE(pod->GetObject().ActiveSelf());
  EXPECT_EQ(pod->GetObject().Parent(), nullptr) << "an idle item belongs to no holder";
  Seconds(1.f);
  EXPECT_FALSE(landed);
  // Getting the same object back proves that the release made it idle in its pool and did not
  // merely switch it off.
  EXPECT_EQ(pods->TakeFromPool(), pod);
}

TEST_F(PickableTest, AnItemWithoutAPoolIsDeactivatedOnRelease) {
  engine::LogCapture log;
  engine::Object* loose = world.CreateObject("Loose");
  auto* p = loose->AddComponent<Pickable>();
  p->ReleasePool();
  EXPECT_FALSE(loose->ActiveSelf());
  EXPECT_TRUE(log.Contains("no pool", engine::LogLevel::Warning));
}

TEST_F(PickableTest, AFreshProductIsPushedAfterItsDelayFromItsInitialRotation) {
  struct Case {
    bool spawner;
    Vec3 impulse;  // newton-seconds, for the bar's rotation of 90° about y
  };
  // The side push follows the bar's own right axis at its initial rotation, so it is computed from
  // the template's 90° and not from the rotation set later in the loop.
  const Vec3 right = engine::QuatFromEuler({0, 90, 0}) * Vec3(1, 0, 0);
  for (const Case c : {Case{true, {0, 0, -4}}, Case{false, -5.f * right}}) {
    SCOPED_TRACE(c.spawner ? "spawner product" : "side push");
    Pickable* bar = bars->TakeFromPool();
    auto* product = bar->GetObject().GetComponent<PickableProduct>();
    product->isSpawnerProduct = c.spawner;
    // The bar was already enabled when it left the pool, before the flag was set. No frame passes
    // between taking it and enabling it again, so the waits below count from here.
    bar->GetObject().SetActive(false);  // enabled again below, with the flag in place
    bar->GetObject().SetActive(true);
    bar->GetTransform().SetEulerAngles({0, 0, 0});  // turned away; the push turns it back

    // The two waits bracket the 0.5 s delay: 27 frames reach 0.45 s, 6 more reach 0.55 s. The
    // expected speeds are 4 / 2 = 2 and 5 / 2 = 2.5 m/s.
    Seconds(0.45f);
    ExpectVec(VelocityOf(bar), Vec3(0.f), 1e-5f, "before the delay");
    Seconds(0.1f);
    ExpectVec(VelocityOf(bar), c.impulse / 2.f, 1e-3f, "after the delay");
    const Vec3 euler = bar->GetTransform().EulerAngles();
    EXPECT_NEAR(euler.y, 90.f, 0.01f);
    // Destroyed instead of released, so the next case starts with another bar, free of this one's
    // velocity and flag.
    world.Destroy(&bar->GetObject());
    world.Step(kFrame);
  }
}

TEST_F(PickableTest, AProductTakenBeforeItsPushIsNotMovedAndIsReadyAgainOnceIdle) {
  Pickable* bar = bars->TakeFromPool();
  auto* product = bar->GetObject().GetComponent<PickableProduct>();
  Seconds(0.2f);
  product->DisablePhyiscs();  // a collector hands it to a carrier
  auto* body = bar->GetObject().GetComponent<engine::Rigidbody>();
  auto* collider = bar->GetObject().GetComponent<engine::Collider>();
  EXPECT_TRUE(body->IsKinematic());
  EXPECT_FALSE(collider->Enabled());
  // Brings the total to 0.7 s, well past the 0.5 s delay, so a push that could move the bar would
  // show by now.
  Seconds(0.5f);
  ExpectVec(body->Velocity(), Vec3(0.f), 1e-5f, "the push meets a kinematic body");

  // The release must undo both physics changes, or the next taker would get a bar that cannot be
  // pushed or touched.
  bar->ReleasePool();
  EXPECT_FALSE(body->IsKinematic());
  EXPECT_TRUE(collider->Enabled());
}

// Counted from the first take: released at 0.2 s, taken again at 0.3 s. The first trip's push
// would fall at 0.5 s and the second's falls at 0.8 s, so the checks at 0.65 s and 0.85 s tell
// them apart.
TEST_F(PickableTest, AProductRecycledWithinItsDelayIsPushedOnceForItsLastTrip) {
  Pickable* bar = bars->TakeFromPool();
  Seconds(0.2f);
  bar->ReleasePool();
  Seconds(0.1f);
  ASSERT_EQ(bars->TakeFromPool(), bar);
  Seconds(0.35f);  // the first trip's push would be due now
  ExpectVec(VelocityOf(bar), Vec3(0.f), 1e-5f, "the first trip's push was cancelled");
  Seconds(0.2f);
  // The factor 0.5 is one over the mass of 2, and 5 is the side push's impulse, as the spawner
  // flag is left alone here. One push gives 2.5 m/s along z; two would add up to 5.
  EXPECT_NEAR(VelocityOf(bar).z,
              -0.5f * 5.f * (engine::QuatFromEuler({0, 90, 0}) * Vec3(1, 0, 0)).z, 1e-3f)
      << "one push, not two";
}

}  // namespace

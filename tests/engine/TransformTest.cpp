#include "engine/Transform.h"

#include <gtest/gtest.h>

#include "EngineFixture.h"

namespace enginetest {
namespace {

using engine::Object;
using engine::Quat;
using engine::Vec3;

constexpr float kEps = 1e-4f;

void ExpectNear(const Vec3& actual, const Vec3& expected, float eps = kEps) {
  EXPECT_NEAR(actual.x, expected.x, eps);
  EXPECT_NEAR(actual.y, expected.y, eps);
  EXPECT_NEAR(actual.z, expected.z, eps);
}

// Two rotations are the same when they move the axes alike (q and -q are one rotation).
void ExpectSameRotation(const Quat& a, const Quat& b) {
  ExpectNear(a * Vec3(1, 0, 0), b * Vec3(1, 0, 0));
  ExpectNear(a * Vec3(0, 1, 0), b * Vec3(0, 1, 0));
}

class TransformTest : public EngineFixture {};

TEST_F(TransformTest, WorldValuesComposeThroughParents) {
  Object* parent = world.CreateObject("Parent");
  Object* child = world.CreateObject("Child", parent);
  engine::Transform& p = parent->GetTransform();
  engine::Transform& c = child->GetTransform();
  p.SetLocalPosition({10, 0, 0});
  p.SetLocalEulerAngles({0, 90, 0});  // +z turns into +x
  p.SetLocalScale({2, 2, 2});
  c.SetLocalPosition({0, 1, 1});

  ExpectNear(c.Position(), {12, 2, 0});
  ExpectNear(c.LossyScale(), {2, 2, 2});
  ExpectNear(c.Forward(), {1, 0, 0});
  ExpectNear(p.TransformPoint({0, 0, 1}), {12, 0, 0});
  ExpectNear(p.InverseTransformPoint({12, 2, 0}), {0, 1, 1});
  const glm::vec4 viaMatrix = c.LocalToWorld() * glm::vec4(0, 0, 0, 1);
  ExpectNear(Vec3(viaMatrix), c.Position());

  c.SetPosition({10, 0, -4});
  ExpectNear(c.LocalPosition(), {2, 0, 0});
  ExpectNear(c.Position(), {10, 0, -4});

  c.SetEulerAngles({0, 0, 0});  // a world rotation undoes the parent's
  ExpectNear(c.LocalEulerAngles(), {0, 270, 0});
  ExpectNear(c.Forward(), {0, 0, 1});
}

TEST_F(TransformTest, EulerAnglesRoundTripInDegrees) {
  struct Case {
    Vec3 in;
    Vec3 out;  // each angle in [0, 360)
  };
  const Case cases[] = {
      {{0, 0, 0}, {0, 0, 0}},     {{30, 45, 60}, {30, 45, 60}}, {{-10, 200, 5}, {350, 200, 5}},
      {{0, -90, 0}, {0, 270, 0}}, {{0, 360, 0}, {0, 0, 0}},     {{89, 10, 20}, {89, 10, 20}},
  };
  Object* o = world.CreateObject("O");
  for (const Case& k : cases) {
    SCOPED_TRACE(testing::Message() << k.in.x << "," << k.in.y << "," << k.in.z);
    o->GetTransform().SetLocalEulerAngles(k.in);
    ExpectNear(o->GetTransform().LocalEulerAngles(), k.out, 1e-2f);
  }
  // Looking straight down: the angles may be split differently but the rotation is the same.
  o->GetTransform().SetLocalEulerAngles({90, 30, 0});
  ExpectSameRotation(engine::QuatFromEuler(o->GetTransform().LocalEulerAngles()),
                     o->GetTransform().LocalRotation());
}

TEST_F(TransformTest, EulerOrderIsRollThenPitchThenYaw) {
  // z first, then x, then y: a pitch of 90 turns forward straight down and up to +z; the yaw
  // then leaves down alone and turns that +z to +x.
  const Quat q = engine::QuatFromEuler({90, 90, 0});
  ExpectNear(q * Vec3(0, 0, 1), {0, -1, 0});
  ExpectNear(q * Vec3(0, 1, 0), {1, 0, 0});
  // A yaw of 90 degrees turns forward (+z) to +x.
  ExpectNear(engine::QuatFromEuler({0, 90, 0}) * Vec3(0, 0, 1), {1, 0, 0});
}

TEST_F(TransformTest, SetParentKeepsWorldOrLocalValues) {
  Object* base = world.CreateObject("Base");
  base->GetTransform().SetLocalPosition({5, 0, 0});
  base->GetTransform().SetLocalEulerAngles({0, 90, 0});
  base->GetTransform().SetLocalScale({2, 2, 2});

  Object* kept = world.CreateObject("Kept");
  kept->GetTransform().SetLocalPosition({1, 2, 3});
  kept->GetTransform().SetLocalScale({4, 4, 4});
  kept->SetParent(base, true);
  ExpectNear(kept->GetTransform().Position(), {1, 2, 3});
  ExpectNear(kept->GetTransform().LossyScale(), {4, 4, 4});
  ExpectNear(kept->GetTransform().LocalScale(), {2, 2, 2});
  ExpectSameRotation(kept->GetTransform().Rotation(), Quat(1, 0, 0, 0));

  Object* local = world.CreateObject("Local");
  local->GetTransform().SetLocalPosition({1, 2, 3});
  local->SetParent(base, false);
  ExpectNear(local->GetTransform().LocalPosition(), {1, 2, 3});
  ExpectNear(local->GetTransform().Position(), {11, 4, -2});

  // Back to the scene's roots, keeping the world position.
  kept->SetParent(nullptr);
  ExpectNear(kept->GetTransform().LocalPosition(), {1, 2, 3});
  ExpectNear(kept->GetTransform().LocalScale(), {4, 4, 4});
}

TEST_F(TransformTest, LookAtTurnsForwardToTheTarget) {
  Object* o = world.CreateObject("O");
  o->GetTransform().SetPosition({1, 0, 1});
  o->GetTransform().LookAt({1, 0, -5});
  ExpectNear(o->GetTransform().Forward(), {0, 0, -1});
  ExpectNear(o->GetTransform().Up(), {0, 1, 0});
  o->GetTransform().LookAt({1, 10, 1});  // straight up: still a valid rotation
  ExpectNear(o->GetTransform().Forward(), {0, 1, 0});
  const Quat before = o->GetTransform().Rotation();
  o->GetTransform().LookAt({1, 0, 1});  // its own position: no change
  ExpectSameRotation(o->GetTransform().Rotation(), before);
}

}  // namespace
}  // namespace enginetest

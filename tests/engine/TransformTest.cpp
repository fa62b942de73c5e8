#include "engine/Transform.h"

#include <gtest/gtest.h>

#include <bit>
#include <cmath>
#include <cstdint>
#include <functional>
#include <limits>
#include <vector>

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

// Kept world values must be the very bits a fresh composition gives.
void ExpectSameBits(const Vec3& a, const Vec3& b) {
  for (int i = 0; i < 3; ++i)
    EXPECT_EQ(std::bit_cast<uint32_t>(a[i]), std::bit_cast<uint32_t>(b[i])) << "component " << i;
}
void ExpectSameBits(const Quat& a, const Quat& b) {
  for (int i = 0; i < 4; ++i)
    EXPECT_EQ(std::bit_cast<uint32_t>(a[i]), std::bit_cast<uint32_t>(b[i])) << "component " << i;
}

// Root > Mid > Leaf, each turned, moved and scaled, and a spare object to re-parent under.
struct Chain {
  Object* root;
  Object* mid;
  Object* leaf;
  Object* other;
};
Chain MakeChain(engine::World& world) {
  Chain c{world.CreateObject("Root"), nullptr, nullptr, world.CreateObject("Other")};
  c.mid = world.CreateObject("Mid", c.root);
  c.leaf = world.CreateObject("Leaf", c.mid);
  c.root->GetTransform().SetLocalPosition({1, 2, 3});
  c.root->GetTransform().SetLocalEulerAngles({0, 30, 0});
  c.root->GetTransform().SetLocalScale({2, 2, 2});
  c.mid->GetTransform().SetLocalPosition({0, 1, 0.5f});
  c.mid->GetTransform().SetLocalEulerAngles({10, 0, 5});
  c.leaf->GetTransform().SetLocalPosition({0.25f, 0, 1});
  c.leaf->GetTransform().SetLocalEulerAngles({0, 0, 40});
  c.other->GetTransform().SetLocalPosition({-3, 0, 7});
  c.other->GetTransform().SetLocalEulerAngles({0, 125, 0});
  return c;
}

TEST_F(TransformTest, KeptWorldValuesFollowEveryChange) {
  struct Case {
    const char* name;
    std::function<void(Chain&)> change;
  };
  const Case cases[] = {
      {"root moved",
       [](Chain& c) {
         c.root->GetTransform().SetLocalPosition({4, 0, -1});
       }},
      {"root turned",
       [](Chain& c) {
         c.root->GetTransform().SetLocalEulerAngles({0, 75, 0});
       }},
      {"mid scaled",
       [](Chain& c) {
         c.mid->GetTransform().SetLocalScale({1, 3, 0.5f});
       }},
      {"mid turned by quaternion",
       [](Chain& c) { c.mid->GetTransform().SetLocalRotation(Quat(0.9f, 0.1f, 0.4f, 0)); }},
      {"mid placed in the world",
       [](Chain& c) {
         c.mid->GetTransform().SetPosition({0, 5, 0});
       }},
      {"leaf turned in the world",
       [](Chain& c) {
         c.leaf->GetTransform().SetEulerAngles({0, 90, 0});
       }},
      {"leaf under another parent", [](Chain& c) { c.leaf->SetParent(c.other, false); }},
      {"mid and its child under another parent",
       [](Chain& c) { c.mid->SetParent(c.other, false); }},
      {"mid to the roots", [](Chain& c) { c.mid->SetParent(nullptr, false); }},
      {"new parent moved after the move",
       [](Chain& c) {
         c.leaf->SetParent(c.other, false);
         c.other->GetTransform().SetLocalScale({0.5f, 0.5f, 0.5f});
       }},
  };
  for (const Case& k : cases) {
    SCOPED_TRACE(k.name);
    // The warm chain has composed and kept everything before the change; the cold one is built
    // changed and composed only once.
    Chain warm = MakeChain(world);
    const engine::Transform& w = warm.leaf->GetTransform();
    (void)warm.mid->GetTransform().Position();
    (void)warm.mid->GetTransform().Rotation();
    (void)warm.other->GetTransform().WorldStamp();
    (void)w.Position();
    (void)w.Rotation();
    const uint64_t before = w.WorldStamp();
    k.change(warm);
    EXPECT_GT(w.WorldStamp(), before);
    EXPECT_LE(w.WorldStamp(), engine::Transform::Clock());

    Chain cold = MakeChain(world);
    k.change(cold);
    const engine::Transform& c = cold.leaf->GetTransform();
    ExpectSameBits(w.Position(), c.Position());
    ExpectSameBits(w.Rotation(), c.Rotation());
    ExpectSameBits(warm.mid->GetTransform().Position(), cold.mid->GetTransform().Position());
    ExpectSameBits(warm.mid->GetTransform().Rotation(), cold.mid->GetTransform().Rotation());
    // A second read gives the same again.
    ExpectSameBits(w.Position(), c.Position());
    ExpectSameBits(w.Rotation(), c.Rotation());
  }
}

TEST_F(TransformTest, WorldStampRisesOnlyWithTheTransformOrItsAncestors) {
  Chain c = MakeChain(world);
  const engine::Transform& leaf = c.leaf->GetTransform();
  const uint64_t first = leaf.WorldStamp();
  c.other->GetTransform().SetLocalPosition({9, 9, 9});  // not an ancestor
  EXPECT_EQ(leaf.WorldStamp(), first);
  c.root->GetTransform().SetLocalPosition(c.root->GetTransform().LocalPosition());
  const uint64_t rewritten = leaf.WorldStamp();  // a value written unchanged counts as a change
  EXPECT_GT(rewritten, first);
  EXPECT_EQ(rewritten, c.root->GetTransform().WorldStamp());
  EXPECT_EQ(c.mid->GetTransform().WorldStamp(), rewritten);
}

TEST_F(TransformTest, EulerAnglesSetAgainGiveTheSameRotationAsAFreshTurn) {
  // Each sequence ends on angles whose rotation must be exactly the fresh conversion's, however
  // the rotation was written in between.
  Object* o = world.CreateObject("O");
  engine::Transform& t = o->GetTransform();
  const Vec3 a{0, 45, 0};
  const Vec3 negZero{-0.f, 45, -0.f};
  const std::function<void()> between[] = {
      [] {},
      [&] { t.SetLocalEulerAngles(a); },
      [&] { t.SetLocalRotation(Quat(0.8f, 0, 0.6f, 0)); },
      [&] { t.SetRotation(Quat(0, 0, 1, 0)); },
      [&] {
        t.SetEulerAngles({10, 20, 30});
      },
      [&] {
        t.LookAt({5, 0, 0});
      },
      [&] { t.SetLocalEulerAngles(negZero); },
  };
  for (size_t i = 0; i < std::size(between); ++i) {
    SCOPED_TRACE(i);
    for (const Vec3& end : {a, negZero}) {
      t.SetLocalEulerAngles(a);
      between[i]();
      const uint64_t before = t.WorldStamp();
      t.SetLocalEulerAngles(end);
      EXPECT_GT(t.WorldStamp(), before);
      ExpectSameBits(t.LocalRotation(), engine::QuatFromEuler(end));
    }
  }
}

TEST(QuatFromEulerTest, MatchesTheProductOfAxisTurnsBitForBit) {
  // The same product glm's angle-axis turns give, zero angles (and their signs) included.
  auto reference = [](const Vec3& degrees) {
    const Vec3 r = glm::radians(degrees);
    return glm::normalize(glm::angleAxis(r.y, Vec3(0, 1, 0)) * glm::angleAxis(r.x, Vec3(1, 0, 0)) *
                          glm::angleAxis(r.z, Vec3(0, 0, 1)));
  };
  const float values[] = {0.f,    -0.f,    90.f,  -90.f, 180.f,  -180.f, 360.f,
                          1e-30f, -1e-30f, 33.3f, 1e4f,  -721.f, 0.001f};
  for (float x : values)
    for (float y : values)
      for (float z : values) {
        SCOPED_TRACE(testing::Message() << x << "," << y << "," << z);
        ExpectSameBits(engine::QuatFromEuler({x, y, z}), reference({x, y, z}));
      }
}

TEST(QuatFromEulerTest, ATurnAboutOneAxisMatchesTheProductBitForBit) {
  // One angle non-zero, the other two +0 or -0 in every combination: the turn is made from one
  // sine and cosine, and must give the product's floats, signs of zero included.
  auto reference = [](const Vec3& degrees) {
    const Vec3 r = glm::radians(degrees);
    return glm::normalize(glm::angleAxis(r.y, Vec3(0, 1, 0)) * glm::angleAxis(r.x, Vec3(1, 0, 0)) *
                          glm::angleAxis(r.z, Vec3(0, 0, 1)));
  };
  std::vector<float> angles = {0.f,
                               -0.f,
                               std::numeric_limits<float>::denorm_min(),
                               -std::numeric_limits<float>::denorm_min(),
                               std::numeric_limits<float>::min(),
                               std::numeric_limits<float>::max(),
                               -std::numeric_limits<float>::max(),
                               std::numeric_limits<float>::infinity(),
                               -std::numeric_limits<float>::infinity(),
                               std::numeric_limits<float>::quiet_NaN()};
  for (float a = -1080.f; a <= 1080.f; a += 0.37f) angles.push_back(a);
  for (int k = -12; k <= 12; ++k) {
    // Right angles and their neighbours, where the sine or the cosine comes nearest to zero.
    const float right = 90.f * static_cast<float>(k);
    angles.push_back(right);
    angles.push_back(std::nextafter(right, 1e9f));
    angles.push_back(std::nextafter(right, -1e9f));
  }
  // Every sign, exponent and a spread of mantissas.
  for (uint64_t bits = 0; bits < (uint64_t{1} << 32); bits += 65521)
    angles.push_back(std::bit_cast<float>(static_cast<uint32_t>(bits)));
  const float zeros[] = {0.f, -0.f};
  for (int axis = 0; axis < 3; ++axis)
    for (float first : zeros)
      for (float second : zeros) {
        int mismatches = 0;
        for (float a : angles) {
          Vec3 d(first, second, 0.f);
          if (axis == 0) d = Vec3(a, first, second);
          if (axis == 1) d = Vec3(first, a, second);
          if (axis == 2) d = Vec3(first, second, a);
          const Quat got = engine::QuatFromEuler(d);
          const Quat want = reference(d);
          bool same = true;
          for (int i = 0; i < 4; ++i)
            same = same && std::bit_cast<uint32_t>(got[i]) == std::bit_cast<uint32_t>(want[i]);
          if (!same && ++mismatches <= 3)
            ADD_FAILURE() << "axis " << axis << ", angle bits 0x" << std::hex
                          << std::bit_cast<uint32_t>(a) << ", zeros " << first << " " << second;
        }
        EXPECT_EQ(mismatches, 0) << "axis " << axis;
      }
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

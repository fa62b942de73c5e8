// The follow camera's frame of the shipped store on a portrait phone screen (540 × 960): wherever
// the player stands, a 12 × 16 stretch of floor around it is in view, and little of the screen
// shows what lies beyond the walls.
#include <gtest/gtest.h>

#include <algorithm>
#include <array>
#include <cmath>
#include <limits>

#include <engine/Object.h>
#include <engine/SceneManager.h>
#include <engine/ui/Camera.h>
#include <engine/ui/FollowCamera.h>
#include <engine/ui/Screen.h>

#include "support/ShippedLevelFixture.h"

namespace {

using engine::Vec2;
using engine::Vec3;

constexpr float kFloorX = 16.f, kFloorZ = 20.f;  // the floor's half extents
constexpr float kRectX = 12.f, kRectZ = 16.f;    // the stretch of floor that must be in view

// The walls as drawn (the south wall is drawn 0.7 high), min and max corners.
struct Box {
  Vec3 min, max;
};
constexpr std::array<Box, 4> kWalls{{
    {{-16.5f, 0.f, 20.f}, {16.5f, 2.f, 20.5f}},    // north
    {{16.f, 0.f, -20.5f}, {16.5f, 2.f, 20.5f}},    // east
    {{-16.5f, 0.f, -20.5f}, {-16.f, 2.f, 20.5f}},  // west
    {{-16.5f, 0.f, -20.5f},
     {16.5f, 0.7f, -20.f}},  // south (the door's gap is drawn as wall too: it is the doorstep)
}};

bool HitsBox(const engine::Ray& ray, const Box& b) {
  float lo = 0.f, hi = std::numeric_limits<float>::max();
  for (int a = 0; a < 3; ++a) {
    if (std::abs(ray.direction[a]) < 1e-6f) {
      if (ray.origin[a] < b.min[a] || ray.origin[a] > b.max[a]) return false;
      continue;
    }
    float t0 = (b.min[a] - ray.origin[a]) / ray.direction[a],
          t1 = (b.max[a] - ray.origin[a]) / ray.direction[a];
    if (t0 > t1) std::swap(t0, t1);
    lo = std::max(lo, t0);
    hi = std::min(hi, t1);
    if (lo > hi) return false;
  }
  return true;
}

// Where the ray meets the floor's plane (y = 0), if it goes down.
bool OnFloorPlane(const engine::Ray& ray, Vec2& at) {
  if (ray.direction.y >= 0.f) return false;
  const Vec3 p = ray.GetPoint(-ray.origin.y / ray.direction.y);
  at = {p.x, p.z};
  return true;
}

// Counts as beyond every ray that meets neither the floor inside the walls' outer faces nor a
// wall: shelves, trees and figures that would hide the lawn are not counted.
bool SeesBeyondTheWalls(const engine::Ray& ray) {
  Vec2 at;
  if (OnFloorPlane(ray, at) && std::abs(at.x) <= kFloorX + 0.5f && std::abs(at.y) <= kFloorZ + 0.5f)
    return false;
  return std::none_of(kWalls.begin(), kWalls.end(), [&](const Box& b) { return HitsBox(ray, b); });
}

// Inside the convex quadrilateral (counter-clockwise corners)?
bool InQuad(const std::array<Vec2, 4>& q, Vec2 p) {
  for (int i = 0; i < 4; ++i) {
    const Vec2 a = q[i], b = q[(i + 1) % 4];
    if ((b.x - a.x) * (p.y - a.y) - (b.y - a.y) * (p.x - a.x) < -1e-4f) return false;
  }
  return true;
}

class FrameTest : public ShippedLevelFixture {
 protected:
  FrameTest() : ShippedLevelFixture("cs-frame") {}
};

TEST_F(FrameTest, ThePhoneScreenShowsTheFloorAroundThePlayerAndLittleBeyondTheWalls) {
  ASSERT_NO_FATAL_FAILURE(Load());
  engine::Screen::Install(*world_).SetSize({540.f, 960.f});
  engine::Scene* level = world_->Scenes().GetSceneByName("Level 1");
  engine::Object* player = level->Find("Player");
  engine::Object* view = level->Find("Main Camera");
  ASSERT_TRUE(player && view);
  auto* follow = view->GetComponent<engine::FollowCamera>();
  auto* camera = view->GetComponent<engine::Camera>();
  ASSERT_TRUE(follow && camera);

  const struct {
    const char* name;
    Vec2 at;  // the player's (x, z)
  } cases[] = {
      {"the start", {-8.f, -12.f}},
      {"the centre", {0.f, 0.f}},
      {"south-west corner", {-15.6f, -19.6f}},
      {"south-east corner", {15.6f, -19.6f}},
      {"north-west corner", {-15.6f, 19.6f}},
      {"north-east corner", {15.6f, 19.6f}},
      {"at the south wall", {4.f, -19.6f}},
      {"by the door", {-2.f, -19.6f}},
      {"at the north wall", {0.f, 19.6f}},
      {"at the west wall", {-15.6f, 0.f}},
      {"at the east wall", {15.6f, -8.f}},
      {"the cashier's counter", {6.f, -14.f}},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    player->GetTransform().SetPosition({c.at.x, 0.f, c.at.y});
    follow->SnapToTarget();

    // The floor in view: where the screen's corners meet the floor's plane.
    std::array<Vec2, 4> seen;
    const std::array<Vec2, 4> corners{{{0.f, 0.f}, {540.f, 0.f}, {540.f, 960.f}, {0.f, 960.f}}};
    for (int i = 0; i < 4; ++i)
      ASSERT_TRUE(OnFloorPlane(camera->ScreenPointToRay(corners[i]), seen[i]));

    // A 12 × 16 rectangle inside the floor, holding the player and in view.
    bool fits = false;
    const float x0From = std::max(-kFloorX, c.at.x - kRectX),
                x0To = std::min(kFloorX - kRectX, c.at.x);
    const float z0From = std::max(-kFloorZ, c.at.y - kRectZ),
                z0To = std::min(kFloorZ - kRectZ, c.at.y);
    for (float z0 = z0From; z0 <= z0To + 1e-4f && !fits; z0 += 0.1f)
      for (float x0 = x0From; x0 <= x0To + 1e-4f && !fits; x0 += 0.1f)
        fits = InQuad(seen, {x0, z0}) && InQuad(seen, {x0 + kRectX, z0}) &&
               InQuad(seen, {x0 + kRectX, z0 + kRectZ}) && InQuad(seen, {x0, z0 + kRectZ});
    EXPECT_TRUE(fits) << "floor seen from (" << seen[0].x << ", " << seen[0].y << ") (" << seen[1].x
                      << ", " << seen[1].y << ") to (" << seen[2].x << ", " << seen[2].y << ") ("
                      << seen[3].x << ", " << seen[3].y << ")";

    // One ray per 6 × 6 pixels.
    int beyond = 0, rays = 0;
    for (float y = 3.f; y < 960.f; y += 6.f)
      for (float x = 3.f; x < 540.f; x += 6.f, ++rays)
        beyond += SeesBeyondTheWalls(camera->ScreenPointToRay({x, y}));
    EXPECT_LE(static_cast<float>(beyond) / static_cast<float>(rays), 0.10f);
  }
}

}  // namespace

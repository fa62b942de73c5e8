#pragma once
// A world with a screen-space canvas at the default 540 × 960 screen, and helpers to hang
// elements under it.
#include <gtest/gtest.h>

#include "engine/Project.h"
#include "engine/World.h"
#include "engine/ui/Canvas.h"
#include "engine/ui/Image.h"
#include "engine/ui/UIRect.h"
#include "engine/ui/UiTypes.h"

namespace uitest {

class UiFixture : public ::testing::Test {
 protected:
  UiFixture() {
    engine::RegisterEngineTypes(world.Registry());
    engine::RegisterUiTypes(world.Registry());
    canvasObject = world.CreateObject("Canvas");
    canvas = canvasObject->AddComponent<engine::Canvas>();
  }

  // An element with a pinned or stretched rectangle; `image` makes it a raycast target.
  engine::UIRect& Element(const char* name, engine::Object* parent, engine::Vec2 anchorMin,
                          engine::Vec2 anchorMax, engine::Vec2 pivot, engine::Vec2 position,
                          engine::Vec2 sizeDelta, bool image = false) {
    engine::Object* o = world.CreateObject(name, parent ? parent : canvasObject);
    auto* r = o->AddComponent<engine::UIRect>();
    r->SetAnchorMin(anchorMin);
    r->SetAnchorMax(anchorMax);
    r->SetPivot(pivot);
    r->SetStoredAnchoredPosition(position);
    r->SetSizeDelta(sizeDelta);
    if (image) o->AddComponent<engine::Image>();
    return *r;
  }
  // A centred box at a screen point (the canvas scale is 1 by default).
  engine::UIRect& Box(const char* name, engine::Object* parent, engine::Vec2 center,
                      engine::Vec2 size, bool image = true) {
    return Element(name, parent, {0, 0}, {0, 0}, {0.5f, 0.5f}, center, size, image);
  }

  engine::World world;
  engine::Object* canvasObject = nullptr;
  engine::Canvas* canvas = nullptr;
};

inline void ExpectRect(const engine::Rect& r, engine::Vec2 min, engine::Vec2 size) {
  EXPECT_NEAR(r.min.x, min.x, 1e-3f);
  EXPECT_NEAR(r.min.y, min.y, 1e-3f);
  EXPECT_NEAR(r.size.x, size.x, 1e-3f);
  EXPECT_NEAR(r.size.y, size.y, 1e-3f);
}

}  // namespace uitest

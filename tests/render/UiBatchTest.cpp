// The interface's triangles: fills, group alpha, drawing order and world labels.
#include <gtest/gtest.h>

#include <functional>

#include "RenderFixture.h"
#include "engine/AssetDatabase.h"
#include "engine/Label.h"
#include "engine/Project.h"
#include "engine/World.h"
#include "engine/render/Sprite.h"
#include "engine/render/UiBatch.h"
#include "engine/ui/Camera.h"
#include "engine/ui/Canvas.h"
#include "engine/ui/CanvasGroup.h"
#include "engine/ui/Image.h"
#include "engine/ui/UIRect.h"

namespace {

using engine::Rect;
using engine::UiVertex;
using engine::Vec2;
using engine::Vec3;
using engine::Vec4;

// Vertices come as plain triangles, six to a quad, so quad n covers indices 6n to 6n + 5: quad 2
// is vertices 12 to 17. The index is not checked, so callers first assert how many vertices there
// are.
Rect QuadBounds(const std::vector<UiVertex>& v, size_t quad) {
  Vec2 lo(1e9f), hi(-1e9f);
  for (size_t i = quad * 6; i < quad * 6 + 6; ++i) {
    lo = glm::min(lo, v[i].position);
    hi = glm::max(hi, v[i].position);
  }
  // Rect holds a corner and a size, not two corners.
  return {lo, hi - lo};
}

// The shape is chosen from the name alone, with no asset involved. The two joystick names share
// their first word but differ in shape, so that word cannot decide it, and an empty name gives the
// plain rectangle.
TEST(UiBatchTest, SpriteNamesPickShapes) {
  const struct {
    const char* name;
    engine::SpriteShape shape;
  } cases[] = {{"", engine::SpriteShape::Rect},
               {"zone_bar", engine::SpriteShape::Rounded},
               {"thought_bubble", engine::SpriteShape::Disc},
               {"joystick_base", engine::SpriteShape::Ring},
               {"joystick_knob", engine::SpriteShape::Disc},
               {"progress_ring", engine::SpriteShape::Ring},
               {"circle", engine::SpriteShape::Disc}};
  for (const auto& c : cases) EXPECT_EQ(engine::ShapeOfSprite(c.name), c.shape) << c.name;
}

// The rectangle spans x 10 to 210 and y 20 to 60, so a quarter is 50 wide or 10 high. Origin 0
// keeps the low end; origin 1 keeps the high end, starting at 210 - 50 = 160 or 60 - 10 = 50. A
// radial fill keeps the whole quad and hands its share on in params.y, which stays 1 for the fills
// that are cut.
TEST(UiBatchTest, FilledImagesCutTheirQuadOrPassTheRadialShare) {
  const Rect r{{10, 20}, {200, 40}};
  const struct {
    engine::FillMethod method;
    int origin;
    Rect expected;
  } cases[] = {
      {engine::FillMethod::Horizontal, 0, {{10, 20}, {50, 40}}},
      {engine::FillMethod::Horizontal, 1, {{160, 20}, {50, 40}}},
      {engine::FillMethod::Vertical, 0, {{10, 20}, {200, 10}}},
      {engine::FillMethod::Vertical, 1, {{10, 50}, {200, 10}}},
      {engine::FillMethod::Radial360, 2, r},
  };
  for (const auto& c : cases) {
    // Puts method and origin into one number, so a failure tells which of the cases it came from.
    SCOPED_TRACE(static_cast<int>(c.method) * 10 + c.origin);
    engine::Image image;
    image.type = engine::ImageType::Filled;
    image.fillMethod = c.method;
    image.fillOrigin = c.origin;
    image.SetFillAmount(0.25f);
    engine::UiBatch batch;
    batch.AddImage(image, r, 1.f);
    ASSERT_EQ(batch.Vertices().size(), 6u);
    const Rect b = QuadBounds(batch.Vertices(), 0);
    EXPECT_NEAR(b.min.x, c.expected.min.x, 1e-4f);
    EXPECT_NEAR(b.min.y, c.expected.min.y, 1e-4f);
    EXPECT_NEAR(b.size.x, c.expected.size.x, 1e-4f);
    EXPECT_NEAR(b.size.y, c.expected.size.y, 1e-4f);
    EXPECT_FLOAT_EQ(batch.Vertices()[0].params.y,
                    c.method == engine::FillMethod::Radial360 ? 0.25f : 1.f);
  }
  // Empty and simple images.
  engine::Image image;
  image.type = engine::ImageType::Filled;
  image.fillMethod = engine::FillMethod::Horizontal;
  image.SetFillAmount(0.f);
  engine::UiBatch batch;
  // An amount of zero adds no quad at all rather than one without width. That is why quad 0
  // further down belongs to the simple image, though both go into the same batch.
  batch.AddImage(image, r, 1.f);
  EXPECT_TRUE(batch.Vertices().empty()) << "nothing of an empty bar";
  image.type = engine::ImageType::Simple;
  batch.AddImage(image, r, 1.f);
  EXPECT_NEAR(QuadBounds(batch.Vertices(), 0).size.x, 200.f, 1e-4f)
      << "a simple image ignores the fill";
}

// Gives each test a fresh world seen by a camera at (0, 14, -10) that looks at the origin. The
// tests build their objects, step the world, then build a batch for a 540 × 960 viewport and read
// back its vertices, counts and label boxes.
class UiBatchWorldTest : public ::testing::Test {
 protected:
  UiBatchWorldTest() {
    engine::RegisterEngineTypes(world.Registry());
    engine::Object* cam = world.CreateObject("Camera");
    cam->GetTransform().SetPosition({0, 14, -10});
    cam->GetTransform().LookAt({0, 0, 0});
    camera = cam->AddComponent<engine::Camera>();
  }
  // Places an interface element by its centre: a centre of 300 and a width of 10 put the left edge
  // at 295. With both anchors at the parent's low corner, the centre is an offset from that corner
  // and does not depend on the parent's size.
  engine::Object* Element(const char* name, engine::Object* parent, Vec2 center, Vec2 size) {
    engine::Object* o = world.CreateObject(name, parent);
    auto* r = o->AddComponent<engine::UIRect>();
    r->SetAnchors({0, 0});
    r->SetStoredAnchoredPosition(center);
    r->SetSizeDelta(size);
    return o;
  }
  // The aspect has to match the viewport handed to Build, or projected points and drawn quads
  // would disagree.
  engine::ViewParams View() { return engine::ViewFromCamera(camera, 540.f / 960.f); }

  engine::World world;
  engine::Camera* camera = nullptr;
};

TEST_F(UiBatchWorldTest, GroupsFadeTheirBranchAndCanvasesDrawBySortingOrder) {
  // The macro declares the font pointer and leaves the test when loading failed, so it must stand
  // in the test body itself, ahead of the first use of *font.
  RENDER_NEED_FONT(font);
  // The canvas with the higher order is created first, so drawing in order of creation would fail
  // the test.
  engine::Object* top = world.CreateObject("Top");
  top->AddComponent<engine::Canvas>()->sortingOrder = 5;
  engine::Object* bottom = world.CreateObject("Bottom");
  bottom->AddComponent<engine::Canvas>();
  engine::Object* panel = Element("Panel", top, {100, 100}, {80, 80});
  panel->AddComponent<engine::CanvasGroup>()->alpha = 0.5f;
  panel->AddComponent<engine::Image>()->color = Vec4(1, 0, 0, 0.8f);
  Element("Child", panel, {0, 0}, {20, 20})->AddComponent<engine::Image>();
  Element("Under", bottom, {300, 300}, {10, 10})->AddComponent<engine::Image>();
  // Lies exactly on "Under" with a group alpha of 0. It must add neither a quad nor to the image
  // count, which leaves three images and 3 × 6 = 18 vertices.
  engine::Object* hidden = Element("Hidden", bottom, {300, 300}, {10, 10});
  hidden->AddComponent<engine::Image>();
  hidden->AddComponent<engine::CanvasGroup>()->alpha = 0.f;
  world.Step(0.02f);

  engine::UiBatch batch;
  batch.Build(world, View(), *font, {540, 960});
  const auto& v = batch.Vertices();
  ASSERT_EQ(v.size(), 18u);
  EXPECT_EQ(batch.Images(), 3);
  EXPECT_NEAR(QuadBounds(v, 0).min.x, 295.f, 1e-3f) << "the lower sorting order first";
  EXPECT_NEAR(QuadBounds(v, 1).min.x, 60.f, 1e-3f);
  // Vertex 6 opens quad 1, the panel: 0.8 × 0.5 = 0.4. Vertex 12 opens quad 2, the child, which
  // has no group of its own and gets 1 × 0.5 = 0.5.
  EXPECT_FLOAT_EQ(v[6].color.w, 0.4f) << "its own alpha times the group's";
  EXPECT_FLOAT_EQ(v[12].color.w, 0.5f) << "a child inherits the group";
}

TEST_F(UiBatchWorldTest, WorldLabelsFaceTheCameraFarFirstAndShrinkWithDistance) {
  RENDER_NEED_FONT(font);
  const auto label = [&](const char* name, Vec3 at) {
    engine::Object* o = world.CreateObject(name);
    o->GetTransform().SetPosition(at);
    auto* l = o->AddComponent<engine::Label>();
    l->text = "15";
    l->fontSize = 1.2f;  // world units
    l->color = Vec4(0.2f, 0.1f, 0.05f, 1.f);
    l->outline = false;  // one quad a glyph
    return o;
  };
  // Measured along the view direction, "Near" is about 14.9 units from the camera and "Far" about
  // 21.9, a ratio near 1.47, so the size check asks for 1.2 with room to spare. "Behind" has a
  // negative depth. "Near" is created first, so creation order alone would not put "Far" in front
  // of it.
  label("Near", {0, 0, -4});
  label("Far", {0, 0, 8});  // further up the screen: the two do not meet
  label("Behind", {0, 20, -20});
  world.Step(0.02f);

  engine::UiBatch batch;
  batch.Build(world, View(), *font, {540, 960});
  ASSERT_EQ(batch.Labels(), 2) << "behind the camera is not drawn";
  // Two labels of two glyphs, with one quad to a glyph as the outline is off. Quads 0 and 1 are
  // the far label, quads 2 and 3 the near one.
  ASSERT_EQ(batch.Vertices().size(), 4u * 6u);
  const Rect far = QuadBounds(batch.Vertices(), 0), near = QuadBounds(batch.Vertices(), 2);
  EXPECT_GT(far.min.y, near.min.y) << "the far label first, higher up the screen";
  EXPECT_GT(near.size.y, far.size.y * 1.2f);
  const Vec3 p = engine::ProjectToPixels(View(), {0, 0, -4}, {540, 960});
  // Joins the label's two glyphs: from the low corner of the first to the high corner of the last.
  const Rect both{near.min, QuadBounds(batch.Vertices(), 3).Max() - near.min};
  EXPECT_NEAR(both.Center().x, p.x, 3.f) << "centred on its object";
  EXPECT_NEAR(both.Center().y, p.y, 0.3f * both.size.y + 2.f);
  // Upright on the screen whatever the camera's tilt: quads are axis-aligned in pixels.
  EXPECT_EQ(batch.Vertices()[0].position.y, batch.Vertices()[1].position.y);
}

TEST_F(UiBatchWorldTest, SpriteAssetsGiveImagesTheirShapeAndTint) {
  RENDER_NEED_FONT(font);
  // The asset's name is the link: an image whose sprite text equals it takes the asset's shape and
  // tint.
  auto& pod = world.Assets().Add<engine::Sprite>("cocoa_pod");
  pod.shape = engine::SpriteShape::Disc;
  pod.color = Vec4(0.8f, 0.5f, 0.2f, 1.f);
  engine::Object* canvas = world.CreateObject("Canvas");
  canvas->AddComponent<engine::Canvas>();
  const auto icon = [&](const char* sprite) {
    engine::Object* o = Element("Icon", canvas, {100, 100}, {40, 40});
    auto* image = o->AddComponent<engine::Image>();
    image->sprite = sprite;
    image->color = Vec4(1.f, 1.f, 1.f, 0.5f);
  };
  icon("cocoa_pod");
  icon("chocolate_bar");  // no asset: the name's own shape, untinted
  world.Step(0.02f);

  engine::UiBatch batch;
  batch.Build(world, View(), *font, {540, 960});
  ASSERT_EQ(batch.Vertices().size(), 12u);
  const UiVertex& a = batch.Vertices()[0];
  const UiVertex& b = batch.Vertices()[6];
  // params.x carries the shape as a number. The asset's disc wins over whatever the name would
  // suggest, and the colours multiply by channel: red 0.8 × 1 = 0.8, alpha 1 × 0.5 = 0.5.
  EXPECT_FLOAT_EQ(a.params.x, 2.f) << "a disc";
  EXPECT_FLOAT_EQ(a.color.x, 0.8f);
  EXPECT_FLOAT_EQ(a.color.w, 0.5f) << "the tint multiplies the image's colour";
  EXPECT_FLOAT_EQ(b.params.x, 4.f) << "a rounded rectangle";
  EXPECT_FLOAT_EQ(b.color.x, 1.f);
}

TEST_F(UiBatchWorldTest, WorldImagesAreSizedInWorldUnits) {
  RENDER_NEED_FONT(font);
  // A loose image: 1 × 1 world unit times its scale.
  engine::Object* bar = world.CreateObject("Bar");
  bar->GetTransform().SetPosition({0, 0, 0});
  bar->GetTransform().SetLocalScale({2.f, 0.5f, 1.f});
  bar->AddComponent<engine::Image>();
  // Under a world-space canvas scaled 0.01: a 100 × 20 rectangle is 1 × 0.2 world units.
  engine::Object* panel = world.CreateObject("Panel");
  panel->AddComponent<engine::Canvas>()->SetRenderMode(engine::CanvasRenderMode::WorldSpace);
  panel->GetTransform().SetPosition({0, 0, 4});  // after Awake, which placed it as a screen canvas
  panel->GetTransform().SetLocalScale(Vec3(0.01f));
  engine::Object* badge = world.CreateObject("Badge", panel);
  auto* r = badge->AddComponent<engine::UIRect>();
  r->SetSizeDelta({100, 20});
  badge->AddComponent<engine::Image>();
  world.Step(0.02f);

  engine::UiBatch batch;
  batch.Build(world, View(), *font, {540, 960});
  ASSERT_EQ(batch.Vertices().size(), 12u);
  // The z of a projected point is its depth, which is what PixelsPerWorldUnit takes along with the
  // viewport's height.
  const auto ppu = [&](Vec3 at) {
    return engine::PixelsPerWorldUnit(View(), engine::ProjectToPixels(View(), at, {540, 960}).z,
                                      960.f);
  };
  // The badge at z = 4 is further from the camera than the bar at the origin, so it is quad 0
  // although it was created last.
  const Rect far = QuadBounds(batch.Vertices(), 0), near = QuadBounds(batch.Vertices(), 1);
  EXPECT_NEAR(far.size.x, 1.f * ppu(badge->GetTransform().Position()), 0.5f);
  EXPECT_NEAR(far.size.y, 0.2f * ppu(badge->GetTransform().Position()), 0.5f);
  EXPECT_NEAR(near.size.x, 2.f * ppu({0, 0, 0}), 0.5f);
  EXPECT_NEAR(near.size.y, 0.5f * ppu({0, 0, 0}), 0.5f);
}

// WCAG 2.1's figures: black on white 21:1, #777 on white just under 4.5:1; every text colour
// gets an outline that stands out from it by 4.5:1 at least.
TEST(UiBatchTest, ContrastAndTheAutomaticOutline) {
  // The ratio is (lighter + 0.05) / (darker + 0.05) in relative luminance: 1.05 / 0.05 = 21 for
  // white and black.
  EXPECT_NEAR(engine::ContrastRatio({0, 0, 0, 1}, {1, 1, 1, 1}), 21.f, 1e-3f);
  EXPECT_NEAR(engine::ContrastRatio({1, 1, 1, 1}, Vec4(Vec3(0x77 / 255.f), 1.f)), 4.48f, 0.01f);
  // The same colour at two alphas gives 1, so alpha has no part in the ratio.
  EXPECT_NEAR(engine::ContrastRatio({0.5f, 0.2f, 0.9f, 1}, {0.5f, 0.2f, 0.9f, 0.3f}), 1.f, 1e-5f);
  // darkOutline says whether the outline must be darker than the text. Strawberry needs black, at
  // about 5.4:1, since white reaches only about 3.9:1. Mid grey lies close to the turning point,
  // where both just pass at about 4.6:1.
  const struct {
    const char* name;
    Vec4 text;
    bool darkOutline;
  } cases[] = {{"white", {1, 1, 1, 1}, true},
               {"cream", {1, 0.97f, 0.9f, 1}, true},
               {"dark chocolate", {0.38f, 0.22f, 0.14f, 1}, false},
               {"strawberry (black)", {0.87f, 0.31f, 0.35f, 1}, true},
               {"gold", {0.96f, 0.77f, 0.3f, 1}, true},
               {"mid grey", {0.46f, 0.46f, 0.46f, 1}, false}};
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    const Vec4 outline = engine::AutoOutline(c.text);
    EXPECT_GE(engine::ContrastRatio(c.text, outline), 4.5f);
    EXPECT_EQ(engine::RelativeLuminance(outline) < engine::RelativeLuminance(c.text),
              c.darkOutline);
  }
  // A step of 1/64 is exact in binary, so the loop really ends on 1 and tests 65 greys. Black or
  // white can always reach the limit: the worst luminance for both still gives the square root of
  // 21, about 4.58.
  for (float grey = 0.f; grey <= 1.f; grey += 1.f / 64.f)
    EXPECT_GE(
        engine::ContrastRatio(Vec4(Vec3(grey), 1.f), engine::AutoOutline(Vec4(Vec3(grey), 1.f))),
        4.5f)
        << grey;
}

// Labels are laid out before drawing: none covers another, each lies inside the screen, and one
// that finds no free place near its own gives way.
TEST_F(UiBatchWorldTest, LabelsKeepClearOfEachOtherAndInsideTheScreen) {
  RENDER_NEED_FONT(font);
  // The label's address is returned because the boxes are matched to labels by pointer, not by
  // text.
  const auto worldLabel = [&](const char* name, Vec3 at, const char* text) {
    engine::Object* o = world.CreateObject(name);
    o->GetTransform().SetPosition(at);
    auto* l = o->AddComponent<engine::Label>();
    l->text = text;
    l->fontSize = 0.6f;
    return l;
  };
  engine::Object* canvas = world.CreateObject("Canvas");
  canvas->AddComponent<engine::Canvas>();
  const auto uiLabel = [&](const char* name, Vec2 center, const char* text) {
    auto* l = Element(name, canvas, center, {200, 40})->AddComponent<engine::Label>();
    l->text = text;
    l->fontSize = 30.f;
    return l;
  };
  const engine::Label* price = worldLabel("Price", {0, 0, 0}, "40");
  const engine::Label* hint =
      worldLabel("Hint", {0.1f, 0, 0.1f}, "Pick up cocoa pods");  // on the price
  // Placed 10 pixels from the right edge, its text crosses it; another's place is off the screen.
  const engine::Label* edge = worldLabel("Edge", camera->ScreenToWorldPoint({530, 600, 12}), "0/8");
  // Its x of 600 lies past the width of 540, so the anchor itself is outside and the label is
  // dropped. "Edge", anchored at 530, is still on the screen and is moved inwards instead.
  const engine::Label* away =
      worldLabel("Away", camera->ScreenToWorldPoint({600, 600, 12}), "0/12");
  // The centres are only 10 and 5 pixels apart, so the two texts must collide. Unlike the world
  // labels "Price" and "Hint", neither is moved: the one drawn later stays and the other is
  // hidden.
  const engine::Label* under = uiLabel("Under", {270, 700}, "Money");
  const engine::Label* over = uiLabel("Over", {280, 705}, "Sound off");  // drawn over "Money"
  std::vector<const engine::Label*> crowd;
  static const char* kNames[] = {"c0",  "c1",  "c2",  "c3",  "c4",  "c5",  "c6",
                                 "c7",  "c8",  "c9",  "c10", "c11", "c12", "c13",
                                 "c14", "c15", "c16", "c17", "c18", "c19"};
  // Twenty equal labels on one point: some find a free place nearby, but there is not room for
  // them all within the moves a label may make.
  for (const char* n : kNames) crowd.push_back(worldLabel(n, {-3.f, 0, 3}, "crowded"));
  world.Step(0.02f);

  engine::UiBatch batch;
  batch.Build(world, View(), *font, {540, 960});
  const auto& boxes = batch.LabelBoxes();
  // Null means that the label was not drawn, as only drawn labels have a box.
  const auto find = [&](const engine::Label* l) -> const engine::LabelBox* {
    for (const auto& b : boxes)
      if (b.label == l) return &b;
    return nullptr;
  };
  for (size_t i = 0; i < boxes.size(); ++i) {
    const Rect& a = boxes[i].rect;
    EXPECT_TRUE(a.min.x >= 0 && a.min.y >= 0 && a.Max().x <= 540 && a.Max().y <= 960) << i;
    for (size_t j = i + 1; j < boxes.size(); ++j) {
      const Rect& b = boxes[j].rect;
      // Rectangles overlap only when they do so on both axes. The comparisons are strict, so boxes
      // that merely share an edge pass.
      EXPECT_FALSE(a.min.x < b.Max().x && b.min.x < a.Max().x && a.min.y < b.Max().y &&
                   b.min.y < a.Max().y)
          << i << " and " << j;
    }
    EXPECT_GE(engine::ContrastRatio(boxes[i].color, boxes[i].outline), 4.5f) << i;
  }
  EXPECT_TRUE(find(price) && find(hint)) << "both stay, one moved clear of the other";
  ASSERT_TRUE(find(edge)) << "slid inside rather than cut";
  EXPECT_GT(find(edge)->rect.min.x, 400.f) << "still at the right side";
  EXPECT_FALSE(find(away)) << "its object is off the screen";
  EXPECT_TRUE(find(over));
  EXPECT_FALSE(find(under)) << "an interface label drawn over another hides it";
  int crowdDrawn = 0;
  for (const auto* l : crowd) crowdDrawn += find(l) != nullptr;
  EXPECT_GT(crowdDrawn, 1);
  EXPECT_LT(crowdDrawn, 20) << "past a few moves a label gives way";
  // The 2 are "Away" and "Under"; the rest are the crowd's losers. With 5 of the crowd drawn, 2 +
  // 15 = 17 would be hidden.
  EXPECT_EQ(batch.HiddenLabels(), 2 + 20 - crowdDrawn);
}

// A world-space canvas (a customer's thought bubble) moves as one piece: two bubbles side by
// side do not cover each other, and the label in each moves with its bubble.
TEST_F(UiBatchWorldTest, WorldPanelsMoveAsOnePieceClearOfEachOther) {
  RENDER_NEED_FONT(font);
  // Each bubble has a background that fills its 160 × 90 canvas and a count in its middle. At the
  // scale of 0.01 set below it is 1.6 × 0.9 world units, so centres 0.8 apart would overlap by
  // half if nothing moved.
  const auto bubble = [&](const char* name) {
    engine::Object* panel = world.CreateObject(name);
    auto* c = panel->AddComponent<engine::Canvas>();
    c->SetRenderMode(engine::CanvasRenderMode::WorldSpace);
    c->SetReferenceResolution({160, 90});
    engine::Object* back = world.CreateObject("Back", panel);
    back->AddComponent<engine::UIRect>()->SetSizeDelta({160, 90});
    back->AddComponent<engine::Image>();
    engine::Object* count = world.CreateObject("Count", panel);
    count->AddComponent<engine::UIRect>()->SetSizeDelta({50, 50});
    auto* l = count->AddComponent<engine::Label>();
    l->text = "3";
    l->fontSize = 40.f;
    return panel;
  };
  engine::Object* left = bubble("Left");
  engine::Object* right = bubble("Right");
  world.Step(0.02f);
  // After Awake, which placed them as screen canvases: half a bubble apart.
  for (auto [o, x] : {std::pair{left, 0.f}, std::pair{right, 0.8f}}) {
    // No step follows, so the build has to work from the transforms as they are set here.
    o->GetTransform().SetPosition({x, 2, 0});
    o->GetTransform().SetLocalScale(Vec3(0.01f));
  }

  engine::UiBatch batch;
  batch.Build(world, View(), *font, {540, 960});
  ASSERT_EQ(batch.Images(), 2);
  // Reads quads 0 and 1 as the two backgrounds, which relies on both images coming before the
  // glyphs of either count.
  const Rect a = QuadBounds(batch.Vertices(), 0), b = QuadBounds(batch.Vertices(), 1);
  EXPECT_FALSE(a.min.x < b.Max().x && b.min.x < a.Max().x && a.min.y < b.Max().y &&
               b.min.y < a.Max().y);
  ASSERT_EQ(batch.LabelBoxes().size(), 2u);
  for (const auto& box : batch.LabelBoxes()) {
    // The count's box must lie wholly within one background. Had only the panel been moved and not
    // its label, the box could stick out or be left behind.
    const bool inA = box.rect.min.x >= a.min.x && box.rect.Max().x <= a.Max().x &&
                     box.rect.min.y >= a.min.y && box.rect.Max().y <= a.Max().y;
    const bool inB = box.rect.min.x >= b.min.x && box.rect.Max().x <= b.Max().x &&
                     box.rect.min.y >= b.min.y && box.rect.Max().y <= b.Max().y;
    EXPECT_TRUE(inA || inB) << "the count stays on its bubble";
  }
}

}  // namespace

namespace {

// What the batch draws is read from the interface as it is at each build: a change on a settled
// canvas, which lays out nothing, is drawn in the very frame it is made.
TEST_F(UiBatchWorldTest, ChangesOnASettledCanvasAreDrawnInTheFrameTheyAreMade) {
  RENDER_NEED_FONT(font);
  engine::Object* canvas = world.CreateObject("Canvas");
  canvas->AddComponent<engine::Canvas>();
  engine::Object* icon = Element("Icon", canvas, {100, 100}, {40, 40});
  auto* image = icon->AddComponent<engine::Image>();
  auto* label = Element("Label", canvas, {270, 480}, {400, 60})->AddComponent<engine::Label>();
  label->SetText("1");
  engine::Object* badge = Element("Badge", canvas, {300, 300}, {20, 20});
  badge->AddComponent<engine::Image>();
  // Several steps let the first layout finish, so the changes below meet a canvas with nothing
  // left to lay out.
  for (int i = 0; i < 3; ++i) world.Step(0.02f);  // settled

  // One change and the check that it shows. Both functions capture the test's locals by reference,
  // so those have to outlive the loop that calls them.
  struct Change {
    const char* what;
    std::function<void()> make;
    std::function<void(const engine::UiBatch&)> expect;
  };
  // Declared ahead of the table because the text check captures it by reference. It gets its real
  // value after the first build; left at 0, the check would accept any text with a width.
  float width = 0.f;
  // The changes are not undone, so each case runs on top of those before it. Quad 0 is the icon
  // throughout, and switching off the badge comes last, leaving one image of two.
  const Change changes[] = {
      {"an image's colour", [&] { image->color = Vec4(0.f, 1.f, 0.f, 1.f); },
       [](const engine::UiBatch& b) { EXPECT_FLOAT_EQ(b.Vertices()[0].color.x, 0.f); }},
      {"an image's sprite", [&] { image->sprite = "circle"; },
       [](const engine::UiBatch& b) {
         EXPECT_FLOAT_EQ(b.Vertices()[0].params.x, 2.f) << "a disc";
       }},
      {"a text", [&] { label->SetText("1,000,000"); },
       [&](const engine::UiBatch& b) {
         ASSERT_EQ(b.LabelBoxes().size(), 1u);
         EXPECT_GT(b.LabelBoxes()[0].rect.size.x, 3.f * width) << "the longer text";
       }},
      {"an object's activity", [&] { badge->SetActive(false); },
       [](const engine::UiBatch& b) { EXPECT_EQ(b.Images(), 1); }},
  };
  // One batch serves all the builds. Each Build replaces the earlier contents, otherwise index 0
  // would still show the old icon and the image count would grow.
  engine::UiBatch batch;
  batch.Build(world, View(), *font, {540, 960});
  ASSERT_EQ(batch.Images(), 2);
  ASSERT_EQ(batch.LabelBoxes().size(), 1u);
  width = batch.LabelBoxes()[0].rect.size.x;
  for (const Change& c : changes) {
    SCOPED_TRACE(c.what);
    c.make();
    // Exactly one step lies between the change and the build, so a change that needed a further
    // frame to show would fail here.
    world.Step(0.02f);
    batch.Build(world, View(), *font, {540, 960});
    c.expect(batch);
  }
}

}  // namespace

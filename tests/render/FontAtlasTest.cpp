// Text layout with the baked DejaVu atlas, without GL.
#include <gtest/gtest.h>

#include <algorithm>

#include "RenderFixture.h"

namespace {

using engine::FontFace;
using engine::GlyphQuad;
using engine::Rect;
using engine::TextAnchor;
using engine::Vec2;

// Measures and lays out text with a baked font atlas and checks the glyph quads by their
// positions, number and texture coordinates. Y grows upward, so a line's top has the larger y and
// later lines have smaller ones. Measure gives the size that Layout is expected to respect, and
// Bounds joins the quads into one rectangle to compare with it. Tolerances allow for the gap
// between a glyph's ink and the space it takes up.
Rect Bounds(const std::vector<GlyphQuad>& q) {
  // Starts inside out, so the first quad sets both corners. An empty list would leave a huge
  // negative size, so callers check the number of quads first.
  Vec2 lo(1e9f), hi(-1e9f);
  for (const GlyphQuad& g : q) {
    lo = glm::min(lo, g.min);
    hi = glm::max(hi, g.max);
  }
  // A Rect holds a corner and a size, not two corners.
  return {lo, hi - lo};
}

TEST(FontAtlasTest, MeasuresScaleWithSizeAndLines) {
  RENDER_NEED_FONT(font);
  const Vec2 one = font->Measure(FontFace::Bold, "AB", 32.f);
  EXPECT_GT(one.x, 20.f);
  EXPECT_NEAR(one.y, font->LineHeight(FontFace::Bold, 32.f), 1e-4f);
  const Vec2 twice = font->Measure(FontFace::Bold, "AB", 64.f);
  EXPECT_NEAR(twice.x, 2.f * one.x, 1e-3f);
  const Vec2 two = font->Measure(FontFace::Bold, "AB\nA", 32.f);
  EXPECT_NEAR(two.x, one.x, 1e-4f) << "the widest line";
  EXPECT_NEAR(two.y, 2.f * one.y, 1e-4f);
  EXPECT_GT(font->Measure(FontFace::Bold, "1000", 32.f).x,
            font->Measure(FontFace::Regular, "1000", 32.f).x)
      << "bold digits are wider";
  // Empty text has no width; its height is left unchecked.
  EXPECT_EQ(font->Measure(FontFace::Bold, "", 32.f).x, 0.f);
  EXPECT_NEAR(font->LineHeight(FontFace::Regular, 32.f), 32.f, 1.f)
      << "the pixel size is a line's height";
}

TEST(FontAtlasTest, LayoutPlacesEachLineByTheAnchor) {
  RENDER_NEED_FONT(font);
  // Spans x from 100 to 400 and y from 200 to 300.
  const Rect box{{100, 200}, {300, 100}};
  const struct {
    TextAnchor anchor;
    float x;  // where the text's bounds should sit: 0 left edge, 0.5 centre, 1 right edge
    float y;  // 0 top, 0.5 middle, 1 bottom
  } cases[] = {{TextAnchor::UpperLeft, 0, 0},
               {TextAnchor::MiddleCenter, 0.5f, 0.5f},
               {TextAnchor::LowerRight, 1, 1},
               {TextAnchor::UpperCenter, 0.5f, 0},
               {TextAnchor::MiddleLeft, 0, 0.5f}};
  for (const auto& c : cases) {
    SCOPED_TRACE(static_cast<int>(c.anchor));
    std::vector<GlyphQuad> quads;
    font->Layout(FontFace::Bold, "Hello", 40.f, box, c.anchor, quads);
    ASSERT_EQ(quads.size(), 5u);
    const Rect b = Bounds(quads);
    const float width = font->Measure(FontFace::Bold, "Hello", 40.f).x;
    // The free width is shared out by the anchor. If the text were 100 wide, centring would put
    // its left edge at 100 + 0.5 × (300 - 100) = 200.
    const float left = box.min.x + c.x * (box.size.x - width);
    EXPECT_NEAR(b.min.x, left, 4.f);  // a glyph's side bearing
    EXPECT_NEAR(b.Max().x, left + width, 4.f);
    // Capitals reach up near the line's top; the box's free space splits by the anchor.
    const float line = font->LineHeight(FontFace::Bold, 40.f);
    const float top = box.Max().y - c.y * (box.size.y - line);
    EXPECT_LT(b.Max().y, top);
    EXPECT_GT(b.Max().y, top - line * 0.4f);
    EXPECT_GT(b.min.y, top - line);
    // Quads come in reading order, each starting right of the one before.
    for (size_t i = 1; i < quads.size(); ++i) EXPECT_GT(quads[i].min.x, quads[i - 1].min.x);
  }
}

TEST(FontAtlasTest, LinesStackDownwardAndCenterOnTheirOwn) {
  RENDER_NEED_FONT(font);
  std::vector<GlyphQuad> quads;
  font->Layout(FontFace::Regular, "WWWW\nI", 30.f, Rect{{0, 0}, {200, 200}},
               TextAnchor::MiddleCenter, quads);
  // Four W's and one I; the line break makes no quad, so the last quad is the I.
  ASSERT_EQ(quads.size(), 5u);
  const GlyphQuad& i = quads.back();
  // The short line is centred in the box by itself, around x = 100, rather than lined up with the
  // start of the wider one.
  EXPECT_NEAR((i.min.x + i.max.x) * 0.5f, 100.f, 2.f);
  // Both letters are capitals of equal height, so their tops lie one line height apart.
  EXPECT_NEAR(quads[0].max.y - i.max.y, font->LineHeight(FontFace::Regular, 30.f), 1.f);
}

TEST(FontAtlasTest, Utf8AndUnknownCharacters) {
  RENDER_NEED_FONT(font);
  // Returns the quads themselves, so callers can check texture coordinates as well as the number.
  // The empty box is enough, as the position does not matter here.
  const auto count = [&](const char* s) {
    std::vector<GlyphQuad> quads;
    font->Layout(FontFace::Regular, s, 20.f, Rect{}, TextAnchor::UpperLeft, quads);
    return quads;
  };
  EXPECT_EQ(count("caf\xC3\xA9").size(), 4u) << "é is one glyph";
  EXPECT_EQ(count("a b").size(), 2u) << "spaces advance without a quad";
  // Outside the atlas and broken sequences show as '?'.
  const auto q = count("\xE2\x82\xAC");  // €
  const auto broken = count("\xC3");     // a lead byte with nothing after it
  const auto question = count("?");
  // The three bytes of one unknown character give a single '?', not three.
  ASSERT_EQ(q.size(), 1u);
  ASSERT_EQ(broken.size(), 1u);
  // Equal texture corners mean the same picture in the atlas, which is how a replaced character is
  // recognised.
  EXPECT_EQ(q[0].uvMin, question[0].uvMin);
  EXPECT_EQ(broken[0].uvMin, question[0].uvMin);
  // Every quad samples inside the atlas.
  for (const GlyphQuad& g : count("Chocolate Store 1234")) {
    EXPECT_GE(g.uvMin.x, 0.f);
    EXPECT_LE(g.uvMax.x, 1.f);
    EXPECT_LT(g.uvMin.y, g.uvMax.y);
  }
}

}  // namespace

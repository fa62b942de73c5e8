#pragma once
#include <cstdint>
#include <string_view>
#include <utility>
#include <vector>

#include "engine/Math.h"
#include "engine/render/FontAtlas.h"
#include "engine/render/RenderMath.h"
#include "engine/render/Sprite.h"
#include "engine/ui/Rect.h"

namespace engine {

class Canvas;
class Image;
class Label;
class Object;
class World;

// The shape of a sprite name no Sprite asset declares: none is a plain rectangle; names with
// "ring" or "joystick_base" are rings, with "knob", "dot", "circle" or "bubble" discs; any other
// is a rounded rectangle.
[[nodiscard]] SpriteShape ShapeOfSprite(std::string_view sprite);

// One corner of an interface quad, in pixels. params: x the kind (0 solid, 1 text, 2 disc,
// 3 ring, 4 rounded rectangle), y the radial fill (1 = whole), z the radial origin (0 bottom, 1
// right, 2 top, 3 left), w +1 clockwise, −1 counter-clockwise.
struct UiVertex {
  Vec2 position{0.f};
  Vec2 uv{0.f};
  Vec4 color{1.f};
  Vec4 params{0.f, 1.f, 0.f, 1.f};
};

// WCAG 2.1 relative luminance of an sRGB colour (alpha ignored) and the contrast ratio of two.
[[nodiscard]] float RelativeLuminance(const Vec4& color);
[[nodiscard]] float ContrastRatio(const Vec4& a, const Vec4& b);
// The outline a label's text gets when it names none: dark chocolate or white, whichever
// contrasts more (black where neither reaches 4.5:1).
[[nodiscard]] Vec4 AutoOutline(const Vec4& text);

// A label as the last Build drew it: the pixels its glyphs and outline cover.
struct LabelBox {
  Rect rect;
  Vec4 color{1.f};    // the text's
  Vec4 outline{0.f};  // alpha 0: none
  // Owned by its object; read the boxes in the frame of the Build that made them.
  const Label* label = nullptr;
  bool world = false;
};

// The interface of a frame as triangles in drawing order, built without GL: world-space images
// and labels first (far to near, facing the camera, sized by their distance), then each
// screen-space canvas by sorting order, in hierarchy order, with their groups' alpha.
//
// Labels are laid out before anything is drawn, so that no two drawn labels cover each other
// and each lies inside the screen: an interface label drawn over an earlier one hides it; a
// world label (or a world-space canvas, such as a thought bubble, as one block) whose place is on
// the screen is moved inside it (one whose place is off the screen is not drawn), then, nearest
// first, moved up or down clear of what is already placed (interface labels first), and gives way
// (is not drawn) when no place near its own is free.
class UiBatch {
 public:
  void Clear();
  void Build(World& world, const ViewParams& view, const FontAtlas& font, Vec2 viewport);

  // Pieces the builder uses, open for the overlay and for tests.
  void AddRect(const Rect& rect, const Vec4& color, SpriteShape shape = SpriteShape::Rect);
  // The image's sprite is looked up among the Sprite assets of the last Build.
  void AddImage(const Image& image, const Rect& rect, float alpha);
  // Returns the pixels the glyphs cover (outline included), moved by `shift`.
  Rect AddText(const FontAtlas& font, FontFace face, std::string_view text, float pixelSize,
               const Rect& box, TextAnchor anchor, const Vec4& color, const Vec4& outline,
               Vec2 shift = Vec2(0.f));
  // The pixels the text would cover, without drawing it.
  [[nodiscard]] Rect MeasureText(const FontAtlas& font, FontFace face, std::string_view text,
                                 float pixelSize, const Rect& box, TextAnchor anchor);

  [[nodiscard]] const std::vector<UiVertex>& Vertices() const { return vertices_; }
  [[nodiscard]] int Images() const { return images_; }
  [[nodiscard]] int Labels() const { return labels_; }
  // The labels drawn by the last Build, in drawing order, and how many gave way.
  [[nodiscard]] const std::vector<LabelBox>& LabelBoxes() const { return labelBoxes_; }
  [[nodiscard]] int HiddenLabels() const { return hidden_; }

 private:
  struct WorldItem {
    float depth;  // world units in front of the eye
    const Image* image;
    const Label* label;
    Vec2 pixel;   // projected position
    float scale;  // pixels per world unit there
    float alpha;
    int order;  // hierarchy order, to keep equal depths stable without a sort buffer
    int block;  // index into blocks_: the world-space canvas it belongs to, or its own (a loose
                // label), or −1
  };
  // Something laid out on the screen as one piece: a world-space canvas or a loose world label.
  struct Block {
    const Object* owner;
    Rect rect;  // pixels, before the move
    float depth;
    Vec2 shift{0.f};
    bool shown = true;
  };
  struct UiLabel {
    Rect rect;
    Vec2 shift{0.f};
    bool shown = true;
  };
  void MeasureCanvasTree(const Object& o, float parentAlpha, const FontAtlas& font);
  void LayOutLabels(Vec2 viewport);
  // Moves `rect` inside the screen and clear of everything placed; false when no place is free.
  [[nodiscard]] bool Fit(const Rect& rect, Vec2 viewport, Vec2& shift) const;
  void AddQuad(Vec2 min, Vec2 max, Vec2 uvMin, Vec2 uvMax, const Vec4& color, const Vec4& params);
  void AddCanvasTree(const Object& o, float parentAlpha, const FontAtlas& font, size_t& uiLabel);
  void CollectWorld(World& world, const ViewParams& view, Vec2 viewport, const FontAtlas& font);

  std::vector<UiVertex> vertices_;
  std::vector<GlyphQuad> glyphs_;
  std::vector<WorldItem> worldItems_;
  std::vector<Image*> imageScratch_;
  std::vector<Label*> labelScratch_;
  std::vector<Canvas*> found_;
  std::vector<Sprite*> sprites_;
  std::vector<std::pair<int, Canvas*>> canvases_;  // hierarchy order, canvas
  std::vector<Block> blocks_;
  std::vector<size_t> blockOrder_;  // nearest first
  std::vector<UiLabel> uiLabels_;   // the interface's labels in drawing order
  std::vector<Rect> placed_;
  std::vector<LabelBox> labelBoxes_;
  int hidden_ = 0;
  int images_ = 0;
  int labels_ = 0;
};

}  // namespace engine

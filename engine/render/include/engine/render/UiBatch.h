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
// 3 ring, 4 rounded rectangle), y the radial fill (1 = whole), z the radial origin (0 bottom, 1 right, 2 top,
// 3 left), w +1 clockwise, −1 counter-clockwise.
struct UiVertex {
  Vec2 position{0.f};
  Vec2 uv{0.f};
  Vec4 color{1.f};
  Vec4 params{0.f, 1.f, 0.f, 1.f};
};

// The interface of a frame as triangles in drawing order, built without GL: world-space images
// and labels first (far to near, facing the camera, sized by their distance), then each
// screen-space canvas by sorting order, in hierarchy order, with their groups' alpha.
class UiBatch {
 public:
  void Clear();
  void Build(World& world, const ViewParams& view, const FontAtlas& font, Vec2 viewport);

  // Pieces the builder uses, open for the overlay and for tests.
  void AddRect(const Rect& rect, const Vec4& color, SpriteShape shape = SpriteShape::Rect);
  // The image's sprite is looked up among the Sprite assets of the last Build.
  void AddImage(const Image& image, const Rect& rect, float alpha);
  void AddText(const FontAtlas& font, FontFace face, std::string_view text, float pixelSize,
               const Rect& box, TextAnchor anchor, const Vec4& color, bool shadow);

  [[nodiscard]] const std::vector<UiVertex>& Vertices() const { return vertices_; }
  [[nodiscard]] int Images() const { return images_; }
  [[nodiscard]] int Labels() const { return labels_; }

 private:
  struct WorldItem {
    float depth;  // world units in front of the eye
    const Image* image;
    const Label* label;
    Vec2 pixel;   // projected position
    float scale;  // pixels per world unit there
    float alpha;
    int order;  // hierarchy order, to keep equal depths stable without a sort buffer
  };
  void AddQuad(Vec2 min, Vec2 max, Vec2 uvMin, Vec2 uvMax, const Vec4& color, const Vec4& params);
  void AddCanvasTree(const Object& o, float parentAlpha, const FontAtlas& font);
  void CollectWorld(World& world, const ViewParams& view, Vec2 viewport);

  std::vector<UiVertex> vertices_;
  std::vector<GlyphQuad> glyphs_;
  std::vector<WorldItem> worldItems_;
  std::vector<Image*> imageScratch_;
  std::vector<Label*> labelScratch_;
  std::vector<Canvas*> found_;
  std::vector<Sprite*> sprites_;
  std::vector<std::pair<int, Canvas*>> canvases_;  // hierarchy order, canvas
  int images_ = 0;
  int labels_ = 0;
};

}  // namespace engine

#include "engine/render/UiBatch.h"

#include <algorithm>

#include "engine/AssetDatabase.h"
#include "engine/Label.h"
#include "engine/Object.h"
#include "engine/World.h"
#include "engine/ui/Canvas.h"
#include "engine/ui/CanvasGroup.h"
#include "engine/ui/Image.h"
#include "engine/ui/UIRect.h"

namespace engine {
namespace {

constexpr float kWorldNear = 0.3f;  // world units: closer world elements are not drawn

bool Has(std::string_view s, std::string_view part) { return s.find(part) != std::string_view::npos; }

float KindOf(SpriteShape shape) {
  switch (shape) {
    case SpriteShape::Disc: return 2.f;
    case SpriteShape::Ring: return 3.f;
    case SpriteShape::Rounded: return 4.f;
    case SpriteShape::Rect: break;
  }
  return 0.f;
}

// Light text gets a soft dark shadow so that it reads over any floor.
bool WantsShadow(const Vec4& c) { return 0.3f * c.x + 0.59f * c.y + 0.11f * c.z > 0.55f; }

}  // namespace

SpriteShape ShapeOfSprite(std::string_view sprite) {
  if (sprite.empty()) return SpriteShape::Rect;
  if (Has(sprite, "ring") || Has(sprite, "joystick_base")) return SpriteShape::Ring;
  if (Has(sprite, "knob") || Has(sprite, "dot") || Has(sprite, "circle") || Has(sprite, "bubble"))
    return SpriteShape::Disc;
  return SpriteShape::Rounded;
}

void UiBatch::Clear() {
  vertices_.clear();
  images_ = 0;
  labels_ = 0;
}

void UiBatch::AddQuad(Vec2 min, Vec2 max, Vec2 uvMin, Vec2 uvMax, const Vec4& color,
                      const Vec4& params) {
  const UiVertex a{min, {uvMin.x, uvMax.y}, color, params};
  const UiVertex b{{max.x, min.y}, uvMax, color, params};
  const UiVertex c{max, {uvMax.x, uvMin.y}, color, params};
  const UiVertex d{{min.x, max.y}, uvMin, color, params};
  vertices_.insert(vertices_.end(), {a, b, c, a, c, d});
}

void UiBatch::AddRect(const Rect& rect, const Vec4& color, SpriteShape shape) {
  AddQuad(rect.min, rect.Max(), {0.f, 0.f}, {1.f, 1.f}, color, {KindOf(shape), 1.f, 0.f, 1.f});
}

void UiBatch::AddImage(const Image& image, const Rect& rect, float alpha) {
  Vec4 color = image.color;
  SpriteShape shape = ShapeOfSprite(image.sprite);
  if (!image.sprite.empty())
    for (const Sprite* sprite : sprites_)
      if (sprite->AssetName() == image.sprite) {
        shape = sprite->shape;
        color *= sprite->color;
        break;
      }
  color.w *= alpha;
  if (color.w <= 0.f || rect.size.x <= 0.f || rect.size.y <= 0.f) return;
  const float kind = KindOf(shape);
  // uv (0, 0) is the rectangle's top-left, (1, 1) its bottom-right, for every kind.
  Vec2 min = rect.min, max = rect.Max();
  Vec2 uvMin{0.f, 0.f}, uvMax{1.f, 1.f};
  Vec4 params{kind, 1.f, 0.f, image.fillClockwise ? 1.f : -1.f};
  if (image.type == ImageType::Filled) {
    const float f = image.FillAmount();
    if (f <= 0.f) return;
    switch (image.fillMethod) {
      case FillMethod::Horizontal:
        if (image.fillOrigin == 1) {
          min.x = max.x - rect.size.x * f;
          uvMin.x = 1.f - f;
        } else {
          max.x = min.x + rect.size.x * f;
          uvMax.x = f;
        }
        break;
      case FillMethod::Vertical:
        if (image.fillOrigin == 1) {
          min.y = max.y - rect.size.y * f;
          uvMax.y = f;
        } else {
          max.y = min.y + rect.size.y * f;
          uvMin.y = 1.f - f;
        }
        break;
      case FillMethod::Radial360:
        params.y = f;
        params.z = static_cast<float>(std::clamp(image.fillOrigin, 0, 3));
        break;
    }
  }
  AddQuad(min, max, uvMin, uvMax, color, params);
  ++images_;
}

void UiBatch::AddText(const FontAtlas& font, FontFace face, std::string_view text, float pixelSize,
                      const Rect& box, TextAnchor anchor, const Vec4& color, bool shadow) {
  if (text.empty() || color.w <= 0.f || pixelSize < 1.f) return;
  glyphs_.clear();
  font.Layout(face, text, pixelSize, box, anchor, glyphs_);
  const Vec4 params{1.f, 1.f, 0.f, 1.f};
  if (shadow) {
    const Vec2 offset = Vec2(1.f, -1.f) * std::max(1.f, pixelSize * 0.06f);
    const Vec4 dark{0.16f, 0.1f, 0.07f, color.w * 0.6f};
    for (const GlyphQuad& g : glyphs_) AddQuad(g.min + offset, g.max + offset, g.uvMin, g.uvMax, dark, params);
  }
  for (const GlyphQuad& g : glyphs_) AddQuad(g.min, g.max, g.uvMin, g.uvMax, color, params);
  ++labels_;
}

void UiBatch::AddCanvasTree(const Object& o, float parentAlpha, const FontAtlas& font) {
  if (!o.ActiveInHierarchy()) return;
  CanvasGroup::State parent;
  parent.alpha = parentAlpha;
  const float alpha = CanvasGroup::Apply(parent, o).alpha;
  if (alpha > 0.f) {
    // Without a rectangle an element is a point at its transform (screen pixels here).
    UIRect* rect = o.GetComponent<UIRect>();
    const Vec3 at = o.GetTransform().Position();
    const Rect screen = rect && rect->Enabled() ? rect->ScreenRect() : Rect{{at.x, at.y}, {0.f, 0.f}};
    if (const Image* image = o.GetComponent<Image>(); image && image->Enabled())
      AddImage(*image, screen, alpha);
    if (const Label* label = o.GetComponent<Label>(); label && label->Enabled()) {
      Vec4 color = label->color;
      color.w *= alpha;
      const float size = label->fontSize * std::abs(o.GetTransform().LossyScale().y);
      AddText(font, FontFace::Bold, label->text, size, screen, TextAnchor::MiddleCenter, color,
              WantsShadow(color));
    }
  }
  // A group at zero alpha hides its whole branch, unless a child group ignores its parents.
  for (const auto& child : o.Children()) AddCanvasTree(*child, alpha, font);
}

void UiBatch::CollectWorld(World& world, const ViewParams& view, Vec2 viewport) {
  worldItems_.clear();
  const auto place = [&](const Object& o, const Image* image, const Label* label) {
    const Canvas* canvas = o.GetComponentInParent<Canvas>();
    if (canvas && canvas->Enabled() && canvas->IsScreenSpace()) return;  // drawn with its canvas
    const Vec3 p = ProjectToPixels(view, o.GetTransform().Position(), viewport);
    if (p.z < kWorldNear) return;
    const float alpha = CanvasGroup::Resolve(o).alpha;
    if (alpha <= 0.f) return;
    worldItems_.push_back({p.z, image, label, {p.x, p.y}, PixelsPerWorldUnit(view, p.z, viewport.y), alpha,
                           static_cast<int>(worldItems_.size())});
  };
  imageScratch_.clear();
  world.FindObjectsOfType<Image>(imageScratch_);
  for (const Image* i : imageScratch_)
    if (i->Enabled()) place(i->GetObject(), i, nullptr);
  labelScratch_.clear();
  world.FindObjectsOfType<Label>(labelScratch_);
  for (const Label* l : labelScratch_)
    if (l->Enabled()) place(l->GetObject(), nullptr, l);
  // std::sort with the order as a tie-break: stable_sort would allocate every frame.
  std::sort(worldItems_.begin(), worldItems_.end(), [](const WorldItem& a, const WorldItem& b) {
    return a.depth != b.depth ? a.depth > b.depth : a.order < b.order;
  });
}

void UiBatch::Build(World& world, const ViewParams& view, const FontAtlas& font, Vec2 viewport) {
  Clear();
  sprites_.clear();
  world.Assets().FindAll<Sprite>(sprites_);
  // World elements: sizes are world units times the object's scale (see the guide); a label's
  // font size is its line height.
  CollectWorld(world, view, viewport);
  for (const WorldItem& w : worldItems_) {
    const Object& o = w.image ? w.image->GetObject() : w.label->GetObject();
    const Vec3 scale = glm::abs(o.GetTransform().LossyScale());
    if (w.image) {
      // Under a world-space canvas the canvas's scale turns canvas units into world units;
      // a loose rectangle counts 100 units to the world unit.
      UIRect* r = o.GetComponent<UIRect>();
      const Vec2 size = !r ? Vec2(1.f) : o.GetComponentInParent<Canvas>() ? r->Size() : r->Size() * 0.01f;
      const Vec2 units = size * Vec2(scale.x, scale.y);
      const Vec2 px = units * w.scale;
      AddImage(*w.image, Rect{w.pixel - px * 0.5f, px}, w.alpha);
    } else {
      Vec4 color = w.label->color;
      color.w *= w.alpha;
      AddText(font, FontFace::Bold, w.label->text, w.label->fontSize * scale.y * w.scale,
              Rect{w.pixel, {0.f, 0.f}}, TextAnchor::MiddleCenter, color, WantsShadow(color));
    }
  }

  found_.clear();
  world.FindObjectsOfType<Canvas>(found_);
  canvases_.clear();
  for (Canvas* c : found_)
    if (c->Enabled() && c->IsScreenSpace()) canvases_.emplace_back(static_cast<int>(canvases_.size()), c);
  std::sort(canvases_.begin(), canvases_.end(), [](const auto& a, const auto& b) {
    return a.second->sortingOrder != b.second->sortingOrder ? a.second->sortingOrder < b.second->sortingOrder
                                                            : a.first < b.first;
  });
  for (const auto& [order, c] : canvases_) {
    // Nested canvases are drawn by their own entry.
    const Object* parent = c->GetObject().Parent();
    if (parent && parent->GetComponentInParent<Canvas>()) continue;
    AddCanvasTree(c->GetObject(), 1.f, font);
  }
}

}  // namespace engine


/*
 * Turns a world's images and labels into one list of textured triangles whose order is the paint
 * order. Build first measures where each label would fall, then lays the labels out so that they
 * keep clear of each other, and only then draws: world elements from far to near, then the screen
 * canvases by sorting order. The measuring walk and the drawing walk over a canvas must visit
 * labels in the same order, because results are matched by position. World labels and world panels
 * share their layout through blocks_, and glyphs_ carries the last measured text into drawing.
 */
#include "engine/render/UiBatch.h"

#include <algorithm>
#include <cmath>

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

bool Has(std::string_view s, std::string_view part) {
  return s.find(part) != std::string_view::npos;
}

// These numbers must match the thresholds in kUiFragment. Kind 1, the font atlas, has no sprite
// shape: AddText sets it itself.
float KindOf(SpriteShape shape) {
  switch (shape) {
    case SpriteShape::Disc:
      return 2.f;
    case SpriteShape::Ring:
      return 3.f;
    case SpriteShape::Rounded:
      return 4.f;
    case SpriteShape::Rect:
      break;
  }
  return 0.f;
}

constexpr Vec4 kDarkChocolate{0.16f, 0.1f, 0.07f, 1.f};
constexpr float kGap = 2.f;     // pixels kept between two laid-out labels
constexpr int kMovesTried = 6;  // steps up (then down) a label tries before it gives way

float OutlineWidth(float pixelSize) { return std::max(1.f, pixelSize * 0.08f); }

// Touching edges do not count as overlap. A rectangle of no size does overlap one it lies strictly
// inside, so the layout leaves empty labels out before asking.
bool Overlap(const Rect& a, const Rect& b) {
  return a.min.x < b.Max().x && b.min.x < a.Max().x && a.min.y < b.Max().y && b.min.y < a.Max().y;
}

Rect Moved(const Rect& r, Vec2 by) { return {r.min + by, r.size}; }

// What a label's outline is: its own colour, the automatic one, or none.
Vec4 OutlineOf(const Label& label) {
  // Zero alpha makes AddText skip the ring.
  if (!label.outline) return Vec4(0.f);
  // An outline colour with zero alpha asks for the automatic one; only the outline flag turns the
  // ring off.
  return label.outlineColor.w > 0.f ? label.outlineColor : AutoOutline(label.color);
}

}  // namespace

// Undoes the sRGB curve for each channel, then weighs them by how bright they look. The clamp
// keeps the result between 0 and 1 for over-bright colours; alpha plays no part.
float RelativeLuminance(const Vec4& c) {
  const auto channel = [](float v) {
    v = std::clamp(v, 0.f, 1.f);
    return v <= 0.04045f ? v / 12.92f : std::pow((v + 0.055f) / 1.055f, 2.4f);
  };
  return 0.2126f * channel(c.x) + 0.7152f * channel(c.y) + 0.0722f * channel(c.z);
}

// The order of the arguments does not matter. Equal colours give 1, black and white give 1.05 /
// 0.05 = 21.
float ContrastRatio(const Vec4& a, const Vec4& b) {
  const float la = RelativeLuminance(a), lb = RelativeLuminance(b);
  return (std::max(la, lb) + 0.05f) / (std::min(la, lb) + 0.05f);
}

// Takes whichever of chocolate and white stands out more, and black where neither reaches 4.5. A
// grey near 0.48 has a luminance of about 0.2: that is 4.0 against the chocolate and 4.2 against
// white, so it gets black, at 0.25 / 0.05 = 5.
Vec4 AutoOutline(const Vec4& text) {
  const Vec4 white{1.f, 1.f, 1.f, 1.f};
  const float dark = ContrastRatio(text, kDarkChocolate), light = ContrastRatio(text, white);
  if (std::max(dark, light) < 4.5f) return {0.f, 0.f, 0.f, 1.f};
  return dark >= light ? kDarkChocolate : white;
}

// A guess from parts of the name, used by AddImage until a Sprite asset of that name overrides it.
// The ring test comes first, so a name holding both "ring" and "circle" is a ring.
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

// Positions have y up while uv has v down, so the lower corners take uvMax.y and the upper ones
// uvMin.y. The two triangles share the diagonal from a to c and both wind anticlockwise.
void UiBatch::AddQuad(Vec2 min, Vec2 max, Vec2 uvMin, Vec2 uvMax, const Vec4& color,
                      const Vec4& params) {
  const UiVertex a{min, {uvMin.x, uvMax.y}, color, params};
  const UiVertex b{{max.x, min.y}, uvMax, color, params};
  const UiVertex c{max, {uvMax.x, uvMin.y}, color, params};
  const UiVertex d{{min.x, max.y}, uvMin, color, params};
  vertices_.insert(vertices_.end(), {a, b, c, a, c, d});
}

// Always a full fill, and not counted in images_.
void UiBatch::AddRect(const Rect& rect, const Vec4& color, SpriteShape shape) {
  AddQuad(rect.min, rect.Max(), {0.f, 0.f}, {1.f, 1.f}, color, {KindOf(shape), 1.f, 0.f, 1.f});
}

void UiBatch::AddImage(const Image& image, const Rect& rect, float alpha) {
  Vec4 color = image.color;
  SpriteShape shape = ShapeOfSprite(image.sprite);
  if (!image.sprite.empty())
    for (const Sprite* sprite : sprites_)
      if (sprite->AssetName() == image.sprite) {
        // The asset's shape replaces the guess, while its colour only tints the image's own.
        shape = sprite->shape;
        color *= sprite->color;
        break;
      }
  color.w *= alpha;
  // Tested after the sprite's tint and the group's alpha, as either can make the image invisible.
  if (color.w <= 0.f || rect.size.x <= 0.f || rect.size.y <= 0.f) return;
  const float kind = KindOf(shape);
  // uv (0, 0) is the rectangle's top-left, (1, 1) its bottom-right, for every kind.
  Vec2 min = rect.min, max = rect.Max();
  Vec2 uvMin{0.f, 0.f}, uvMax{1.f, 1.f};
  Vec4 params{kind, 1.f, 0.f, image.fillClockwise ? 1.f : -1.f};
  if (image.type == ImageType::Filled) {
    // A linear fill crops the quad and its uv together, so the shape is cut off rather than
    // squeezed, and the shader still works out the whole rectangle's size from the uv.
    const float f = image.FillAmount();
    if (f <= 0.f) return;
    switch (image.fillMethod) {
      case FillMethod::Horizontal:
        if (image.fillOrigin == 1) {
          // Filling from the right: a width of 200 at 0.25 keeps the last 50 pixels, with u from
          // 0.75 to 1.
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
          // Filling from the top keeps v from 0 to f, because v runs downwards; filling from the
          // bottom keeps the rest of the range.
          uvMax.y = f;
        } else {
          max.y = min.y + rect.size.y * f;
          uvMin.y = 1.f - f;
        }
        break;
      case FillMethod::Radial360:
        // The quad stays whole and the shader discards what lies beyond the sweep. The origin
        // counts quarter turns, hence the clamp to 0 to 3.
        params.y = f;
        params.z = static_cast<float>(std::clamp(image.fillOrigin, 0, 3));
        break;
    }
  }
  AddQuad(min, max, uvMin, uvMax, color, params);
  ++images_;
}

// Leaves the unshifted glyphs in glyphs_ for AddText to draw. The box includes the outline's width
// on each side whether or not the label has one: glyphs spanning 100 by 20 at size 25 measure 104
// by 24. Text that gives no glyphs yields an empty rectangle at the box's centre.
Rect UiBatch::MeasureText(const FontAtlas& font, FontFace face, std::string_view text,
                          float pixelSize, const Rect& box, TextAnchor anchor) {
  if (text.empty() || pixelSize < 1.f) return Rect{box.Center(), {0.f, 0.f}};
  glyphs_.clear();
  font.Layout(face, text, pixelSize, box, anchor, glyphs_);
  if (glyphs_.empty()) return Rect{box.Center(), {0.f, 0.f}};
  Vec2 lo(glyphs_.front().min), hi(glyphs_.front().max);
  for (const GlyphQuad& g : glyphs_) {
    lo = glm::min(lo, g.min);
    hi = glm::max(hi, g.max);
  }
  const Vec2 ring(OutlineWidth(pixelSize));
  return {lo - ring, hi - lo + 2.f * ring};
}

Rect UiBatch::AddText(const FontAtlas& font, FontFace face, std::string_view text, float pixelSize,
                      const Rect& box, TextAnchor anchor, const Vec4& color, const Vec4& outline,
                      Vec2 shift) {
  // Covers the cases in which MeasureText returns before clearing glyphs_; without it the loops
  // below would draw the previous text's glyphs.
  if (text.empty() || color.w <= 0.f || pixelSize < 1.f)
    return Rect{box.Center() + shift, {0.f, 0.f}};
  const Rect bounds = Moved(MeasureText(font, face, text, pixelSize, box, anchor), shift);
  const Vec4 params{1.f, 1.f, 0.f, 1.f};
  if (outline.w > 0.f) {
    // Eight copies round the glyphs make a ring of even width.
    const float w = OutlineWidth(pixelSize);
    // The ring fades with the text, so a label in a fading group does not leave its outline
    // behind.
    const Vec4 ring{outline.x, outline.y, outline.z, outline.w * color.w};
    static constexpr Vec2 kAround[] = {{1, 0},       {-1, 0},       {0, 1},        {0, -1},
                                       {0.7f, 0.7f}, {-0.7f, 0.7f}, {0.7f, -0.7f}, {-0.7f, -0.7f}};
    for (const Vec2 d : kAround)
      for (const GlyphQuad& g : glyphs_)
        AddQuad(g.min + shift + d * w, g.max + shift + d * w, g.uvMin, g.uvMax, ring, params);
  }
  // Drawn after the ring, so that the letters cover the copies' inner parts.
  for (const GlyphQuad& g : glyphs_)
    AddQuad(g.min + shift, g.max + shift, g.uvMin, g.uvMax, color, params);
  ++labels_;
  return bounds;
}

// The same walk as AddCanvasTree, recording where each label would fall.
void UiBatch::MeasureCanvasTree(const Object& o, float parentAlpha, const FontAtlas& font) {
  if (!o.ActiveInHierarchy()) return;
  CanvasGroup::State parent;
  parent.alpha = parentAlpha;
  const float alpha = CanvasGroup::Apply(parent, o).alpha;
  if (alpha > 0.f)
    if (const Label* label = o.GetComponent<Label>(); label && label->Enabled()) {
      UIRect* rect = o.GetComponent<UIRect>();
      const Vec3 at = o.GetTransform().Position();
      const Rect screen =
          rect && rect->Enabled() ? rect->ScreenRect() : Rect{{at.x, at.y}, {0.f, 0.f}};
      // The absolute value keeps a mirrored object's text at a positive size: 24 at a scale of
      // -0.5 is 12 pixels.
      const float size = label->fontSize * std::abs(o.GetTransform().LossyScale().y);
      const bool drawn = !label->text.empty() && label->color.w * alpha > 0.f && size >= 1.f;
      // Recorded even when nothing would be drawn: AddCanvasTree counts each enabled label it
      // meets, and a skipped entry would hand later labels their neighbour's shift.
      uiLabels_.push_back(
          {MeasureText(font, FontFace::Bold, label->text, size, screen, TextAnchor::MiddleCenter),
           Vec2(0.f), drawn});
    }
  for (const auto& child : o.Children()) MeasureCanvasTree(*child, alpha, font);
}

void UiBatch::AddCanvasTree(const Object& o, float parentAlpha, const FontAtlas& font,
                            size_t& uiLabel) {
  // The conditions for descending and for counting a label must stay those of MeasureCanvasTree.
  // Parents are drawn before their children and an object's image before its label, so the text
  // ends up on top.
  if (!o.ActiveInHierarchy()) return;
  CanvasGroup::State parent;
  parent.alpha = parentAlpha;
  const float alpha = CanvasGroup::Apply(parent, o).alpha;
  if (alpha > 0.f) {
    // Without a rectangle an element is a point at its transform (screen pixels here).
    UIRect* rect = o.GetComponent<UIRect>();
    const Vec3 at = o.GetTransform().Position();
    const Rect screen =
        rect && rect->Enabled() ? rect->ScreenRect() : Rect{{at.x, at.y}, {0.f, 0.f}};
    if (const Image* image = o.GetComponent<Image>(); image && image->Enabled())
      AddImage(*image, screen, alpha);
    if (const Label* label = o.GetComponent<Label>(); label && label->Enabled()) {
      const UiLabel placed = uiLabel < uiLabels_.size() ? uiLabels_[uiLabel] : UiLabel{};
      // Advanced for hidden labels too, to stay in step with uiLabels_. The counter is a reference
      // because it runs on through the whole tree and from one canvas to the next.
      ++uiLabel;
      if (placed.shown) {
        Vec4 color = label->color;
        color.w *= alpha;
        const float size = label->fontSize * std::abs(o.GetTransform().LossyScale().y);
        const Vec4 outline = OutlineOf(*label);
        const Rect drawn = AddText(font, FontFace::Bold, label->text, size, screen,
                                   TextAnchor::MiddleCenter, color, outline, placed.shift);
        if (drawn.size.x > 0.f) labelBoxes_.push_back({drawn, color, outline, label, false});
      }
    }
  }
  // A group at zero alpha hides its whole branch, unless a child group ignores its parents.
  for (const auto& child : o.Children()) AddCanvasTree(*child, alpha, font, uiLabel);
}

void UiBatch::CollectWorld(World& world, const ViewParams& view, Vec2 viewport,
                           const FontAtlas& font) {
  worldItems_.clear();
  blocks_.clear();
  // Projects one element, drops it if it is too near or fully faded, and ties it to the block that
  // the layout will move or hide.
  const auto place = [&](const Object& o, const Image* image, const Label* label) {
    const Canvas* canvas = o.GetComponentInParent<Canvas>();
    if (canvas && canvas->Enabled() && canvas->IsScreenSpace()) return;  // drawn with its canvas
    Vec3 p = ProjectToPixels(view, o.GetTransform().Position(), viewport);
    const bool inPanel = canvas && canvas->Enabled();
    if (inPanel) {
      // A world-space canvas faces the camera as a whole, whichever way its object turns: its
      // elements keep their canvas layout on the screen, at the canvas's distance.
      const Transform& t = canvas->GetObject().GetTransform();
      const Vec3 c = ProjectToPixels(view, t.Position(), viewport);
      // The inverse transform takes out the canvas's rotation along with its scale, and the scale
      // is then put back. An element 50 units to the right on a canvas scaled by 0.01, at 80
      // pixels to the world unit, lands 40 pixels right of the canvas's centre.
      const Vec3 local = t.InverseTransformPoint(o.GetTransform().Position());
      const Vec3 s = glm::abs(t.LossyScale());
      const float ppu = PixelsPerWorldUnit(view, c.z, viewport.y);
      p = {c.x + local.x * s.x * ppu, c.y + local.y * s.y * ppu, c.z};
    }
    if (p.z < kWorldNear) return;
    const float alpha = CanvasGroup::Resolve(o).alpha;
    if (alpha <= 0.f) return;
    const float scale = PixelsPerWorldUnit(view, p.z, viewport.y);
    // A loose image keeps -1: it takes no part in the layout and is drawn where it stands.
    int block = -1;
    if (inPanel) {
      // A world-space canvas moves and gives way as one piece: its referenceResolution, centred on
      // it.
      const Object& owner = canvas->GetObject();
      // The first element met on a panel makes its block and the others find it here, so they all
      // share one shift.
      for (size_t i = 0; i < blocks_.size() && block < 0; ++i)
        if (blocks_[i].owner == &owner) block = static_cast<int>(i);
      if (block < 0) {
        const Vec3 c = ProjectToPixels(view, owner.GetTransform().Position(), viewport);
        const Vec3 s = glm::abs(owner.GetTransform().LossyScale());
        const Vec2 px = canvas->ReferenceResolution() * Vec2(s.x, s.y) *
                        PixelsPerWorldUnit(view, c.z, viewport.y);
        block = static_cast<int>(blocks_.size());
        blocks_.push_back({&owner, Rect{Vec2(c.x, c.y) - px * 0.5f, px}, c.z});
      }
    } else if (label) {
      // Must give the size that Build passes to AddText, or the box laid out would not be the box
      // drawn.
      const float size = label->fontSize * std::abs(o.GetTransform().LossyScale().y) * scale;
      block = static_cast<int>(blocks_.size());
      blocks_.push_back({&o,
                         MeasureText(font, FontFace::Bold, label->text, size,
                                     Rect{{p.x, p.y}, {0.f, 0.f}}, TextAnchor::MiddleCenter),
                         p.z});
    }
    worldItems_.push_back(
        {p.z, image, label, {p.x, p.y}, scale, alpha, static_cast<int>(worldItems_.size()), block});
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
    // Farthest first, so nearer elements paint over it. Elements of one panel share its depth, and
    // there the gathering order decides: images were placed before labels and stay beneath them.
    return a.depth != b.depth ? a.depth > b.depth : a.order < b.order;
  });
}

// Looks for a free spot for a block against the boxes already in placed_, first upwards, then
// downwards. The shift is written only on success.
bool UiBatch::Fit(const Rect& rect, Vec2 viewport, Vec2& shift) const {
  if (rect.size.x > viewport.x || rect.size.y > viewport.y) return false;
  // A label whose object is off the screen is not drawn: slid in, it would name nothing in view.
  const Vec2 anchor = rect.Center();
  if (anchor.x < 0.f || anchor.y < 0.f || anchor.x > viewport.x || anchor.y > viewport.y)
    return false;
  // Inside the screen first: a label at the edge slides in rather than being cut.
  const Vec2 inside{std::max(0.f, -rect.min.x) - std::max(0.f, rect.Max().x - viewport.x),
                    std::max(0.f, -rect.min.y) - std::max(0.f, rect.Max().y - viewport.y)};
  for (const float direction : {1.f, -1.f}) {
    Vec2 at = inside;
    // Step 0 tests the slid-in position itself, then up to kMovesTried moved ones follow. Leaving
    // the screen at the top or bottom ends the direction.
    for (int step = 0; step <= kMovesTried; ++step) {
      const Rect r = Moved(rect, at);
      if (r.min.y < 0.f || r.Max().y > viewport.y) break;
      const Rect* blocker = nullptr;
      for (const Rect& p : placed_)
        if (Overlap(r, p)) {
          blocker = &p;
          break;
        }
      if (!blocker) {
        shift = at;
        return true;
      }
      // Jumps just past the blocker. With a blocker from 100 to 120 and a label from 110 to 130,
      // going up adds 120 + 2 - 110 = 12, for 122 to 142; going down adds 100 - 2 - 130 = -32, for
      // 78 to 98.
      at.y +=
          direction > 0.f ? blocker->Max().y + kGap - r.min.y : blocker->min.y - kGap - r.Max().y;
    }
  }
  return false;
}

// Interface labels are settled first and fill placed_, so world labels have to make way for them.
// The measured rectangles stay as they were; only shift and shown change.
void UiBatch::LayOutLabels(Vec2 viewport) {
  placed_.clear();
  // The interface: slid inside the screen; a label drawn over an earlier one hides that one.
  for (UiLabel& u : uiLabels_) {
    if (!u.shown || u.rect.size.x <= 0.f) continue;
    const Rect& r = u.rect;
    if (r.size.x > viewport.x || r.size.y > viewport.y || r.Max().x <= 0.f ||
        r.min.x >= viewport.x || r.Max().y <= 0.f || r.min.y >= viewport.y) {
      u.shown = false;  // off the screen (a panel slid away) or larger than it
      continue;
    }
    // At most one side sticks out on each axis, since larger labels were dropped above. A left
    // edge at -5 gives a shift of 5.
    u.shift = {std::max(0.f, -r.min.x) - std::max(0.f, r.Max().x - viewport.x),
               std::max(0.f, -r.min.y) - std::max(0.f, r.Max().y - viewport.y)};
  }
  // Compares each label with those drawn after it, at their shifted places. A label hidden this
  // way stays hidden even if the one covering it is itself hidden later.
  for (size_t i = 0; i < uiLabels_.size(); ++i) {
    UiLabel& a = uiLabels_[i];
    if (!a.shown || a.rect.size.x <= 0.f) continue;
    for (size_t j = i + 1; j < uiLabels_.size() && a.shown; ++j) {
      const UiLabel& b = uiLabels_[j];
      if (b.shown && b.rect.size.x > 0.f && Overlap(Moved(a.rect, a.shift), Moved(b.rect, b.shift)))
        a.shown = false;
    }
    // Counts labels lost to overlap; those dropped above for lying off the screen are not
    // included.
    if (!a.shown) ++hidden_;
  }
  for (const UiLabel& u : uiLabels_)
    if (u.shown && u.rect.size.x > 0.f) placed_.push_back(Moved(u.rect, u.shift));

  // The world, nearest first.
  blockOrder_.clear();
  // Sorts indices rather than the blocks, because world items refer to blocks by their position in
  // blocks_.
  for (size_t i = 0; i < blocks_.size(); ++i) blockOrder_.push_back(i);
  std::sort(blockOrder_.begin(), blockOrder_.end(), [&](size_t a, size_t b) {
    return blocks_[a].depth != blocks_[b].depth ? blocks_[a].depth < blocks_[b].depth : a < b;
  });
  for (const size_t i : blockOrder_) {
    Block& b = blocks_[i];
    // Nothing to draw; or a world panel larger than the screen, which is left where it is.
    if (b.rect.size.x <= 0.f || b.rect.size.x > viewport.x || b.rect.size.y > viewport.y) continue;
    // Nearer blocks choose first, and each one placed becomes an obstacle for those farther away.
    b.shown = Fit(b.rect, viewport, b.shift);
    if (b.shown)
      placed_.push_back(Moved(b.rect, b.shift));
    else
      ++hidden_;
  }
}

// The steps depend on their order: sprites before any image is drawn, canvases sorted before they
// are walked, and both measuring passes before LayOutLabels.
void UiBatch::Build(World& world, const ViewParams& view, const FontAtlas& font, Vec2 viewport) {
  Clear();
  labelBoxes_.clear();
  hidden_ = 0;
  sprites_.clear();
  world.Assets().FindAll<Sprite>(sprites_);

  found_.clear();
  world.FindObjectsOfType<Canvas>(found_);
  canvases_.clear();
  for (Canvas* c : found_)
    if (c->Enabled() && c->IsScreenSpace())
      canvases_.emplace_back(static_cast<int>(canvases_.size()), c);
  std::sort(canvases_.begin(), canvases_.end(), [](const auto& a, const auto& b) {
    // Lower orders are drawn first and so lie underneath; equal ones keep the order in which they
    // were found.
    return a.second->sortingOrder != b.second->sortingOrder
               ? a.second->sortingOrder < b.second->sortingOrder
               : a.first < b.first;
  });
  // Nested canvases are drawn by their own entry.
  const auto nested = [](const Canvas& c) {
    const Object* parent = c.GetObject().Parent();
    return parent && parent->GetComponentInParent<Canvas>();
  };

  // Where every label falls, then the layout, then the drawing.
  uiLabels_.clear();
  // The final loop must walk the same canvases in the same order, since uiLabels_ is matched by
  // position.
  for (const auto& [order, c] : canvases_)
    if (!nested(*c)) MeasureCanvasTree(c->GetObject(), 1.f, font);
  CollectWorld(world, view, viewport, font);
  LayOutLabels(viewport);

  // World elements: sizes are world units times the object's scale (see the guide); a label's
  // font size is its line height.
  for (const WorldItem& w : worldItems_) {
    const Vec2 shift = w.block >= 0 ? blocks_[w.block].shift : Vec2(0.f);
    // A panel that found no room loses its images as well as its labels.
    if (w.block >= 0 && !blocks_[w.block].shown) continue;
    const Object& o = w.image ? w.image->GetObject() : w.label->GetObject();
    const Vec3 scale = glm::abs(o.GetTransform().LossyScale());
    if (w.image) {
      // Under a world-space canvas the canvas's scale turns canvas units into world units;
      // a loose rectangle counts 100 units to the world unit.
      UIRect* r = o.GetComponent<UIRect>();
      // An image without a rectangle is one world unit wide. A loose rectangle of 200 units is 2
      // world units; under a canvas scaled by 0.01 the same 200 also come to 2, through the scale.
      // At 80 pixels to the unit both are 160 pixels.
      const Vec2 size = !r                                 ? Vec2(1.f)
                        : o.GetComponentInParent<Canvas>() ? r->Size()
                                                           : r->Size() * 0.01f;
      const Vec2 units = size * Vec2(scale.x, scale.y);
      const Vec2 px = units * w.scale;
      AddImage(*w.image, Rect{w.pixel - px * 0.5f + shift, px}, w.alpha);
    } else {
      Vec4 color = w.label->color;
      color.w *= w.alpha;
      const Vec4 outline = OutlineOf(*w.label);
      const Rect drawn =
          AddText(font, FontFace::Bold, w.label->text, w.label->fontSize * scale.y * w.scale,
                  Rect{w.pixel, {0.f, 0.f}}, TextAnchor::MiddleCenter, color, outline, shift);
      if (drawn.size.x > 0.f) labelBoxes_.push_back({drawn, color, outline, w.label, true});
    }
  }

  // The interface comes after the world in the vertex list, so it paints over it.
  size_t uiLabel = 0;
  for (const auto& [order, c] : canvases_)
    if (!nested(*c)) AddCanvasTree(c->GetObject(), 1.f, font, uiLabel);
}

}  // namespace engine

/*
 * Turns anchors, pivot and position into a local transform, and turns outside moves of that
 * transform back into a position. Methods such as Size and AnchoredPosition first run SyncChain,
 * which climbs through parent rectangles until it meets a canvas or a parent with neither, then
 * syncs downwards through SyncUnder. Code that walks the tree from the top calls SyncUnder itself
 * with the parent's rectangle. The methods named Synced use the last result as it stands, so a
 * sync has to come before them.
 */
#include "engine/ui/UIRect.h"

#include <algorithm>
#include <limits>

#include "engine/Object.h"
#include "engine/ui/Canvas.h"

namespace engine {

void UIRect::Awake() {
  synced_ = false;  // anchoredPosition places the element
  (void)SyncChain();
}

// The pivot also picks the point between the anchors: in a parent 200 wide starting at 0, anchors
// 0 and 1 with pivot 0.25 give 50.
Vec2 UIRect::ReferencePoint(const Rect& parent) const {
  const Vec2 lo = parent.min + anchorMin * parent.size;
  const Vec2 hi = parent.min + anchorMax * parent.size;
  return lo + (hi - lo) * pivot;
}

void UIRect::PlaceTransform() {
  Transform& t = GetTransform();
  Vec3 local = t.LocalPosition();
  const Vec2 p = ReferencePoint(parentRect_) + anchoredPosition;
  local.x = p.x;
  local.y = p.y;
  t.SetLocalPosition(local);
  // Remembered so that the next SyncUnder does not take this write for a move from outside.
  lastLocal_ = p;
}

Rect UIRect::SyncUnder(const Rect& parent) {
  parentRect_ = parent;
  // Anchors at 0.25 and 0.75 in a parent 400 wide span 200; a sizeDelta of -20 makes the element
  // 180.
  size_ = (anchorMax - anchorMin) * parent.size + sizeDelta;
  const Vec3 local = GetTransform().LocalPosition();
  if (synced_ && (local.x != lastLocal_.x || local.y != lastLocal_.y)) {
    // Moved through its transform since the last read: the transform wins.
    lastLocal_ = Vec2(local.x, local.y);
    Write(anchoredPosition, lastLocal_ - ReferencePoint(parent));
  } else {
    PlaceTransform();
  }
  synced_ = true;
  // The local origin is the pivot, so with pivot 0.5 a width of 180 runs from -90 to 90.
  return Rect{-pivot * size_, size_};
}

Rect UIRect::SyncChain() {
  if (Canvas* own = GetObject().GetComponent<Canvas>()) {  // the canvas gives this object its
    own->Place();                                          // rectangle
    return own->LocalRect();
  }
  return SyncBelowParent();
}

Rect UIRect::SyncBelowParent() {
  Rect parent;
  if (Object* p = GetObject().Parent()) {
    // One look at the parent's components: its canvas, if any, comes before its rectangle.
    Canvas* canvas = nullptr;
    UIRect* rect = nullptr;
    for (const auto& c : p->Components()) {
      if (!canvas) canvas = ComponentCast<Canvas>(c.get());
      if (!rect) rect = ComponentCast<UIRect>(c.get());
      if (canvas) break;
    }
    if (canvas) {
      canvas->Place();
      parent = canvas->LocalRect();
    } else if (rect) {
      parent = rect->SyncBelowParent();  // it has no canvas of its own
    }
  }
  return SyncUnder(parent);
}

Vec2 UIRect::AnchoredPosition() {
  (void)SyncChain();
  return anchoredPosition;
}

void UIRect::SetAnchoredPosition(Vec2 position) {
  (void)SyncChain();
  Write(anchoredPosition, position);
  PlaceTransform();
}

Vec2 UIRect::Size() {
  (void)SyncChain();
  return size_;
}

void UIRect::SetSize(Vec2 size) {
  (void)SyncChain();
  // The reverse of the sum in SyncUnder, which is why parentRect_ must be fresh. The transform
  // needs no update, as the pivot's place does not depend on the size.
  Write(sizeDelta, size - (anchorMax - anchorMin) * parentRect_.size);
  size_ = size;
}

Rect UIRect::LocalRect() { return SyncChain(); }

Rect UIRect::ScreenRect() {
  const Rect local = SyncChain();
  const Transform& t = GetTransform();
  const Vec2 corners[4] = {
      local.min, {local.Max().x, local.min.y}, local.Max(), {local.min.x, local.Max().y}};
  // Starts inside out so that the first corner sets both bounds; under rotation, any corner may be
  // the outermost.
  Vec2 lo(std::numeric_limits<float>::max()), hi(-std::numeric_limits<float>::max());
  for (const Vec2& c : corners) {
    const Vec3 w = t.TransformPoint(Vec3(c, 0.f));
    lo = glm::min(lo, Vec2(w.x, w.y));
    hi = glm::max(hi, Vec2(w.x, w.y));
  }
  return Rect{lo, hi - lo};
}

Vec2 UIRect::ScreenPosition() {
  (void)SyncChain();
  const Vec3 p = GetTransform().Position();
  return {p.x, p.y};
}

void UIRect::SetScreenPosition(Vec2 screen) {
  (void)SyncChain();
  Transform& t = GetTransform();
  // Keeps the depth. The sync before it set lastLocal_, so the one after sees the move and lets
  // the transform win.
  t.SetPosition(Vec3(screen, t.Position().z));
  (void)SyncChain();  // anchoredPosition follows
}

bool UIRect::ScreenToLocalPoint(Vec2 screen, Vec2& local) {
  (void)SyncChain();
  return LocalPointSynced(screen, local);
}

bool UIRect::LocalPointSynced(Vec2 screen, Vec2& local) const {
  const Transform& t = GetTransform();
  const Vec3 scale = t.LossyScale();
  // A flattened element cannot be mapped back to local points, so it contains none.
  if (scale.x == 0.f || scale.y == 0.f) return false;
  const Vec3 l = t.InverseTransformPoint(Vec3(screen, t.Position().z));
  local = {l.x, l.y};
  return true;
}

bool UIRect::ContainsScreenPoint(Vec2 screen) {
  (void)SyncChain();
  return ContainsSynced(screen);
}

bool UIRect::ContainsSynced(Vec2 screen) const {
  Vec2 local;
  return LocalPointSynced(screen, local) && Rect{-pivot * size_, size_}.Contains(local);
}

Canvas* UIRect::GetCanvas() const { return GetObject().GetComponentInParent<Canvas>(true); }

}  // namespace engine

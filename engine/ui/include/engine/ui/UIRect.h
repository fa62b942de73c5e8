#pragma once
#include <cstring>

#include "engine/Component.h"
#include "engine/Math.h"
#include "engine/ui/Rect.h"

namespace engine {

class Canvas;

// The rectangle of an interface element, placed against its parent's rectangle (the parent's
// UIRect, or the canvas; a parent with neither counts as an empty rectangle at its origin).
// Units are canvas units (reference pixels); positions are relative to the parent's pivot.
//
//   anchors   fractions of the parent's rectangle: min = max pins a point, otherwise the
//             element stretches with the parent by (anchorMax − anchorMin) × parent size
//   pivot     the element's own origin, as a fraction of its rectangle
//   size      (anchorMax − anchorMin) × parent size + sizeDelta
//   anchoredPosition  the pivot's offset from the anchors' reference point (the anchor
//             rectangle's point at the pivot's fractions)
//
// One rule ties this to the transform: the object's transform holds the pivot's place (its
// local position is relative to the parent's pivot), and anchoredPosition is kept in step with
// it. Each time the rectangle is read, a transform that has moved since the last read wins and
// anchoredPosition follows it; otherwise anchoredPosition and the anchors place the transform
// (so a resized screen re-anchors everything). At Awake anchoredPosition places the element.
// Under a screen-space canvas world positions are screen pixels, so moving the transform's
// world position (or SetScreenPosition) puts the pivot on that screen point, and transform
// tweens move elements as expected. The transform's z, rotation and scale are left alone;
// scale and rotation shape the element's screen rectangle.
//
// Every field is written through a setter, which tells the object's subtree of a change (see
// Object::TreeStamp), so that a canvas knows when to lay out again.
class UIRect : public Component {
 public:
  [[nodiscard]] Vec2 AnchorMin() const { return anchorMin; }
  void SetAnchorMin(Vec2 v) { Write(anchorMin, v); }
  [[nodiscard]] Vec2 AnchorMax() const { return anchorMax; }
  void SetAnchorMax(Vec2 v) { Write(anchorMax, v); }
  // Both anchors at one point.
  void SetAnchors(Vec2 v) {
    Write(anchorMin, v);
    Write(anchorMax, v);
  }
  [[nodiscard]] Vec2 Pivot() const { return pivot; }
  void SetPivot(Vec2 v) { Write(pivot, v); }
  [[nodiscard]] Vec2 SizeDelta() const { return sizeDelta; }
  void SetSizeDelta(Vec2 v) { Write(sizeDelta, v); }
  // anchoredPosition as last written or synced, without bringing it up to date first (what
  // data reads and writes; AnchoredPosition and SetAnchoredPosition go through the transform).
  [[nodiscard]] Vec2 StoredAnchoredPosition() const { return anchoredPosition; }
  void SetStoredAnchoredPosition(Vec2 v) { Write(anchoredPosition, v); }

  void Awake() override;

  [[nodiscard]] Vec2 AnchoredPosition();
  void SetAnchoredPosition(Vec2 position);
  [[nodiscard]] Vec2 Size();  // canvas units
  // Sets sizeDelta so that the size becomes `size`.
  void SetSize(Vec2 size);
  // The rectangle in the element's own local units (its pivot at the origin).
  [[nodiscard]] Rect LocalRect();

  // Screen-space canvases only. The bounds of the element's four corners, screen pixels.
  [[nodiscard]] Rect ScreenRect();
  [[nodiscard]] Vec2 ScreenPosition();  // the pivot, screen pixels
  void SetScreenPosition(Vec2 screen);
  [[nodiscard]] bool ContainsScreenPoint(Vec2 screen);
  // The screen point in the element's local plane (local units); false when the element is
  // squashed flat by a zero scale.
  [[nodiscard]] bool ScreenToLocalPoint(Vec2 screen, Vec2& local);

  // The canvas it belongs to (nearest ancestor with one), or null.
  [[nodiscard]] Canvas* GetCanvas() const;

 private:
  friend class Canvas;
  friend class LayoutGroup;
  // Brings the element up to date against `parent` (the parent's local rectangle, already up to
  // date) and returns its own local rectangle.
  Rect SyncUnder(const Rect& parent);
  // Brings the chain from the canvas down to this element up to date.
  Rect SyncChain();
  // The same, for an element whose object has no canvas.
  Rect SyncBelowParent();
  [[nodiscard]] Vec2 ReferencePoint(const Rect& parent) const;
  void PlaceTransform();  // the transform from anchoredPosition against parentRect_
  [[nodiscard]] bool LocalPointSynced(Vec2 screen, Vec2& local) const;
  [[nodiscard]] bool ContainsSynced(Vec2 screen) const;

  // Bit for bit, as a canvas compares them; an unchanged value is no change.
  template <class T>
  void Write(T& field, const T& value) {
    if (std::memcmp(&field, &value, sizeof(T)) == 0) return;
    field = value;
    NoteTreeChange();
  }

  Vec2 anchorMin{0.5f, 0.5f};
  Vec2 anchorMax{0.5f, 0.5f};
  Vec2 pivot{0.5f, 0.5f};
  Vec2 anchoredPosition{0.f, 0.f};  // canvas units
  Vec2 sizeDelta{100.f, 100.f};     // canvas units
  Rect parentRect_;                 // the parent's local rectangle at the last sync
  Vec2 size_{0.f};                  // at the last sync
  Vec2 lastLocal_{0.f};             // the transform's local x, y as the last sync left them
  bool synced_ = false;
};

}  // namespace engine

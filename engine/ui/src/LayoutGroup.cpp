/*
 * Measures and places the children of a row or column, one axis at a time: axis 0 is width, axis 1
 * height. ContentSizes combines what ChildSizes reports, and that leads back into ContentSizes for
 * a controlled child with a group of its own, so nested groups are measured from the inside out.
 * Arrange then writes to the direct children and leaves deeper groups to their own Arrange.
 * Measuring and placing both pick children through LaidOut, so they agree on who takes part.
 */
#include "engine/ui/LayoutGroup.h"

#include <algorithm>

#include "engine/Object.h"
#include "engine/ui/LayoutElement.h"
#include "engine/ui/UIRect.h"

namespace engine {

namespace {

// A disabled element counts as none: neither its sizes nor its IgnoreLayout has an effect.
const LayoutElement* ElementOf(const Object& o) {
  const auto* e = o.GetComponent<LayoutElement>();
  return e && e->Enabled() ? e : nullptr;
}

// The children a group lays out: active, with a rectangle, not ignoring layout.
UIRect* LaidOut(const Object& child) {
  if (!child.ActiveInHierarchy()) return nullptr;
  const LayoutElement* e = ElementOf(child);
  if (e && e->IgnoreLayout()) return nullptr;
  return child.GetComponent<UIRect>();
}

// Puts a child at `pos` from the group's left (axis 0) or top (axis 1) edge with `size`; its
// anchors on that axis move to that edge, so the size is its sizeDelta there.
void SetAlongAxis(UIRect& r, int axis, float pos, float size) {
  const float edge = axis == 0 ? 0.f : 1.f;
  Vec2 lo = r.AnchorMin(), hi = r.AnchorMax(), delta = r.SizeDelta();
  lo[axis] = hi[axis] = edge;
  delta[axis] = size;
  r.SetAnchorMin(lo);
  r.SetAnchorMax(hi);
  r.SetSizeDelta(delta);
  Vec2 p = r.AnchoredPosition();
  const float pivot = r.Pivot()[axis];
  // Vertical positions count down from the top edge, hence the minus signs. With pos 10, size 40
  // and pivot 0.25 the pivot lands at 20 from the left, or at -40 from the top.
  p[axis] = axis == 0 ? pos + size * pivot : -pos - size * (1.f - pivot);
  r.SetAnchoredPosition(p);
}

}  // namespace

// The first enabled group on the child gives its content's sizes, then the element replaces them
// one by one; a negative value keeps the figure already there. Content of 50 to 80 under an
// element with minimum 100 and no preferred size gives 100 for both.
LayoutGroup::Sizes LayoutGroup::ElementSizes(const Object& child, int axis) {
  Sizes s;
  for (const auto& c : child.Components())
    if (const auto* g = ComponentCast<LayoutGroup>(static_cast<const Component*>(c.get()));
        g && g->Enabled()) {
      s = g->ContentSizes(axis);
      break;
    }
  if (const LayoutElement* e = ElementOf(child)) {
    const float mn = axis == 0 ? e->MinWidth() : e->MinHeight();
    const float pf = axis == 0 ? e->PreferredWidth() : e->PreferredHeight();
    const float fl = axis == 0 ? e->FlexibleWidth() : e->FlexibleHeight();
    if (mn >= 0.f) s.min = mn;
    if (pf >= 0.f) s.preferred = pf;
    if (fl >= 0.f) s.flexible = fl;
  }
  s.preferred = std::max(s.preferred, s.min);
  return s;
}

LayoutGroup::Sizes LayoutGroup::ChildSizes(Object& child, UIRect& rect, int axis) const {
  const bool control = axis == 0 ? childControlWidth : childControlHeight;
  const bool expand = axis == 0 ? childForceExpandWidth : childForceExpandHeight;
  Sizes s;
  if (control) {
    s = ElementSizes(child, axis);
  } else {
    // A size the group may not set is taken as it is, with no room to shrink.
    const float now = rect.Size()[axis];
    s = {now, now, 0.f};
  }
  if (expand) s.flexible = std::max(s.flexible, 1.f);
  return s;
}

LayoutGroup::Sizes LayoutGroup::ContentSizes(int axis) const {
  const float padding = axis == 0 ? paddingLeft + paddingRight : paddingTop + paddingBottom;
  const bool along = (axis == 0) == (direction == LayoutDirection::Horizontal);
  Sizes total{padding, padding, 0.f};
  int count = 0;
  for (const auto& child : GetObject().Children()) {
    UIRect* r = LaidOut(*child);
    if (!r) continue;
    const Sizes s = ChildSizes(*child, *r, axis);
    if (along) {
      total.min += s.min + spacing;
      total.preferred += s.preferred + spacing;
      total.flexible += s.flexible;
      ++count;
    } else {
      total.min = std::max(total.min, s.min + padding);
      total.preferred = std::max(total.preferred, s.preferred + padding);
      total.flexible = std::max(total.flexible, s.flexible);
    }
  }
  // Each child added a gap, one more than there are between them; an empty group keeps its bare
  // padding. Padding 10, spacing 10 and children of 30 and 50 make 100.
  if (along && count > 0) {
    total.min -= spacing;
    total.preferred -= spacing;
  }
  total.preferred = std::max(total.preferred, total.min);
  return total;
}

void LayoutGroup::Arrange() {
  UIRect* self = GetObject().GetComponent<UIRect>();
  if (!self) return;
  const Vec2 size = self->Size();
  ArrangeAxis(0, size.x);
  ArrangeAxis(1, size.y);
}

// Across the line every child gets the inner room (when it may stretch) or its preferred size
// within it, aligned; along the line the children share the room: between their minimum and
// preferred sizes when it is short, preferred plus a flexible share of the rest when it is
// long, and aligned as a block when nobody is flexible.
void LayoutGroup::ArrangeAxis(int axis, float size) {
  const float padStart = axis == 0 ? paddingLeft : paddingTop;
  const float padding = axis == 0 ? paddingLeft + paddingRight : paddingTop + paddingBottom;
  const bool control = axis == 0 ? childControlWidth : childControlHeight;
  const float alignment = AlignmentFromTopLeft(childAlignment)[axis];
  const bool along = (axis == 0) == (direction == LayoutDirection::Horizontal);
  const float inner = size - padding;
  // With 200 inside, 80 required and 10 of padding before it, alignment 0 starts at 10, 0.5 at 70
  // and 1 at 130.
  const auto startOffset = [&](float required) {
    return padStart + (inner - required) * alignment;
  };

  if (!along) {
    for (const auto& child : GetObject().Children()) {
      UIRect* r = LaidOut(*child);
      if (!r) continue;
      const Sizes s = ChildSizes(*child, *r, axis);
      const float required =
          std::max(s.min, std::min(inner, s.flexible > 0.f ? inner : s.preferred));
      if (control) {
        SetAlongAxis(*r, axis, startOffset(required), required);
      } else {
        const float own = r->Size()[axis];
        SetAlongAxis(*r, axis, startOffset(required) + (required - own) * alignment, own);
      }
    }
    return;
  }

  // The totals include padding and gaps, so they are compared with the full size, not with inner.
  // At size 300, a preferred total of 200 and flexible weights 1 and 3, flexShare is 25 and the
  // children gain 25 and 75.
  const Sizes total = ContentSizes(axis);
  float pos = padStart;
  float flexShare = 0.f;
  if (size > total.preferred) {
    if (total.flexible == 0.f)
      pos = startOffset(total.preferred - padding);
    else
      flexShare = (size - total.preferred) / total.flexible;
  }
  float minToPreferred = 0.f;
  // Equal totals would divide by zero. At size 150 between totals of 100 and 200 the factor is
  // 0.5, so a child of 20 to 60 gets 40; with room to spare it clamps to 1 and the flexible share
  // comes on top.
  if (total.min != total.preferred)
    minToPreferred = std::clamp((size - total.min) / (total.preferred - total.min), 0.f, 1.f);
  for (const auto& child : GetObject().Children()) {
    UIRect* r = LaidOut(*child);
    if (!r) continue;
    const Sizes s = ChildSizes(*child, *r, axis);
    const float slot = s.min + (s.preferred - s.min) * minToPreferred + s.flexible * flexShare;
    if (control) {
      SetAlongAxis(*r, axis, pos, slot);
    } else {
      const float own = r->Size()[axis];
      SetAlongAxis(*r, axis, pos + (slot - own) * alignment, own);
    }
    // Steps by the slot even when the child kept its own size, so an uncontrolled child does not
    // shift the ones after it.
    pos += slot + spacing;
  }
}

}  // namespace engine

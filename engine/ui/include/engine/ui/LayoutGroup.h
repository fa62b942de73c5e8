#pragma once
#include <cstdint>
#include <cstring>

#include "engine/Component.h"
#include "engine/ui/TextAnchor.h"

namespace engine {

class UIRect;

enum class LayoutDirection : uint8_t { Horizontal, Vertical };

// Lines up the active children of its object's UIRect (those with a UIRect and without
// ignoreLayout) left to right or top to bottom, inside the padding, `spacing` apart. On an axis
// whose size it controls it sets each child's size from the child's minimum, preferred and
// flexible sizes (LayoutElement, or a nested group's content); otherwise it keeps the child's
// size and only places it. Force-expand gives every child a share of the spare room. Laid-out
// children get their anchors on that axis moved to the group's left or top edge. Canvas units.
//
// Groups are laid out at every canvas update (LateUpdate) and at once by LayoutRebuild.
//
// Written through setters, which tell the object's subtree of a change (see Object::TreeStamp).
class LayoutGroup : public Component {
 public:
  [[nodiscard]] LayoutDirection Direction() const { return direction; }
  void SetDirection(LayoutDirection v) { Write(direction, v); }
  [[nodiscard]] float PaddingLeft() const { return paddingLeft; }
  void SetPaddingLeft(float v) { Write(paddingLeft, v); }
  [[nodiscard]] float PaddingRight() const { return paddingRight; }
  void SetPaddingRight(float v) { Write(paddingRight, v); }
  [[nodiscard]] float PaddingTop() const { return paddingTop; }
  void SetPaddingTop(float v) { Write(paddingTop, v); }
  [[nodiscard]] float PaddingBottom() const { return paddingBottom; }
  void SetPaddingBottom(float v) { Write(paddingBottom, v); }
  [[nodiscard]] float Spacing() const { return spacing; }
  void SetSpacing(float v) { Write(spacing, v); }
  [[nodiscard]] TextAnchor ChildAlignment() const { return childAlignment; }
  void SetChildAlignment(TextAnchor v) { Write(childAlignment, v); }
  [[nodiscard]] bool ChildControlWidth() const { return childControlWidth; }
  void SetChildControlWidth(bool v) { Write(childControlWidth, v); }
  [[nodiscard]] bool ChildControlHeight() const { return childControlHeight; }
  void SetChildControlHeight(bool v) { Write(childControlHeight, v); }
  [[nodiscard]] bool ChildForceExpandWidth() const { return childForceExpandWidth; }
  void SetChildForceExpandWidth(bool v) { Write(childForceExpandWidth, v); }
  [[nodiscard]] bool ChildForceExpandHeight() const { return childForceExpandHeight; }
  void SetChildForceExpandHeight(bool v) { Write(childForceExpandHeight, v); }

  struct Sizes {
    float min = 0.f;
    float preferred = 0.f;
    float flexible = 0.f;
  };
  // What its content needs along axis 0 (width) or 1 (height), padding included.
  [[nodiscard]] Sizes ContentSizes(int axis) const;
  // Sizes and places the children (both axes) inside the object's UIRect as it is now.
  void Arrange();
  // The sizes a child offers to its parent's group along an axis.
  [[nodiscard]] static Sizes ElementSizes(const Object& child, int axis);

 private:
  // Bit for bit, as a canvas compares them; an unchanged value is no change.
  template <class T>
  void Write(T& field, const T& value) {
    if (std::memcmp(&field, &value, sizeof(T)) == 0) return;
    field = value;
    NoteTreeChange();
  }

  LayoutDirection direction = LayoutDirection::Vertical;
  float paddingLeft = 0.f;
  float paddingRight = 0.f;
  float paddingTop = 0.f;
  float paddingBottom = 0.f;
  float spacing = 0.f;
  TextAnchor childAlignment = TextAnchor::UpperLeft;
  bool childControlWidth = true;
  bool childControlHeight = true;
  bool childForceExpandWidth = true;
  bool childForceExpandHeight = true;

  [[nodiscard]] Sizes ChildSizes(Object& child, UIRect& rect, int axis) const;
  void ArrangeAxis(int axis, float size);
};

}  // namespace engine

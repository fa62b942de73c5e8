#pragma once
#include <cstring>

#include "engine/Component.h"

namespace engine {

// What a layout group should know about one child: sizes in canvas units, each -1 when unset
// (then the child's own layout group, if any, tells, else 0). With ignoreLayout the parent's
// group leaves the child where it is.
// Written through setters, which tell the object's subtree of a change (see Object::TreeStamp).
class LayoutElement : public Component {
 public:
  [[nodiscard]] bool IgnoreLayout() const { return ignoreLayout; }
  void SetIgnoreLayout(bool v) { Write(ignoreLayout, v); }
  [[nodiscard]] float MinWidth() const { return minWidth; }
  void SetMinWidth(float v) { Write(minWidth, v); }
  [[nodiscard]] float MinHeight() const { return minHeight; }
  void SetMinHeight(float v) { Write(minHeight, v); }
  [[nodiscard]] float PreferredWidth() const { return preferredWidth; }
  void SetPreferredWidth(float v) { Write(preferredWidth, v); }
  [[nodiscard]] float PreferredHeight() const { return preferredHeight; }
  void SetPreferredHeight(float v) { Write(preferredHeight, v); }
  [[nodiscard]] float FlexibleWidth() const { return flexibleWidth; }
  void SetFlexibleWidth(float v) { Write(flexibleWidth, v); }
  [[nodiscard]] float FlexibleHeight() const { return flexibleHeight; }
  void SetFlexibleHeight(float v) { Write(flexibleHeight, v); }

 private:
  // Bit for bit, as a canvas compares them; an unchanged value is no change.
  template <class T>
  void Write(T& field, const T& value) {
    if (std::memcmp(&field, &value, sizeof(T)) == 0) return;
    field = value;
    NoteTreeChange();
  }

  bool ignoreLayout = false;
  float minWidth = -1.f;
  float minHeight = -1.f;
  float preferredWidth = -1.f;
  float preferredHeight = -1.f;
  float flexibleWidth = -1.f;  // share of the spare room
  float flexibleHeight = -1.f;
};

}  // namespace engine

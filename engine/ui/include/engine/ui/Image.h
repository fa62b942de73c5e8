#pragma once
#include <cstdint>
#include <string>

#include "engine/Component.h"
#include "engine/Math.h"

namespace engine {

enum class ImageType : uint8_t { Simple, Filled };
enum class FillMethod : uint8_t { Horizontal, Vertical, Radial360 };

// A picture filling its object's UIRect; the front end draws it. As a raycast target it is what
// pointer hit tests find.
class Image : public Component {
 public:
  std::string sprite;  // sprite name; empty: a plain coloured rectangle
  Vec4 color{1.f, 1.f, 1.f, 1.f};
  ImageType type = ImageType::Simple;
  FillMethod fillMethod = FillMethod::Radial360;
  // Horizontal: 0 left, 1 right; Vertical: 0 bottom, 1 top; Radial360: 0 bottom, 1 right,
  // 2 top, 3 left.
  int fillOrigin = 0;
  bool fillClockwise = true;
  float fillAmount = 1.f;  // 0..1, the shown share of a filled image
  bool raycastTarget = true;

  [[nodiscard]] float FillAmount() const { return fillAmount; }
  // Clamped to 0..1 (not a number counts as 0).
  void SetFillAmount(float amount);
};

}  // namespace engine

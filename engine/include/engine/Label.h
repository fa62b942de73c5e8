#pragma once
#include <string>

#include "engine/Component.h"
#include "engine/Math.h"

namespace engine {

// A text label, on the interface or in the world; the front end draws it.
class Label : public Component {
 public:
  [[nodiscard]] const std::string& Text() const { return text; }
  void SetText(std::string t) { text = std::move(t); }

  std::string text;
  Vec4 color{1.f, 1.f, 1.f, 1.f};
  float fontSize = 32.f;  // canvas pixels
  // A ring drawn round the glyphs so that the text reads over whatever lies behind it. With
  // alpha 0 the renderer picks dark chocolate or white, whichever stands out more from the text.
  bool outline = true;
  Vec4 outlineColor{0.f, 0.f, 0.f, 0.f};
};

}  // namespace engine

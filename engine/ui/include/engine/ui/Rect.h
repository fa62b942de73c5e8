#pragma once
#include "engine/Math.h"

namespace engine {

// An axis-aligned rectangle: its lower-left corner and its size (both in the units of the
// space it is given in: screen pixels, canvas units or an element's local units).
struct Rect {
  Vec2 min{0.f};
  Vec2 size{0.f};

  [[nodiscard]] Vec2 Max() const { return min + size; }
  [[nodiscard]] Vec2 Center() const { return min + size * 0.5f; }
  // Edges included.
  [[nodiscard]] bool Contains(Vec2 p) const {
    return p.x >= min.x && p.y >= min.y && p.x <= min.x + size.x && p.y <= min.y + size.y;
  }
};

}  // namespace engine

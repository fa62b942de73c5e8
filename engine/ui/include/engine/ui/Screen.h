#pragma once
#include "engine/Math.h"
#include "engine/WorldSystem.h"

namespace engine {

class World;

// The size of the screen the world is shown on, in pixels (origin bottom-left). A headless run
// keeps the default portrait 540 × 960; a window sets its drawable size. Cameras take their
// aspect from it, screen-space canvases their size and scale.
class Screen : public WorldSystem {
 public:
  static constexpr float kDefaultWidth = 540.f;   // pixels
  static constexpr float kDefaultHeight = 960.f;  // pixels

  // The world's screen, added when it has none. Adding changes the world's system list: call
  // it at set-up, never from inside a system hook.
  static Screen& Install(World& world);
  // The world's screen, or a default-sized one when none was installed.
  [[nodiscard]] static const Screen& Get(const World& world);

  [[nodiscard]] Vec2 Size() const { return size_; }
  [[nodiscard]] float Width() const { return size_.x; }
  [[nodiscard]] float Height() const { return size_.y; }
  [[nodiscard]] float Aspect() const { return size_.x / size_.y; }
  // At least one pixel each way.
  void SetSize(Vec2 pixels);

 private:
  Vec2 size_{kDefaultWidth, kDefaultHeight};
};

}  // namespace engine

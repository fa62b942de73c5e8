#pragma once
#include <cstddef>
#include <vector>

#include "engine/Math.h"
#include "engine/WorldSystem.h"
#include "engine/input/PointerScript.h"

namespace engine {

class World;

// The primary pointer (the first finger, or the left mouse button) and the steering keys, as
// seen by one frame. Events come from a backend: queued by code or a script in game time (tests
// and headless runs), or pushed by the window's event loop. Pending events are applied at the
// start of each frame, in order, up to the frame's time.
class Input : public WorldSystem {
 public:
  explicit Input(World& world);

  // Went down / is held / went up this frame. A press and a release within one frame read as
  // down and up, and not held.
  [[nodiscard]] bool PointerDown() const { return down_; }
  [[nodiscard]] bool PointerHeld() const { return held_; }
  [[nodiscard]] bool PointerUp() const { return up_; }
  [[nodiscard]] Vec2 PointerPosition() const { return position_; }  // screen pixels

  // Arrow keys / WASD as two axes in -1..1 (x right, y up the screen); zero when none is held.
  [[nodiscard]] Vec2 KeyAxes() const { return keys_; }
  void SetKeyAxes(Vec2 axes) { keys_ = axes; }

  // Events to apply once game time reaches their time (kept in time order).
  void Queue(const PointerEvent& e);
  void QueueScript(const std::vector<PointerEvent>& events);
  // An event applied at the start of the next frame, whatever its time (window backends).
  void Push(PointerEvent::Kind kind, Vec2 position);
  [[nodiscard]] size_t PendingCount() const { return queue_.size() - next_; }

  void OnFrameBegin() override;

 private:
  void Apply(const PointerEvent& e);
  World& world_;  // the world that owns this system
  std::vector<PointerEvent> queue_;
  size_t next_ = 0;
  bool down_ = false, held_ = false, up_ = false;
  Vec2 position_{0.f};
  Vec2 keys_{0.f};
};

}  // namespace engine

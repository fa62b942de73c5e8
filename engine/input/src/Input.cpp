#include "engine/input/Input.h"

#include <algorithm>

#include "engine/World.h"
#include "engine/ui/Canvas.h"

namespace engine {

Input::Input(World& world) : world_(world) { queue_.reserve(256); }

void Input::Queue(const PointerEvent& e) {
  // Keep the queue in time order; equal times keep their order of arrival.
  auto it = std::upper_bound(
      queue_.begin() + static_cast<std::ptrdiff_t>(next_), queue_.end(), e,
      [](const PointerEvent& a, const PointerEvent& b) { return a.time < b.time; });
  queue_.insert(it, e);
}

void Input::QueueScript(const std::vector<PointerEvent>& events) {
  for (const PointerEvent& e : events) Queue(e);
}

void Input::Push(PointerEvent::Kind kind, Vec2 position) {
  Queue(PointerEvent{-1.0, kind, position});  // due at once
}

void Input::Apply(const PointerEvent& e) {
  position_ = e.position;
  switch (e.kind) {
    case PointerEvent::Kind::Down:
      if (!held_) down_ = true;
      held_ = true;
      break;
    case PointerEvent::Kind::Up:
      if (held_) up_ = true;
      held_ = false;
      break;
    case PointerEvent::Kind::Move:
      break;
  }
}

void Input::OnFrameBegin() {
  down_ = up_ = false;
  const double now = world_.GetTime().time + 1e-9;
  while (next_ < queue_.size() && queue_[next_].time <= now) Apply(queue_[next_++]);
  // Interface buttons see the press and the release before any component does.
  if (down_) Canvas::PointerDown(world_, position_);
  if (up_) Canvas::PointerUp(world_, position_);
  if (next_ == queue_.size()) {
    queue_.clear();  // keeps its capacity
    next_ = 0;
  }
}

}  // namespace engine

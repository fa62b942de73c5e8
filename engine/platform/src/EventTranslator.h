#pragma once
// Private to the platform module (and its tests): the one place that reads SDL events.
#include <SDL.h>

#include <array>
#include <cstddef>
#include <cstdint>

#include "engine/platform/WindowAction.h"

namespace engine {

// Turns SDL events into WindowActions, keeping what it needs between events: which pointer is
// the primary one, the steering keys held, whether the application is in front.
class EventTranslator {
 public:
  static constexpr size_t kMaxActions = 3;  // per event
  struct Actions {
    std::array<WindowAction, kMaxActions> items{};
    size_t count = 0;
    void Add(const WindowAction& a) { items[count++] = a; }
  };

  // The window's size in points (mouse coordinates) and its drawable in pixels.
  void SetSizes(Vec2 windowPoints, Vec2 drawablePixels);
  [[nodiscard]] Actions Translate(const SDL_Event& e);

  [[nodiscard]] bool PointerHeld() const { return owner_ != Owner::None; }
  [[nodiscard]] bool Paused() const { return paused_; }

 private:
  enum class Owner { None, Mouse, Finger };
  [[nodiscard]] Vec2 FromMouse(int x, int y) const;
  [[nodiscard]] Vec2 FromFinger(float x, float y) const;
  void Key(SDL_Scancode code, bool down, Actions& out);
  void Command(SDL_Keycode key, Actions& out);
  void UpdateFront(Actions& out);

  Vec2 points_{540.f, 960.f};
  Vec2 pixels_{540.f, 960.f};
  Owner owner_ = Owner::None;
  SDL_TouchID touch_ = 0;
  SDL_FingerID finger_ = 0;
  Vec2 last_{0.f};     // pixels, the primary pointer's last position
  uint32_t keys_ = 0;  // bits: right, left, up, down
  Vec2 axes_{0.f};
  bool focused_ = true, minimized_ = false, background_ = false;
  bool paused_ = false;
};

}  // namespace engine

#include "EventTranslator.h"

namespace engine {

namespace {

enum KeyBit : uint32_t { kRight = 1, kLeft = 2, kUp = 4, kDown = 8 };

uint32_t SteeringBit(SDL_Scancode code) {
  // Scancodes: the keys' places, so WASD stays under the left hand on any layout.
  switch (code) {
    case SDL_SCANCODE_RIGHT:
    case SDL_SCANCODE_D:
      return kRight;
    case SDL_SCANCODE_LEFT:
    case SDL_SCANCODE_A:
      return kLeft;
    case SDL_SCANCODE_UP:
    case SDL_SCANCODE_W:
      return kUp;
    case SDL_SCANCODE_DOWN:
    case SDL_SCANCODE_S:
      return kDown;
    default:
      return 0;
  }
}

WindowAction Act(WindowAction::Kind kind, Vec2 position = Vec2(0.f)) {
  WindowAction a;
  a.kind = kind;
  a.position = position;
  return a;
}

}  // namespace

void EventTranslator::SetSizes(Vec2 windowPoints, Vec2 drawablePixels) {
  points_ = glm::max(windowPoints, Vec2(1.f));
  pixels_ = glm::max(drawablePixels, Vec2(1.f));
}

// Mouse coordinates are window points from the top-left; the canvas counts pixels of the
// drawable from the bottom-left.
Vec2 EventTranslator::FromMouse(int x, int y) const {
  const Vec2 scale = pixels_ / points_;
  return {static_cast<float>(x) * scale.x, pixels_.y - static_cast<float>(y) * scale.y};
}

// Finger coordinates are 0..1 across the window, from the top-left.
Vec2 EventTranslator::FromFinger(float x, float y) const {
  return {x * pixels_.x, (1.f - y) * pixels_.y};
}

EventTranslator::Actions EventTranslator::Translate(const SDL_Event& e) {
  using K = WindowAction::Kind;
  Actions out;
  switch (e.type) {
    case SDL_QUIT:
    case SDL_APP_TERMINATING:
      out.Add(Act(K::Quit));
      break;

    // The mouse: the left button only; events SDL makes from a finger are dropped, the
    // finger itself is heard.
    case SDL_MOUSEBUTTONDOWN:
      if (e.button.which == SDL_TOUCH_MOUSEID || e.button.button != SDL_BUTTON_LEFT) break;
      if (owner_ != Owner::None) break;
      owner_ = Owner::Mouse;
      last_ = FromMouse(e.button.x, e.button.y);
      out.Add(Act(K::PointerDown, last_));
      break;
    case SDL_MOUSEMOTION:
      if (e.motion.which == SDL_TOUCH_MOUSEID || owner_ != Owner::Mouse) break;
      last_ = FromMouse(e.motion.x, e.motion.y);
      out.Add(Act(K::PointerMove, last_));
      break;
    case SDL_MOUSEBUTTONUP:
      if (e.button.which == SDL_TOUCH_MOUSEID || e.button.button != SDL_BUTTON_LEFT) break;
      if (owner_ != Owner::Mouse) break;
      owner_ = Owner::None;
      last_ = FromMouse(e.button.x, e.button.y);
      out.Add(Act(K::PointerUp, last_));
      break;

    // Fingers: the first one down is the pointer until it lifts; the others are ignored.
    case SDL_FINGERDOWN:
      if (e.tfinger.touchId == SDL_MOUSE_TOUCHID || owner_ != Owner::None) break;
      owner_ = Owner::Finger;
      touch_ = e.tfinger.touchId;
      finger_ = e.tfinger.fingerId;
      last_ = FromFinger(e.tfinger.x, e.tfinger.y);
      out.Add(Act(K::PointerDown, last_));
      break;
    case SDL_FINGERMOTION:
    case SDL_FINGERUP:
      if (owner_ != Owner::Finger || e.tfinger.touchId != touch_ || e.tfinger.fingerId != finger_)
        break;
      last_ = FromFinger(e.tfinger.x, e.tfinger.y);
      if (e.type == SDL_FINGERUP) owner_ = Owner::None;
      out.Add(Act(e.type == SDL_FINGERUP ? K::PointerUp : K::PointerMove, last_));
      break;

    case SDL_KEYDOWN:
    case SDL_KEYUP:
      Key(e.key.keysym.scancode, e.type == SDL_KEYDOWN, out);
      if (e.type == SDL_KEYDOWN && !e.key.repeat) Command(e.key.keysym.sym, out);
      break;

    case SDL_WINDOWEVENT:
      switch (e.window.event) {
        case SDL_WINDOWEVENT_CLOSE:
          out.Add(Act(K::Quit));
          break;
        case SDL_WINDOWEVENT_SIZE_CHANGED:
          out.Add(Act(K::Resized));
          break;
        case SDL_WINDOWEVENT_FOCUS_LOST:
          focused_ = false;
          UpdateFront(out);
          break;
        case SDL_WINDOWEVENT_FOCUS_GAINED:
          focused_ = true;
          UpdateFront(out);
          break;
        case SDL_WINDOWEVENT_MINIMIZED:
        case SDL_WINDOWEVENT_HIDDEN:
          minimized_ = true;
          UpdateFront(out);
          break;
        case SDL_WINDOWEVENT_RESTORED:
        case SDL_WINDOWEVENT_MAXIMIZED:
        case SDL_WINDOWEVENT_SHOWN:
          minimized_ = false;
          UpdateFront(out);
          break;
        default:
          break;
      }
      break;
    // Phones: the system sends the application away and back.
    case SDL_APP_WILLENTERBACKGROUND:
      background_ = true;
      UpdateFront(out);
      break;
    case SDL_APP_DIDENTERFOREGROUND:
      background_ = false;
      UpdateFront(out);
      break;
    default:
      break;
  }
  return out;
}

void EventTranslator::Key(SDL_Scancode code, bool down, Actions& out) {
  const uint32_t bit = SteeringBit(code);
  if (!bit) return;
  keys_ = down ? (keys_ | bit) : (keys_ & ~bit);
  const Vec2 axes{
      static_cast<float>((keys_ & kRight) != 0) - static_cast<float>((keys_ & kLeft) != 0),
      static_cast<float>((keys_ & kUp) != 0) - static_cast<float>((keys_ & kDown) != 0)};
  if (axes == axes_) return;
  axes_ = axes;
  WindowAction a = Act(WindowAction::Kind::KeyAxes);
  a.axes = axes;
  out.Add(a);
}

void EventTranslator::Command(SDL_Keycode key, Actions& out) {
  using K = WindowAction::Kind;
  switch (key) {
    case SDLK_ESCAPE:
      out.Add(Act(K::Quit));
      break;
    case SDLK_F3:
      out.Add(Act(K::ToggleOverlay));
      break;
    case SDLK_F11:
      out.Add(Act(K::ToggleFullscreen));
      break;
    case SDLK_m:
      out.Add(Act(K::ToggleMute));
      break;
    case SDLK_MINUS:
    case SDLK_KP_MINUS:
      out.Add(Act(K::VolumeDown));
      break;
    case SDLK_EQUALS:
    case SDLK_PLUS:
    case SDLK_KP_PLUS:
      out.Add(Act(K::VolumeUp));
      break;
    default:
      break;
  }
}

// In front means focused, not minimised and not in the background. Going away lets go of the
// pointer and the keys first: their releases would land in another window.
void EventTranslator::UpdateFront(Actions& out) {
  const bool paused = !focused_ || minimized_ || background_;
  if (paused == paused_) return;
  paused_ = paused;
  if (paused) {
    if (owner_ != Owner::None) {
      owner_ = Owner::None;
      out.Add(Act(WindowAction::Kind::PointerUp, last_));
    }
    if (keys_ != 0 || axes_ != Vec2(0.f)) {
      keys_ = 0;
      axes_ = Vec2(0.f);
      out.Add(Act(WindowAction::Kind::KeyAxes));
    }
  }
  out.Add(Act(paused ? WindowAction::Kind::Pause : WindowAction::Kind::Resume));
}

}  // namespace engine

#pragma once
#include "engine/Math.h"

namespace engine {

// What one window event means to the application, free of the windowing library's types.
struct WindowAction {
  enum class Kind {
    PointerDown,       // the primary pointer went down at `position`
    PointerMove,       // ... moved to `position` while down
    PointerUp,         // ... went up at `position`
    KeyAxes,           // the steering keys now read `axes`
    Quit,              // Escape, closing the window, or a quit request from the system
    Pause,             // focus lost, minimised, sent to the background
    Resume,            // back in front
    Resized,           // the drawable size changed (read it from the window)
    ToggleOverlay,     // F3
    ToggleFullscreen,  // F11
    ToggleMute,        // M
    VolumeDown,        // '-'
    VolumeUp,          // '+' / '='
  };
  Kind kind = Kind::Quit;
  Vec2 position{0.f};  // pixels of the drawable, origin bottom-left (pointer actions)
  Vec2 axes{0.f};      // -1..1, x right, y up the screen (KeyAxes)
};

}  // namespace engine

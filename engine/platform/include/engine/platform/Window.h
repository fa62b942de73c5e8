#pragma once
#include <memory>
#include <string>

#include "engine/Math.h"
#include "engine/Result.h"
#include "engine/platform/WindowAction.h"

namespace engine {

struct WindowConfig {
  std::string title = "Chocolate Store";
  int width = 540;   // window points (pixels unless the display scales)
  int height = 960;  // window points
  bool resizable = true;
  bool fullscreen = false;
  bool vsync = true;
  bool gles = false;  // an OpenGL ES 3.0 context instead (what phones have)
};

// A desktop (or phone) window with an OpenGL 3.3 core (or ES 3.0) context current on the
// calling thread, and its events as WindowActions. Open one at a time; it closes with its object.
class Window {
 public:
  // Fails with the reason when no window or no GL context of that level can be had.
  [[nodiscard]] static Result<std::unique_ptr<Window>> Open(const WindowConfig& config);
  ~Window();
  Window(const Window&) = delete;
  Window& operator=(const Window&) = delete;

  // The next action of the pending events; false once none is left. Never blocks.
  [[nodiscard]] bool Poll(WindowAction& out);
  // As Poll, but waits up to `timeoutMs` milliseconds for an event when none is pending.
  [[nodiscard]] bool Wait(WindowAction& out, int timeoutMs);

  // The size to render at and read back, in pixels (larger than the window's points on HiDPI).
  [[nodiscard]] Vec2 DrawableSize() const;
  [[nodiscard]] int DrawableWidth() const;
  [[nodiscard]] int DrawableHeight() const;
  [[nodiscard]] bool IsFullscreen() const;
  void SetFullscreen(bool on);
  [[nodiscard]] bool HasVsync() const;
  void Swap();
  [[nodiscard]] bool IsGles() const;
  // "OpenGL 4.5 (Core Profile) Mesa ... (llvmpipe ...)" and the like, for the log.
  [[nodiscard]] std::string GlDescription() const;
  // Seconds since an arbitrary start, from the high-resolution counter.
  [[nodiscard]] static double Now();

 private:
  struct Impl;
  explicit Window(std::unique_ptr<Impl> impl);
  std::unique_ptr<Impl> impl_;
};

}  // namespace engine

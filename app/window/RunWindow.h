#pragma once
#include <functional>
#include <optional>
#include <string>

#include <engine/Result.h>

#include "window/WindowOptions.h"

namespace engine {
class World;
}

// What the caller of RunWindow adds to the loop.
struct WindowRun {
  std::optional<double> seconds;        // game seconds to play, then quit; none: until closed
  std::function<void()> beforeStep;     // once per game frame, before the world steps (autoplay)
  std::function<bool()> stopRequested;  // polled once per loop, e.g. a signal arrived
  // With options.watch, called when the files under the world's assets folder have changed and
  // settled: success when the level was reloaded, else the one-line reason it was not.
  std::function<engine::Status()> reload;
};

// Exit codes of RunWindow besides 0.
constexpr int kWindowFailed = 2;       // a screenshot could not be read or written
constexpr int kWindowUnavailable = 4;  // no window or no GL context on this machine

// Plays `world` (set up and with its first scene loaded) in a window: game frames of 1/60 s
// paced by the real clock, events to the world's Input, sound on the device, drawn by the
// renderer. With options.screenshot it steps to options.at as fast as it can instead, renders
// that frame to the PNG and ends. Either way it ends with the world's normal quit (which
// saves). Failures are printed on standard error. With options.watch it also watches the
// assets folder and calls run.reload on a change; a failed reload's reason stays on screen, in a
// banner, until a reload succeeds, and the window plays on when it loses focus (the designer
// edits beside it).
[[nodiscard]] int RunWindow(engine::World& world, const WindowOptions& options,
                            const WindowRun& run = {});

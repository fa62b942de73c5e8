#pragma once
#include <functional>
#include <optional>

#include "window/WindowOptions.h"

namespace engine {
class World;
}

// What the caller of RunWindow adds to the loop.
struct WindowRun {
  std::optional<double> seconds;       // game seconds to play, then quit; none: until closed
  std::function<void()> beforeStep;    // once per game frame, before the world steps (autoplay)
  std::function<bool()> stopRequested; // polled once per loop, e.g. a signal arrived
};

// Exit codes of RunWindow besides 0.
constexpr int kWindowFailed = 2;     // a screenshot could not be read or written
constexpr int kWindowUnavailable = 4;  // no window or no GL context on this machine

// Plays `world` (set up and with its first scene loaded) in a window: game frames of 1/60 s
// paced by the real clock, events to the world's Input, sound on the device, drawn by the
// renderer. With options.screenshot it steps to options.at as fast as it can instead, renders
// that frame to the PNG and ends. Either way it ends with the world's normal quit (which
// saves). Failures are printed on standard error.
[[nodiscard]] int RunWindow(engine::World& world, const WindowOptions& options,
                            const WindowRun& run = {});

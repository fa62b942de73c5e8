#include "window/RunWindow.h"

#include <chrono>
#include <cmath>
#include <cstdint>
#include <iostream>
#include <memory>
#include <string>
#include <thread>
#include <vector>

#include <engine/FileWatcher.h>
#include <engine/Log.h>
#include <engine/World.h>
#include <engine/audio/AudioSystem.h>
#include <engine/input/Input.h>
#include <engine/platform/FrameClock.h>
#include <engine/audio/SoundSettings.h>
#include <engine/platform/SdlMixerStream.h>
#include <engine/platform/Window.h>
#include <engine/render/PngWriter.h>
#include <engine/render/Renderer.h>
#include <engine/ui/Screen.h>

#include <game/base/panels/SettingsPanel.h>

namespace {

int Fail(int code, const std::string& message) {
  std::cerr << "chocolate-store: " << message << "\n";
  return code;
}

// Everything the loop touches, so that actions can be applied in one place.
struct Loop {
  engine::World& world;
  engine::Window& window;
  engine::Renderer& renderer;
  engine::Input& input;
  engine::SdlMixerStream* mixer;  // null when silent
  const WindowRun& run;
  engine::FrameClock clock;
  bool paused = false;
  // A screenshot is of game time and the scripted input alone: the window's own pointer,
  // keys, pause and resume are not heard; closing it still quits.
  bool screenshot = false;
  // With --watch: the assets folder, polled between frames.
  std::optional<engine::FileWatcher> watcher;

  void FitScreen() { engine::Screen::Install(world).SetSize(window.DrawableSize()); }

  void Pause(bool on) {
    if (on == paused) return;
    paused = on;
    // The pause notification: the game saves on it.
    world.SetPaused(on);
    if (mixer) mixer->SetPaused(on);
    clock.Reset();
  }

  void Apply(const engine::WindowAction& a) {
    using K = engine::WindowAction::Kind;
    using P = engine::PointerEvent::Kind;
    if (screenshot && a.kind != K::Quit && a.kind != K::Resized) return;
    switch (a.kind) {
      case K::PointerDown:
        input.Push(P::Down, a.position);
        break;
      case K::PointerMove:
        input.Push(P::Move, a.position);
        break;
      case K::PointerUp:
        input.Push(P::Up, a.position);
        break;
      case K::KeyAxes:
        input.SetKeyAxes(a.axes);
        break;
      case K::Quit:
        world.RequestQuit();
        break;
      // A designer edits in another window and watches the game beside it: it plays on.
      case K::Pause:
        if (!watcher) Pause(true);
        break;
      case K::Resume:
        if (!watcher) Pause(false);
        break;
      case K::Resized:
        FitScreen();
        break;
      case K::ToggleOverlay:
        renderer.SetOverlayVisible(!renderer.OverlayVisible());
        break;
      case K::ToggleFullscreen:
        window.SetFullscreen(!window.IsFullscreen());
        FitScreen();
        break;
      case K::ToggleMute:
        SettingsPanel::ToggleSoundIn(world);
        break;
      case K::VolumeDown:
        SettingsPanel::ChangeVolumeIn(world, false);
        break;
      case K::VolumeUp:
        SettingsPanel::ChangeVolumeIn(world, true);
        break;
    }
  }

  [[nodiscard]] bool Over() const {
    if (world.QuitRequested()) return true;
    if (run.stopRequested && run.stopRequested()) return true;
    return run.seconds && world.GetTime().time + 1e-9 >= *run.seconds;
  }

  void StepOnce() {
    if (run.beforeStep) run.beforeStep();
    world.Step(static_cast<float>(engine::FrameClock::kFrame));
  }

  // Reloads the level when the watched files have changed and settled.
  // True when it tried (and took time that is not game time to catch up on).
  bool Watch() {
    if (!watcher || !watcher->Poll(engine::Window::Now())) return false;
    engine::Log::Info("a data file changed; reloading");
    const engine::Status reloaded = run.reload ? run.reload() : engine::Fail({});
    if (reloaded) {
      renderer.SetBanner({});
    } else {
      engine::Log::Error("the level was not reloaded: " + reloaded.error());
      renderer.SetBanner(reloaded.error());
    }
    clock.Reset();
    return true;
  }

  void Draw() { renderer.Render(world, window.DrawableWidth(), window.DrawableHeight()); }

  void Play() {
    double last = engine::Window::Now();
    engine::WindowAction action;
    while (!Over()) {
      if (paused) {
        // Nothing moves while away: wait for the way back, redrawing now and then for a
        // window that is still visible behind another.
        if (window.Wait(action, 100)) Apply(action);
        while (window.Poll(action)) Apply(action);
        Draw();
        window.Swap();
        last = engine::Window::Now();
        continue;
      }
      while (window.Poll(action)) Apply(action);
      if (paused || Over()) continue;
      if (Watch()) last = engine::Window::Now();
      const double now = engine::Window::Now();
      const int frames = clock.Advance(now - last);
      last = now;
      for (int i = 0; i < frames && !Over(); ++i) StepOnce();
      Draw();
      window.Swap();
      // Without vsync the swap returns at once: do not spin between frames.
      if (frames == 0 && !window.HasVsync())
        std::this_thread::sleep_for(std::chrono::milliseconds(1));
    }
  }

  int Screenshot(const WindowOptions& options) {
    const auto frames =
        static_cast<uint64_t>(std::llround(options.at / engine::FrameClock::kFrame));
    engine::WindowAction action;
    while (world.GetTime().frameCount < frames && !Over()) {
      while (window.Poll(action)) Apply(action);
      StepOnce();
    }
    while (window.Poll(action)) Apply(action);  // the last resize, if any
    const int w = window.DrawableWidth(), h = window.DrawableHeight();
    Draw();
    std::vector<uint8_t> rgba;
    const bool read = renderer.ReadPixels(w, h, rgba);
    window.Swap();
    if (!read) return Fail(kWindowFailed, "cannot read the frame back for the screenshot");
    if (const engine::Status written = engine::WritePng(options.screenshot, w, h, rgba); !written)
      return Fail(kWindowFailed, written.error());
    engine::Log::Info("screenshot of game second " + std::to_string(world.GetTime().time) + " in " +
                      options.screenshot);
    return 0;
  }
};

}  // namespace

int RunWindow(engine::World& world, const WindowOptions& options, const WindowRun& run) {
  const bool screenshot = !options.screenshot.empty();
  engine::WindowConfig config;
  config.width = options.width;
  config.height = options.height;
  config.fullscreen = options.fullscreen;
  config.gles = options.gles;
  config.vsync = !screenshot;  // a screenshot steps as fast as it can
  engine::Result<std::unique_ptr<engine::Window>> opened = engine::Window::Open(config);
  if (!opened) return Fail(kWindowUnavailable, opened.error());
  std::unique_ptr<engine::Window> window = std::move(*opened);
  engine::Renderer renderer;
  if (const engine::Status started = renderer.Init(); !started)
    return Fail(kWindowUnavailable, "the renderer cannot start: " + started.error());
  engine::Log::Info("window " + std::to_string(window->DrawableWidth()) + " x " +
                    std::to_string(window->DrawableHeight()) + " px, " + window->GlDescription());

  engine::Input* input = world.GetSystem<engine::Input>();
  if (!input) input = &world.AddSystem(std::make_unique<engine::Input>(world));
  // A screenshot is of game time alone and stays silent; a player hears the device, fed with
  // the engine's own mix (the same a recording holds).
  std::unique_ptr<engine::SdlMixerStream> stream;
  if (!screenshot) {
    engine::Result<std::unique_ptr<engine::SdlMixerStream>> device = engine::SdlMixerStream::Open();
    if (device) {
      stream = std::move(*device);
      engine::AudioSystem::Of(world).AddMixSink(*stream);
    } else {
      engine::Log::Info(device.error() + "; the game plays silently");
    }
  }
  engine::SdlMixerStream* mixer = stream.get();
  engine::SoundSettings::Apply(world);

  Loop loop{world, *window, renderer, *input, mixer, run, {}, false, screenshot, {}};
  if (options.watch && !screenshot) {
    loop.watcher.emplace(world.Config().assetsDir);
    (void)loop.watcher->Poll(engine::Window::Now());  // the folder as it is now
    engine::Log::Info("watching " + world.Config().assetsDir.string() + " for changes");
  }
  loop.FitScreen();
  int code = 0;
  if (screenshot)
    code = loop.Screenshot(options);
  else
    loop.Play();
  // Quit the normal way while everything still stands: the quit notification saves progress.
  world.Quit();
  // The device goes with the window.
  if (stream) engine::AudioSystem::Of(world).RemoveMixSink(*stream);
  return code;
}

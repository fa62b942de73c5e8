// A real window with a GL context, on the offscreen video driver (EGL, no X server needed).
#include <gtest/gtest.h>
#include <SDL.h>

#include <algorithm>
#include <cstdlib>
#include <string>
#include <vector>

#include <engine/platform/Window.h>

// Private to the platform module; the tests reach it from the source tree.
#include "../engine/platform/src/ModulePin.h"

namespace {

using engine::WindowAction;
using K = WindowAction::Kind;

class PlatformWindowTest : public ::testing::Test {
 protected:
  void SetUp() override {
    ::setenv("SDL_VIDEODRIVER", "offscreen", 1);
    auto opened = engine::Window::Open(engine::WindowConfig{});
    if (!opened)
      GTEST_SKIP() << "no window with a GL 3.3 context on this machine: " << opened.error();
    window_ = std::move(*opened);
  }
  std::vector<WindowAction> Drain() {
    std::vector<WindowAction> out;
    WindowAction a;
    while (out.size() < 100 && window_->Poll(a)) out.push_back(a);
    return out;
  }
  std::unique_ptr<engine::Window> window_;
};

TEST_F(PlatformWindowTest, OpensPortraitWithACoreContextAndOpensAgainAfterClosing) {
  EXPECT_EQ(window_->DrawableWidth(), 540);
  EXPECT_EQ(window_->DrawableHeight(), 960);
  EXPECT_FALSE(window_->GlDescription().empty());
  EXPECT_FALSE(window_->IsGles());
  EXPECT_LT(Drain().size(), 100u) << "the event queue drains";
  window_->Swap();
  window_.reset();
  // The video system is started and stopped in pairs.
  auto again = engine::Window::Open(engine::WindowConfig{"second", 200, 300});
  ASSERT_TRUE(again) << again.error_or("");
  window_ = std::move(*again);
  EXPECT_EQ(window_->DrawableWidth(), 200);
}

TEST_F(PlatformWindowTest, ClosingLeavesTheGlLibraryAndDriverLoaded) {
  // Unloaded, the driver would strand its one-time state at every close and make it again at
  // every open.
  const std::vector<std::string> whileOpen = engine::ModulePin::Loaded();
  window_.reset();
  const std::vector<std::string> closed = engine::ModulePin::Loaded();
  for (const std::string& path : whileOpen)
    EXPECT_NE(std::find(closed.begin(), closed.end(), path), closed.end())
        << path << " was unloaded";
}

TEST_F(PlatformWindowTest, AnEsContextOnRequest) {
  window_.reset();
  engine::WindowConfig config;
  config.gles = true;
  auto opened = engine::Window::Open(config);
  if (!opened) GTEST_SKIP() << "no OpenGL ES 3.0 context on this machine: " << opened.error();
  window_ = std::move(*opened);
  EXPECT_TRUE(window_->IsGles()) << window_->GlDescription();
}

TEST_F(PlatformWindowTest, QueuedEventsComeOutAsActionsInOrder) {
  (void)Drain();
  SDL_Event e{};
  e.type = SDL_MOUSEBUTTONDOWN;
  e.button.button = SDL_BUTTON_LEFT;
  e.button.x = 100;
  e.button.y = 60;
  SDL_PushEvent(&e);
  // Losing focus makes two actions from one event: the pointer let go, then the pause.
  e = SDL_Event{};
  e.type = SDL_WINDOWEVENT;
  e.window.event = SDL_WINDOWEVENT_FOCUS_LOST;
  SDL_PushEvent(&e);
  e.window.event = SDL_WINDOWEVENT_FOCUS_GAINED;
  SDL_PushEvent(&e);
  e = SDL_Event{};
  e.type = SDL_KEYDOWN;
  e.key.keysym.scancode = SDL_SCANCODE_ESCAPE;
  e.key.keysym.sym = SDLK_ESCAPE;
  SDL_PushEvent(&e);

  std::vector<K> kinds;
  WindowAction down{};
  for (const WindowAction& a : Drain()) {
    kinds.push_back(a.kind);
    if (a.kind == K::PointerDown) down = a;
  }
  EXPECT_EQ(kinds, (std::vector<K>{K::PointerDown, K::PointerUp, K::Pause, K::Resume, K::Quit}));
  EXPECT_EQ(down.position, engine::Vec2(100.f, 900.f)) << "pixels from the bottom-left";
  WindowAction a;
  EXPECT_FALSE(window_->Wait(a, 10)) << "nothing left: waits, then gives up";
}

}  // namespace

// A real window with a GL context, on the offscreen video driver (EGL, no X server needed).
#include <gtest/gtest.h>

#include <cstdlib>

#include <engine/platform/Window.h>

namespace {

TEST(PlatformWindowTest, OpensPortraitWithACoreContext) {
  ::setenv("SDL_VIDEODRIVER", "offscreen", 1);
  std::string error;
  auto window = engine::Window::Open(engine::WindowConfig{}, error);
  if (!window) GTEST_SKIP() << "no window with a GL 3.3 context on this machine: " << error;
  EXPECT_EQ(window->DrawableWidth(), 540);
  EXPECT_EQ(window->DrawableHeight(), 960);
  EXPECT_FALSE(window->GlDescription().empty());
  engine::WindowAction action;
  int polled = 0;
  while (window->Poll(action) && polled < 100) ++polled;
  EXPECT_LT(polled, 100) << "the event queue drains";
  window->Swap();
  window.reset();
  // A second window after the first closed: the video system is started and stopped in pairs.
  window = engine::Window::Open(engine::WindowConfig{"second", 200, 300}, error);
  ASSERT_TRUE(window) << error;
  EXPECT_EQ(window->DrawableWidth(), 200);
}

}  // namespace

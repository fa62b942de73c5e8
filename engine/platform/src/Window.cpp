#include "engine/platform/Window.h"

#include <SDL.h>
#include <epoxy/gl.h>

#include "EventTranslator.h"
#include "ModulePin.h"

namespace engine {

struct Window::Impl {
  SDL_Window* window = nullptr;
  SDL_GLContext context = nullptr;
  EventTranslator translator;
  EventTranslator::Actions pending;  // actions of the last event not handed out yet
  size_t next = 0;
  bool vsync = false;

  ~Impl() {
    if (context) SDL_GL_DeleteContext(context);
    if (window) SDL_DestroyWindow(window);
    SDL_QuitSubSystem(SDL_INIT_VIDEO);
  }

  void UpdateSizes() {
    int w = 0, h = 0, pw = 0, ph = 0;
    SDL_GetWindowSize(window, &w, &h);
    SDL_GL_GetDrawableSize(window, &pw, &ph);
    translator.SetSizes(Vec2(static_cast<float>(w), static_cast<float>(h)),
                        Vec2(static_cast<float>(pw), static_cast<float>(ph)));
  }

  // Hands out the next action of the event last read, if any is left.
  bool Take(WindowAction& out) {
    if (next >= pending.count) return false;
    out = pending.items[next++];
    return true;
  }

  void Feed(const SDL_Event& e) {
    pending = translator.Translate(e);
    next = 0;
    // The new size must be known before the next pointer event is converted.
    for (size_t i = 0; i < pending.count; ++i)
      if (pending.items[i].kind == WindowAction::Kind::Resized) UpdateSizes();
  }
};

Result<std::unique_ptr<Window>> Window::Open(const WindowConfig& config) {
  // A finger is heard as a finger: no mouse events made from it, and no fingers from the mouse.
  SDL_SetHint(SDL_HINT_MOUSE_TOUCH_EVENTS, "0");
  if (SDL_InitSubSystem(SDL_INIT_VIDEO) != 0) {
    return Fail(std::string("cannot start the video system: ") + SDL_GetError());
  }
  auto impl = std::make_unique<Impl>();
  // A 3.3 core context (or ES 3.0); the renderer keeps to what both have.
  SDL_GL_SetAttribute(SDL_GL_CONTEXT_MAJOR_VERSION, 3);
  SDL_GL_SetAttribute(SDL_GL_CONTEXT_MINOR_VERSION, config.gles ? 0 : 3);
  SDL_GL_SetAttribute(SDL_GL_CONTEXT_PROFILE_MASK,
                      config.gles ? SDL_GL_CONTEXT_PROFILE_ES : SDL_GL_CONTEXT_PROFILE_CORE);
  SDL_GL_SetAttribute(SDL_GL_DOUBLEBUFFER, 1);
  SDL_GL_SetAttribute(SDL_GL_DEPTH_SIZE, 24);
  SDL_GL_SetAttribute(SDL_GL_RED_SIZE, 8);
  SDL_GL_SetAttribute(SDL_GL_GREEN_SIZE, 8);
  SDL_GL_SetAttribute(SDL_GL_BLUE_SIZE, 8);
  // The GL library and its driver, loaded with the window, stay loaded when it closes (see
  // ModulePin.cpp): the driver is set up once per process, not once per window.
  const ModulePin pin;
  Uint32 flags = SDL_WINDOW_OPENGL | SDL_WINDOW_ALLOW_HIGHDPI;
  if (config.resizable) flags |= SDL_WINDOW_RESIZABLE;
  if (config.fullscreen) flags |= SDL_WINDOW_FULLSCREEN_DESKTOP;
  impl->window = SDL_CreateWindow(config.title.c_str(), SDL_WINDOWPOS_CENTERED,
                                  SDL_WINDOWPOS_CENTERED, config.width, config.height, flags);
  if (!impl->window) {
    return Fail(std::string("cannot open a window: ") + SDL_GetError());
  }
  impl->context = SDL_GL_CreateContext(impl->window);
  pin.KeepNewModules();
  if (!impl->context) {
    return Fail(std::string("cannot get an OpenGL ") + (config.gles ? "ES 3.0" : "3.3 core") +
                " context: " + SDL_GetError());
  }
  if (SDL_GL_MakeCurrent(impl->window, impl->context) != 0) {
    return Fail(std::string("cannot make the OpenGL context current: ") + SDL_GetError());
  }
  const int needed = epoxy_is_desktop_gl() ? 33 : 30;  // major × 10 + minor
  if (epoxy_gl_version() < needed) {
    return Fail("the OpenGL context is older than " + std::to_string(needed / 10) + "." +
                std::to_string(needed % 10) + " (" + std::to_string(epoxy_gl_version()) + ")");
  }
  impl->vsync = config.vsync && SDL_GL_SetSwapInterval(1) == 0;
  if (!config.vsync) (void)SDL_GL_SetSwapInterval(0);
  impl->UpdateSizes();
  return std::unique_ptr<Window>(new Window(std::move(impl)));
}

Window::Window(std::unique_ptr<Impl> impl) : impl_(std::move(impl)) {}
Window::~Window() = default;

bool Window::Poll(WindowAction& out) {
  SDL_Event e;
  while (!impl_->Take(out)) {
    if (!SDL_PollEvent(&e)) return false;
    impl_->Feed(e);
  }
  return true;
}

bool Window::Wait(WindowAction& out, int timeoutMs) {
  if (impl_->Take(out)) return true;
  SDL_Event e;
  if (!SDL_WaitEventTimeout(&e, timeoutMs)) return false;
  impl_->Feed(e);
  return impl_->Take(out) || Poll(out);
}

Vec2 Window::DrawableSize() const {
  return Vec2(static_cast<float>(DrawableWidth()), static_cast<float>(DrawableHeight()));
}

int Window::DrawableWidth() const {
  int w = 0, h = 0;
  SDL_GL_GetDrawableSize(impl_->window, &w, &h);
  return w;
}

int Window::DrawableHeight() const {
  int w = 0, h = 0;
  SDL_GL_GetDrawableSize(impl_->window, &w, &h);
  return h;
}

bool Window::IsFullscreen() const {
  return (SDL_GetWindowFlags(impl_->window) & SDL_WINDOW_FULLSCREEN) != 0;
}

void Window::SetFullscreen(bool on) {
  // Desktop fullscreen: no mode switch, the drawable takes the display's size.
  (void)SDL_SetWindowFullscreen(impl_->window, on ? SDL_WINDOW_FULLSCREEN_DESKTOP : 0);
  impl_->UpdateSizes();
}

bool Window::HasVsync() const { return impl_->vsync; }

bool Window::IsGles() const { return !epoxy_is_desktop_gl(); }

void Window::Swap() { SDL_GL_SwapWindow(impl_->window); }

std::string Window::GlDescription() const {
  auto text = [](GLenum name) {
    const auto* s = reinterpret_cast<const char*>(glGetString(name));
    return std::string(s ? s : "?");
  };
  // An ES version string names itself ("OpenGL ES 3.2 ..."); a desktop one is bare numbers.
  return (epoxy_is_desktop_gl() ? "OpenGL " : "") + text(GL_VERSION) + " (" + text(GL_RENDERER) +
         ")";
}

double Window::Now() {
  return static_cast<double>(SDL_GetPerformanceCounter()) /
         static_cast<double>(SDL_GetPerformanceFrequency());
}

}  // namespace engine

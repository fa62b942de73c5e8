/*
 * Sets up GL rendering without a window: it opens an EGL display, makes a context current on the
 * calling thread, and binds a framebuffer of the requested size. The display is chosen first,
 * because that choice decides whether the context needs a small pbuffer to become current. Desktop
 * GL is tried before GL ES when both are allowed. One Impl owns the handles, and each creation
 * starts with a fresh one, so the previous context is torn down first.
 */
#include "engine/render/OffscreenContext.h"

#include <epoxy/egl.h>
#include <epoxy/gl.h>

#include <string>

namespace engine {

struct OffscreenContext::Impl {
  EGLDisplay display = EGL_NO_DISPLAY;
  EGLContext context = EGL_NO_CONTEXT;
  EGLSurface surface = EGL_NO_SURFACE;
  GLuint fbo = 0, color = 0, depth = 0;
  bool gles = false;

  ~Impl() {
    // The GL objects belong to the context, so they go before it; without a context there are none
    // to delete.
    if (context != EGL_NO_CONTEXT) {
      if (fbo) {
        glDeleteFramebuffers(1, &fbo);
        glDeleteRenderbuffers(1, &color);
        glDeleteRenderbuffers(1, &depth);
      }
      // EGL puts off destroying a context that is still current, so it is released first.
      eglMakeCurrent(display, EGL_NO_SURFACE, EGL_NO_SURFACE, EGL_NO_CONTEXT);
      eglDestroyContext(display, context);
    }
    if (surface != EGL_NO_SURFACE) eglDestroySurface(display, surface);
    // The display stays initialised: EGL shares one per platform across the process, and
    // terminating it would end every other context on it (and unload the driver each time).
  }

  // A context of `api` on the display: desktop GL 3.3 core or GL ES 3.0.
  bool MakeContext(EGLenum api, bool pbuffer) {
    // eglCreateContext makes a context for whichever API is bound, so this has to come before it.
    if (!eglBindAPI(api)) return false;
    const EGLint renderable = api == EGL_OPENGL_API ? EGL_OPENGL_BIT : EGL_OPENGL_ES3_BIT;
    const EGLint configAttribs[] = {EGL_SURFACE_TYPE, EGL_PBUFFER_BIT, EGL_RENDERABLE_TYPE,
                                    renderable, EGL_NONE};
    EGLConfig config = nullptr;
    EGLint count = 0;
    // EGL can succeed and still match no config, hence the separate check of count.
    if (!eglChooseConfig(display, configAttribs, &config, 1, &count) || count == 0) return false;
    const EGLint glAttribs[] = {EGL_CONTEXT_MAJOR_VERSION,
                                3,
                                EGL_CONTEXT_MINOR_VERSION,
                                3,
                                EGL_CONTEXT_OPENGL_PROFILE_MASK,
                                EGL_CONTEXT_OPENGL_CORE_PROFILE_BIT,
                                EGL_NONE};
    const EGLint esAttribs[] = {EGL_CONTEXT_MAJOR_VERSION, 3, EGL_CONTEXT_MINOR_VERSION, 0,
                                EGL_NONE};
    context = eglCreateContext(display, config, EGL_NO_CONTEXT,
                               api == EGL_OPENGL_API ? glAttribs : esAttribs);
    if (context == EGL_NO_CONTEXT) return false;
    if (pbuffer) {
      // One pixel is enough: the surface only lets the context become current, while drawing goes
      // to the framebuffer object.
      const EGLint surfaceAttribs[] = {EGL_WIDTH, 1, EGL_HEIGHT, 1, EGL_NONE};
      surface = eglCreatePbufferSurface(display, config, surfaceAttribs);
    }
    if (!eglMakeCurrent(display, surface, surface, context)) {
      // Both handles are destroyed and reset so that a following try with the other API starts
      // clean and the destructor does not free them twice.
      eglDestroyContext(display, context);
      context = EGL_NO_CONTEXT;
      if (surface != EGL_NO_SURFACE) eglDestroySurface(display, surface);
      surface = EGL_NO_SURFACE;
      return false;
    }
    // Set only once the context is current, so a failed try leaves it false.
    gles = api == EGL_OPENGL_ES_API;
    return true;
  }
};

OffscreenContext::OffscreenContext() : impl_(std::make_unique<Impl>()) {}
OffscreenContext::~OffscreenContext() = default;

bool OffscreenContext::IsGles() const { return impl_->gles; }

Status OffscreenContext::Create(int width, int height) {
  return CreateWith(width, height, true, true);
}

Status OffscreenContext::Create(int width, int height, Api only) {
  return CreateWith(width, height, only == Api::Desktop, only == Api::Gles);
}

Status OffscreenContext::CreateWith(int width, int height, bool desktop, bool gles) {
  impl_ = std::make_unique<Impl>();
  Impl& m = *impl_;
  // Mesa's surfaceless platform needs no display server; without it, the default display
  // with a pbuffer.
  bool surfaceless = false;
  // The extension is asked of no display at all, since platform support must be known before a
  // display is opened.
  if (epoxy_has_egl_extension(EGL_NO_DISPLAY, "EGL_MESA_platform_surfaceless")) {
    m.display =
        eglGetPlatformDisplayEXT(EGL_PLATFORM_SURFACELESS_MESA, EGL_DEFAULT_DISPLAY, nullptr);
    // Stays false if the platform is listed but fails to start, which sends control to the default
    // display below.
    surfaceless = m.display != EGL_NO_DISPLAY && eglInitialize(m.display, nullptr, nullptr);
  }
  if (!surfaceless) {
    m.display = eglGetDisplay(EGL_DEFAULT_DISPLAY);
    if (m.display == EGL_NO_DISPLAY || !eglInitialize(m.display, nullptr, nullptr)) {
      m.display = EGL_NO_DISPLAY;
      return Fail("no EGL display (neither Mesa's surfaceless platform nor a default display)");
    }
  }
  // Short-circuiting gives the order: GL ES is tried only if desktop GL was not wanted or failed.
  // The pbuffer is requested just for the default display.
  if (!(desktop && m.MakeContext(EGL_OPENGL_API, !surfaceless)) &&
      !(gles && m.MakeContext(EGL_OPENGL_ES_API, !surfaceless))) {
    // The text names only what was asked for: "GL 3.3 core or GL ES 3.0" when both were allowed,
    // one of them otherwise.
    return Fail(std::string("EGL offers no ") + (desktop ? "GL 3.3 core " : "") +
                (desktop && gles ? "or " : "") + (gles ? "GL ES 3.0 " : "") +
                "context (EGL error " + std::to_string(eglGetError()) + ")");
  }
  glGenFramebuffers(1, &m.fbo);
  glGenRenderbuffers(1, &m.color);
  glGenRenderbuffers(1, &m.depth);
  glBindRenderbuffer(GL_RENDERBUFFER, m.color);
  glRenderbufferStorage(GL_RENDERBUFFER, GL_RGBA8, width, height);
  glBindRenderbuffer(GL_RENDERBUFFER, m.depth);
  // Depth and stencil share one buffer of 24 + 8 bits, which is why it is attached below at the
  // combined point.
  glRenderbufferStorage(GL_RENDERBUFFER, GL_DEPTH24_STENCIL8, width, height);
  glBindFramebuffer(GL_FRAMEBUFFER, m.fbo);
  glFramebufferRenderbuffer(GL_FRAMEBUFFER, GL_COLOR_ATTACHMENT0, GL_RENDERBUFFER, m.color);
  glFramebufferRenderbuffer(GL_FRAMEBUFFER, GL_DEPTH_STENCIL_ATTACHMENT, GL_RENDERBUFFER, m.depth);
  // A zero width or height ends here too, as an attachment without pixels is incomplete.
  if (glCheckFramebufferStatus(GL_FRAMEBUFFER) != GL_FRAMEBUFFER_COMPLETE) {
    return Fail("the offscreen framebuffer is incomplete");
  }
  // The framebuffer stays bound and the viewport covers it, so the caller can draw straight away.
  // The 1 × 1 or absent surface would not have given a useful viewport.
  glViewport(0, 0, width, height);
  return Ok();
}

}  // namespace engine

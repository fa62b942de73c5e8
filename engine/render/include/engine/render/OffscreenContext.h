#pragma once
#include <memory>
#include <string>

#include "engine/Result.h"

namespace engine {

// A GL context with no window (EGL on Mesa's surfaceless platform, else a pbuffer), current on
// the calling thread, drawing into a w × h colour and depth framebuffer of its own. For tests,
// benchmarks and tools; a window brings its own context instead.
class OffscreenContext {
 public:
  OffscreenContext();
  ~OffscreenContext();
  OffscreenContext(const OffscreenContext&) = delete;
  OffscreenContext& operator=(const OffscreenContext&) = delete;

  enum class Api { Desktop, Gles };
  // False with the reason when no context can be had on this machine. Desktop GL 3.3 core is
  // tried first, then GL ES 3.0; `only` limits it to one of them.
  [[nodiscard]] Status Create(int width, int height);
  [[nodiscard]] Status Create(int width, int height, Api only);
  [[nodiscard]] bool IsGles() const;

 private:
  [[nodiscard]] Status CreateWith(int width, int height, bool desktop, bool gles);
  struct Impl;
  std::unique_ptr<Impl> impl_;
};

}  // namespace engine

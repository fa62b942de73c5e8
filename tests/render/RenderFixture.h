#pragma once
// The interface font, loaded once for the tests that lay out text.
#include <gtest/gtest.h>

#include <filesystem>
#include <string>

#include "engine/render/FontAtlas.h"
#include "engine/render/Renderer.h"

namespace rendertest {

inline const engine::FontAtlas* SharedFont(std::string& why) {
  static engine::FontAtlas font;
  static std::string error;
  static const bool loaded = [] {
    const engine::RendererConfig config;
    const engine::Status loaded = font.Load(config.regularFont, config.boldFont);
    if (!loaded) error = loaded.error();
    return loaded.ok();
  }();
  why = error;
  return loaded ? &font : nullptr;
}

// Skips the test (with the reason) when the DejaVu fonts are not installed.
#define RENDER_NEED_FONT(var)                                        \
  std::string fontError_;                                            \
  const engine::FontAtlas* var = rendertest::SharedFont(fontError_); \
  if (!var) GTEST_SKIP() << "no interface font: " << fontError_

}  // namespace rendertest

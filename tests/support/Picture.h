#pragma once
// A PNG the program wrote (--screenshot), read back for the window tests to look at. Each test
// file that includes this gets a private copy of the PNG reader: the test binary links no stb
// library.
#define STB_IMAGE_STATIC
#define STB_IMAGE_IMPLEMENTATION
#define STBI_ONLY_PNG
#include <stb/stb_image.h>

#include <cmath>
#include <cstddef>
#include <cstdint>
#include <filesystem>
#include <string>
#include <vector>

namespace cs_test {

struct Rgb {
  float r = 0.f, g = 0.f, b = 0.f;  // 0..1
};

inline bool Near(Rgb a, Rgb b, float tolerance) {
  return std::abs(a.r - b.r) + std::abs(a.g - b.g) + std::abs(a.b - b.b) < tolerance;
}

struct Picture {
  int w = 0, h = 0;
  std::vector<uint8_t> rgb;

  // (x, y) in pixels from the top-left.
  [[nodiscard]] Rgb At(int x, int y) const {
    const size_t i = (static_cast<size_t>(y) * static_cast<size_t>(w) + static_cast<size_t>(x)) * 3;
    return {rgb[i] / 255.f, rgb[i + 1] / 255.f, rgb[i + 2] / 255.f};
  }
  // The mean colour of the square of half-width `half` around (cx, cy).
  [[nodiscard]] Rgb Mean(int cx, int cy, int half) const {
    Rgb m;
    int n = 0;
    for (int y = cy - half; y <= cy + half; ++y)
      for (int x = cx - half; x <= cx + half; ++x) {
        const Rgb c = At(x, y);
        m.r += c.r, m.g += c.g, m.b += c.b, ++n;
      }
    return {m.r / n, m.g / n, m.b / n};
  }
  // Pixels near `colour` in the box [x0, x1) × [y0, y1).
  [[nodiscard]] int Count(Rgb colour, int x0, int y0, int x1, int y1,
                          float tolerance = 0.12f) const {
    int n = 0;
    for (int y = y0; y < y1; ++y)
      for (int x = x0; x < x1; ++x) n += Near(At(x, y), colour, tolerance) ? 1 : 0;
    return n;
  }
};

// Reads `file` as RGB; false with the reader's reason in `why` when it is no PNG.
[[nodiscard]] inline bool LoadPng(const std::filesystem::path& file, Picture& pic,
                                  std::string& why) {
  int channels = 0;
  uint8_t* data = stbi_load(file.c_str(), &pic.w, &pic.h, &channels, 3);
  if (!data) {
    why = stbi_failure_reason();
    return false;
  }
  pic.rgb.assign(data, data + static_cast<size_t>(pic.w) * static_cast<size_t>(pic.h) * 3);
  stbi_image_free(data);
  return true;
}

}  // namespace cs_test

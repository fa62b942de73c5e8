#include "engine/render/PngWriter.h"

// The one home of stb_image_write's implementation, kept private to this file.
#define STB_IMAGE_WRITE_IMPLEMENTATION
#define STB_IMAGE_WRITE_STATIC
#include <stb/stb_image_write.h>

namespace engine {

Status WritePng(const std::string& path, int w, int h, const std::vector<uint8_t>& rgba) {
  if (w <= 0 || h <= 0 || rgba.size() != static_cast<size_t>(w) * static_cast<size_t>(h) * 4)
    return Fail("the picture is not " + std::to_string(w) + " × " + std::to_string(h) +
                " RGBA pixels");
  if (!stbi_write_png(path.c_str(), w, h, 4, rgba.data(), w * 4))
    return Fail("cannot write " + path);
  return Ok();
}

}  // namespace engine

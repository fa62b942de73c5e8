#pragma once
#include <cstdint>
#include <string>
#include <vector>

#include "engine/Result.h"

namespace engine {

// Writes `rgba` (w × h pixels, 4 bytes each, rows from the top) as a PNG file.
// Fails with the reason.
[[nodiscard]] Status WritePng(const std::string& path, int w, int h,
                              const std::vector<uint8_t>& rgba);

}  // namespace engine

#pragma once
#include <cstdint>
#include <string>
#include <vector>

namespace engine {

// Writes `rgba` (w × h pixels, 4 bytes each, rows from the top) as a PNG file.
[[nodiscard]] bool WritePng(const std::string& path, int w, int h, const std::vector<uint8_t>& rgba,
                            std::string& error);

}  // namespace engine

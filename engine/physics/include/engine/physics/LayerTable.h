#pragma once
#include <array>
#include <cstdint>
#include <initializer_list>
#include <string>
#include <string_view>
#include <vector>

#include "engine/Result.h"

namespace engine {

// The physics layers (an object's layer, 0..31) with their names and which pairs of layers meet.
// A new table names no layer and lets every layer meet every layer.
class LayerTable {
 public:
  static constexpr int kMaxLayers = 32;
  static constexpr uint32_t kAll = 0xffffffffu;

  LayerTable();

  // Reads {"layers": ["Default", ...], "ignore": [["Player", "Item"], ...]}: a layer's index is
  // its position; listed pairs never meet. On a fault the table is unchanged and the failure
  // reads "FILE: /place: what".
  [[nodiscard]] Status Parse(std::string_view text, const std::string& fileName);

  [[nodiscard]] int IndexOf(std::string_view name) const;    // -1 when no layer has that name
  [[nodiscard]] const std::string& NameOf(int layer) const;  // empty when unnamed
  // The bits of the named layers; unknown names add nothing.
  [[nodiscard]] uint32_t Mask(std::initializer_list<std::string_view> names) const;
  [[nodiscard]] uint32_t Mask(const std::vector<std::string>& names) const;

  [[nodiscard]] bool Collide(int a, int b) const { return (meets_[Clamp(a)] >> Clamp(b)) & 1u; }
  // The layers that `layer` meets, one bit each.
  [[nodiscard]] uint32_t MeetMask(int layer) const { return meets_[Clamp(layer)]; }
  void SetCollide(int a, int b, bool collide);

 private:
  static int Clamp(int layer) {
    return layer < 0 ? 0 : (layer >= kMaxLayers ? kMaxLayers - 1 : layer);
  }
  std::array<std::string, kMaxLayers> names_;
  std::array<uint32_t, kMaxLayers> meets_;
};

}  // namespace engine

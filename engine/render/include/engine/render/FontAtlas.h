#pragma once
#include <cstdint>
#include <memory>
#include <string>
#include <string_view>
#include <vector>

#include "engine/Math.h"
#include "engine/ui/Rect.h"
#include "engine/ui/TextAnchor.h"

#include "engine/Result.h"

namespace engine {

enum class FontFace : uint8_t { Regular, Bold };

// A glyph's rectangle in pixels (origin bottom-left, y up) and its place in the atlas (u, v in
// 0..1, v = 0 at the atlas's first row).
struct GlyphQuad {
  Vec2 min{0.f};
  Vec2 max{0.f};
  Vec2 uvMin{0.f};  // at min.x, max.y (the glyph's top-left)
  Vec2 uvMax{0.f};  // at max.x, min.y
};

// Both faces of the interface font baked into one single-channel atlas (Latin-1), and text
// layout at any pixel size. Needs no GL; the renderer uploads the atlas.
class FontAtlas {
 public:
  FontAtlas();
  ~FontAtlas();
  FontAtlas(const FontAtlas&) = delete;
  FontAtlas& operator=(const FontAtlas&) = delete;

  // Fails with the reason.
  [[nodiscard]] Status Load(const std::string& regularPath, const std::string& boldPath);
  [[nodiscard]] bool Loaded() const;

  // Pixels from one line's top to the next's at `pixelSize` (the height from the font's
  // ascent to its descent, plus its line gap).
  [[nodiscard]] float LineHeight(FontFace face, float pixelSize) const;
  // Width of the widest line and height of all lines, pixels. '\n' breaks lines.
  [[nodiscard]] Vec2 Measure(FontFace face, std::string_view utf8, float pixelSize) const;
  // Appends the glyphs of `utf8` placed inside `box` (pixels) by `anchor`; each line is aligned
  // on its own. Characters the atlas lacks show as '?'.
  void Layout(FontFace face, std::string_view utf8, float pixelSize, const Rect& box,
              TextAnchor anchor, std::vector<GlyphQuad>& out) const;

  [[nodiscard]] int Width() const;
  [[nodiscard]] int Height() const;
  [[nodiscard]] const std::vector<uint8_t>& Pixels() const;  // Width × Height coverage bytes

 private:
  struct Impl;
  std::unique_ptr<Impl> impl_;
};

}  // namespace engine

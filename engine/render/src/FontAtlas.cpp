/*
 * Bakes two TrueType faces into one single-channel atlas and turns UTF-8 text into sizes and
 * textured quads. Load fills the metrics and glyph tables at one fixed size; measuring and layout
 * then only scale those numbers, so a new text size needs no new bake. Both split lines the same
 * way and share the decoder, glyph lookup and kerning, which keeps measured and drawn widths in
 * step. Until a Load succeeds, sizes are zero and layout adds no quads.
 */
#include "engine/render/FontAtlas.h"

#include <algorithm>
#include <fstream>
#include <iterator>

// The one home of stb_truetype's implementation, kept private to this file.
#define STB_RECT_PACK_IMPLEMENTATION
#define STBRP_STATIC
#include <stb/stb_rect_pack.h>
#define STB_TRUETYPE_IMPLEMENTATION
#define STBTT_STATIC
#include <stb/stb_truetype.h>

namespace engine {
namespace {

constexpr float kBakeSize = 48.f;  // pixels: the em height glyphs are baked at
constexpr int kAtlasSize = 1024;   // pixels per side, room for both faces
constexpr int kFirst = 32;         // ' '
constexpr int kLast = 255;         // 'ÿ': ASCII and Latin-1
// Both ends count: 255 - 32 + 1 = 224 glyphs. A glyph's slot is its code point minus kFirst, so
// 'A' (65) sits at 33.
constexpr int kCount = kLast - kFirst + 1;

// The next code point of `s` from `i`, moving `i` on; malformed bytes read as '?'.
char32_t NextCodePoint(std::string_view s, size_t& i) {
  // The caller must make sure that i is inside s. This byte is consumed whatever follows, so the
  // loops that call this make progress even on bad input.
  const auto c = static_cast<unsigned char>(s[i++]);
  const int extra = c < 0x80             ? 0
                    : (c & 0xE0) == 0xC0 ? 1
                    : (c & 0xF0) == 0xE0 ? 2
                    : (c & 0xF8) == 0xF0 ? 3
                                         : -1;
  if (extra == 0) return c;
  // Only the lead byte has been passed here, so decoding resumes at the very next byte and one
  // broken sequence can give several question marks.
  if (extra < 0 || i + static_cast<size_t>(extra) > s.size()) return U'?';
  // Keeps the lead byte's payload: five, four or three bits for one, two or three followers. For é
  // (C3 A9) that is 3, and the loop makes it 3 * 64 + 0x29 = 233.
  char32_t cp = c & (0x3F >> extra);
  for (int k = 0; k < extra; ++k) {
    const auto b = static_cast<unsigned char>(s[i + static_cast<size_t>(k)]);
    if ((b & 0xC0) != 0x80) return U'?';
    cp = (cp << 6) | (b & 0x3F);
  }
  i += static_cast<size_t>(extra);
  return cp;
}

}  // namespace

struct FontAtlas::Impl {
  struct Face {
    // info points into these bytes and kerning still reads them after loading, so they must stay
    // unchanged as long as the face is used.
    std::vector<unsigned char> ttf;
    stbtt_fontinfo info{};
    stbtt_packedchar chars[kCount]{};
    float ascent = 0.f, descent = 0.f, lineGap = 0.f;  // baked pixels
    float bakeScale = 0.f;                             // font units to baked pixels
  };
  Face faces[2];
  std::vector<uint8_t> pixels;
  bool loaded = false;

  [[nodiscard]] const stbtt_packedchar* Glyph(const Face& f, char32_t cp) const {
    // The fallback also keeps the index below within chars.
    if (cp < static_cast<char32_t>(kFirst) || cp > static_cast<char32_t>(kLast)) cp = U'?';
    return &f.chars[cp - kFirst];
  }
  [[nodiscard]] float LineWidth(const Face& f, std::string_view line, float scale) const {
    float w = 0.f;
    char32_t prev = 0;
    for (size_t i = 0; i < line.size();) {
      const char32_t cp = NextCodePoint(line, i);
      // prev is 0 at the start of a line, where there is no pair to kern.
      if (prev) w += Kern(f, prev, cp) * scale;
      w += Glyph(f, cp)->xadvance * scale;
      prev = cp;
    }
    return w;
  }
  [[nodiscard]] float Kern(const Face& f, char32_t a, char32_t b) const {
    return static_cast<float>(
               stbtt_GetCodepointKernAdvance(&f.info, static_cast<int>(a), static_cast<int>(b))) *
           f.bakeScale;
  }
};

FontAtlas::FontAtlas() : impl_(std::make_unique<Impl>()) {}
FontAtlas::~FontAtlas() = default;

Status FontAtlas::Load(const std::string& regularPath, const std::string& boldPath) {
  // Starting from an empty state means a failed reload leaves no old font behind; loaded turns
  // true only at the very end.
  impl_ = std::make_unique<Impl>();
  const std::string paths[2] = {regularPath, boldPath};
  for (int i = 0; i < 2; ++i) {
    std::ifstream in(paths[i], std::ios::binary);
    if (!in) {
      return Fail("cannot open the font " + paths[i]);
    }
    Impl::Face& f = impl_->faces[i];
    f.ttf.assign(std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>());
    if (!stbtt_InitFont(&f.info, f.ttf.data(), stbtt_GetFontOffsetForIndex(f.ttf.data(), 0))) {
      return Fail("not a TrueType font: " + paths[i]);
    }
    int ascent = 0, descent = 0, gap = 0;
    stbtt_GetFontVMetrics(&f.info, &ascent, &descent, &gap);
    // Packing applies this same scale for a positive size, so the metrics and kerning match the
    // baked glyphs.
    f.bakeScale = stbtt_ScaleForPixelHeight(&f.info, kBakeSize);
    f.ascent = static_cast<float>(ascent) * f.bakeScale;
    f.descent = static_cast<float>(descent) * f.bakeScale;
    f.lineGap = static_cast<float>(gap) * f.bakeScale;
  }

  impl_->pixels.assign(static_cast<size_t>(kAtlasSize) * kAtlasSize, 0);
  stbtt_pack_context pack;
  // Padding 2 keeps neighbours apart when the atlas is sampled between texels and at mipmaps.
  if (!stbtt_PackBegin(&pack, impl_->pixels.data(), kAtlasSize, kAtlasSize, 0, 2, nullptr)) {
    return Fail("cannot start packing the font atlas");
  }
  bool ok = true;
  for (Impl::Face& f : impl_->faces)
    ok = ok && stbtt_PackFontRange(&pack, f.ttf.data(), 0, kBakeSize, kFirst, kCount, f.chars);
  // Runs after a failed pack too, since it frees the packer's working memory.
  stbtt_PackEnd(&pack);
  if (!ok) {
    return Fail("the font atlas is too small for both faces");
  }
  impl_->loaded = true;
  return Ok();
}

bool FontAtlas::Loaded() const { return impl_->loaded; }
int FontAtlas::Width() const { return impl_->loaded ? kAtlasSize : 0; }
int FontAtlas::Height() const { return impl_->loaded ? kAtlasSize : 0; }
const std::vector<uint8_t>& FontAtlas::Pixels() const { return impl_->pixels; }

float FontAtlas::LineHeight(FontFace face, float pixelSize) const {
  if (!impl_->loaded) return 0.f;
  const Impl::Face& f = impl_->faces[static_cast<int>(face)];
  // Descent is normally negative, so subtracting it adds the part below the baseline. With 38, -10
  // and 3 baked pixels, size 24 gives 51 * 24 / 48 = 25.5.
  return (f.ascent - f.descent + f.lineGap) * pixelSize / kBakeSize;
}

Vec2 FontAtlas::Measure(FontFace face, std::string_view utf8, float pixelSize) const {
  if (!impl_->loaded || utf8.empty()) return {0.f, 0.f};
  const Impl::Face& f = impl_->faces[static_cast<int>(face)];
  const float scale = pixelSize / kBakeSize;
  float width = 0.f;
  int lines = 0;
  // The <= counts an empty line after a trailing newline: "a\n" is scanned from 0 and from 2,
  // giving two lines. Without a newline, start becomes size + 1 and the loop ends after one pass.
  for (size_t start = 0; start <= utf8.size(); ++lines) {
    const size_t end = std::min(utf8.find('\n', start), utf8.size());
    width = std::max(width, impl_->LineWidth(f, utf8.substr(start, end - start), scale));
    start = end + 1;
  }
  return {width, static_cast<float>(lines) * LineHeight(face, pixelSize)};
}

void FontAtlas::Layout(FontFace face, std::string_view utf8, float pixelSize, const Rect& box,
                       TextAnchor anchor, std::vector<GlyphQuad>& out) const {
  // Quads are appended to out and earlier ones kept, so one vector can gather several texts.
  if (!impl_->loaded || utf8.empty() || pixelSize <= 0.f) return;
  const Impl::Face& f = impl_->faces[static_cast<int>(face)];
  const float scale = pixelSize / kBakeSize;
  const float lineHeight = LineHeight(face, pixelSize);
  const Vec2 align = AlignmentFromTopLeft(anchor);  // from the left, from the top
  const float blockHeight = Measure(face, utf8, pixelSize).y;
  // y grows upwards, so the block hangs from the box's top edge, lowered by its share of the spare
  // height: box 100, block 40 and align 0.5 put it 30 down. A taller block makes the spare height
  // negative and sticks out of the box.
  float top = box.Max().y - align.y * (box.size.y - blockHeight);
  const float inv = 1.f / static_cast<float>(kAtlasSize);

  for (size_t start = 0; start <= utf8.size(); top -= lineHeight) {
    const size_t end = std::min(utf8.find('\n', start), utf8.size());
    const std::string_view line = utf8.substr(start, end - start);
    start = end + 1;
    float pen = box.min.x + align.x * (box.size.x - impl_->LineWidth(f, line, scale));
    // Half of the line gap goes above the ascent, the other half stays below the descent.
    const float baseline = top - (f.ascent + f.lineGap * 0.5f) * scale;
    char32_t prev = 0;
    for (size_t i = 0; i < line.size();) {
      const char32_t cp = NextCodePoint(line, i);
      if (prev) pen += impl_->Kern(f, prev, cp) * scale;
      prev = cp;
      const stbtt_packedchar& g = *impl_->Glyph(f, cp);
      // Blank glyphs such as the space have no bitmap area and only move the pen.
      if (g.x1 > g.x0 && g.y1 > g.y0) {
        GlyphQuad q;
        // The baked offsets are y-down from the baseline; ours go up.
        q.min = {pen + g.xoff * scale, baseline - g.yoff2 * scale};
        q.max = {pen + g.xoff2 * scale, baseline - g.yoff * scale};
        // Atlas rows run downwards, so uvMin.y is the glyph's top row while q.min.y is its bottom
        // edge: v runs against y.
        q.uvMin = {static_cast<float>(g.x0) * inv, static_cast<float>(g.y0) * inv};
        q.uvMax = {static_cast<float>(g.x1) * inv, static_cast<float>(g.y1) * inv};
        out.push_back(q);
      }
      pen += g.xadvance * scale;
    }
  }
}

}  // namespace engine

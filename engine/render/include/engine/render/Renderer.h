#pragma once
#include <cstdint>
#include <memory>
#include <string>
#include <vector>

#include "engine/render/RenderStats.h"

#include "engine/Result.h"

namespace engine {

class World;

struct RendererConfig {
  std::string regularFont = "/usr/share/fonts/truetype/dejavu/DejaVuSans.ttf";
  std::string boldFont = "/usr/share/fonts/truetype/dejavu/DejaVuSans-Bold.ttf";
  int shadowMapSize = 1024;  // pixels per side
};

// Draws a world with the GL context current on this thread: the mesh renderers instanced per
// shape under a directional light with a shadow map, then the interface canvases and the
// overlay. Draws into whatever framebuffer is bound when Render is called.
class Renderer {
 public:
  explicit Renderer(RendererConfig config = {});
  ~Renderer();
  Renderer(const Renderer&) = delete;
  Renderer& operator=(const Renderer&) = delete;

  // Needs a current GL 3.3 core or GL ES 3.0 context; false with the reason otherwise.
  [[nodiscard]] Status Init();
  void Render(World& world, int widthPx, int heightPx);
  [[nodiscard]] const RenderStats& Stats() const;
  // The frame-time, draw-call and object-count overlay.
  void SetOverlayVisible(bool visible);
  [[nodiscard]] bool OverlayVisible() const;
  // A message across the top of the picture, over everything, in white on red (a data file
  // that no longer loads); wrapped to the width. Empty: none.
  void SetBanner(std::string text);
  [[nodiscard]] const std::string& Banner() const;
  // Waits until the GL has finished drawing (for timing whole frames).
  void Finish();
  // The bound framebuffer's lower-left w × h pixels as RGBA, rows from the top.
  [[nodiscard]] bool ReadPixels(int w, int h, std::vector<uint8_t>& rgba);

 private:
  struct Impl;
  std::unique_ptr<Impl> impl_;
};

}  // namespace engine

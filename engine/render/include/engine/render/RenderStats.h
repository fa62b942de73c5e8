#pragma once

namespace engine {

// What the last frame drew and what it cost.
struct RenderStats {
  int drawCalls = 0;
  int meshesDrawn = 0;   // mesh renderers
  int imagesDrawn = 0;   // interface images, screen and world
  int labelsDrawn = 0;   // interface labels, screen and world
  int sceneObjects = 0;  // objects in the loaded scenes (counted while the overlay shows)
  float renderMs = 0.f;  // milliseconds spent in Render
  float frameMs = 0.f;   // milliseconds since the previous Render began
};

}  // namespace engine

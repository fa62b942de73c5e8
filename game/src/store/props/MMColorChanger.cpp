#include "game/store/props/MMColorChanger.h"

#include <engine/Object.h>
#include <engine/Random.h>
#include <engine/World.h>
#include <engine/render/MeshRenderer.h>

void MMColorChanger::Awake() {
  if (!_renderer) _renderer = GetObject().GetComponent<engine::MeshRenderer>();
  if (MMChocolateColors.empty()) return;
  // Drawn even without a renderer, so that a missing one does not shift every later draw.
  const int index = GetWorld().GetRandom().Range(0, static_cast<int>(MMChocolateColors.size()));
  if (engine::MeshRenderer* r = _renderer.Get())
    r->color = MMChocolateColors[static_cast<size_t>(index)];
}

#pragma once
#include <vector>

#include <engine/Component.h>
#include <engine/Math.h>
#include <engine/ObjectStorage.h>
#include <engine/Ref.h>

namespace engine {
class MeshRenderer;
}

// On a candy item: on creation, paints its renderer in one colour of MMChocolateColors, drawn
// with the world's seeded random generator (so one seed gives the same colours). An empty list
// leaves the colour as the template has it.
class MMColorChanger : public engine::Component {
 public:
  // RGBA, 0 to 1. Read afresh for every candy made: its room comes from the recycled storage.
  std::vector<engine::Vec4, engine::StorageAllocator<engine::Vec4>> MMChocolateColors;
  engine::Ref<engine::MeshRenderer> _renderer;  // the item's renderer; its own first one when unset

  void Awake() override;
};

#pragma once
#include <memory>

#include <engine/Component.h>
#include <engine/Ref.h>

#include "game/kit/pickables/SeedSlot.h"

class PickableTreeSpawner;

// A marker on a tree's branch: on creation it makes a free seed slot at its own world position
// and lists it on its tree.
class TreeSeedSlot : public engine::Component {
 public:
  std::shared_ptr<Tillwork::Pickables::SeedSlot> SeedSlot;  // the slot it made
  engine::Ref<PickableTreeSpawner> _pickableTreeSpawner;    // the tree it belongs to

  // Lists this marker's slot on the tree once more (a scene event may call it).
  void AddToTree();

  void Awake() override;
};

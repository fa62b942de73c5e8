#include "game/store/trees/TreeSeedSlot.h"

#include <engine/Object.h>
#include <engine/Transform.h>

#include "game/store/trees/PickableTreeSpawner.h"

void TreeSeedSlot::Awake() {
  SeedSlot = std::make_shared<Tillwork::Pickables::SeedSlot>(true, GetTransform().Position());
  AddToTree();
}

void TreeSeedSlot::AddToTree() {
  // Listed once more on every call: the same slot may then appear twice on the tree.
  if (PickableTreeSpawner* tree = _pickableTreeSpawner.Get(); tree && SeedSlot)
    tree->seedSpawnerPositions.push_back(SeedSlot);
}

#pragma once
#include <vector>

#include <engine/DataAsset.h>

namespace Tillwork::LevelGeneration {

// The group templates of one difficulty level; each should carry a Group on its root.
struct SpawnableGroups {
  std::vector<engine::TemplateRef> Groups;
};

}  // namespace Tillwork::LevelGeneration

#pragma once
#include <engine/Label.h>
#include <engine/Ref.h>
#include <engine/ui/Image.h>

// One marker of the main panel's level bar.
struct LevelBarUnit {
  engine::Ref<engine::Image> activePanel;  // marks the current level
  engine::Ref<engine::Image> pastLevel;    // marks a finished level
  engine::Ref<engine::Label> levelText;    // the level's number
};

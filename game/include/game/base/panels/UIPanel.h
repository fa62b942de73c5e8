#pragma once
#include <string>

#include <engine/Ref.h>

#include "game/base/panels/UIPanelBase.h"

// One entry of the interface's panel registry: an identifier and the panel it names.
struct UIPanel {
  std::string panelID;
  engine::Ref<UIPanelBase> panel;
};

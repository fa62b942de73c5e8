#pragma once
#include <engine/Component.h>
#include <engine/DataAsset.h>

// Marks the candy machine and names the candy item it makes. No behaviour reads the reference.
class MMMachine : public engine::Component {
 public:
  engine::TemplateRef MMChocalate;  // the candy item's template
};

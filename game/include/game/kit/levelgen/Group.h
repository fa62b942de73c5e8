#pragma once
#include <engine/Component.h>

namespace Tillwork::LevelGeneration {

// Marks the root of a group template: an object or a cluster of objects that a tile carries.
class Group : public engine::Component {};

}  // namespace Tillwork::LevelGeneration

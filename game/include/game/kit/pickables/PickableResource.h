#pragma once
#include <engine/Component.h>

namespace Tillwork::Pickables {

// Marks the coin visual that flies into an unlock zone while a resource is spent.
class PickableResource : public engine::Component {};

}  // namespace Tillwork::Pickables

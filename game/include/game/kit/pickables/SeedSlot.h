#pragma once
#include <engine/Math.h>

namespace Tillwork::Pickables {

// One place on a tree where a pod can hang. Shared (std::shared_ptr) by the tree's marker that
// made it, the tree's list and the pod hanging there, so a pod never outlives its slot record.
class SeedSlot {
 public:
  SeedSlot(bool isAvailable, const engine::Vec3& slotPosition)
      : isAvailable(isAvailable), slotPosition(slotPosition) {}

  bool isAvailable;           // no pod hangs here
  engine::Vec3 slotPosition;  // world units
};

}  // namespace Tillwork::Pickables

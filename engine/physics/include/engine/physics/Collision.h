#pragma once
#include "engine/Math.h"

namespace engine {

class Collider;
class Rigidbody;

struct ContactPoint {
  Vec3 point{0.f};         // world position, between the two surfaces
  Vec3 normal{0.f};        // unit, from the other collider towards the receiving one
  float separation = 0.f;  // world units; negative while the shapes overlap
};

// What OnCollisionEnter receives: the other collider, as seen from the receiving one. The
// pointers are valid during the call; hold a Ref to keep one past it.
struct Collision {
  static constexpr int kMaxContacts = 4;

  Collider* collider = nullptr;      // the other collider
  Collider* thisCollider = nullptr;  // the receiver's collider that touched it
  Rigidbody* rigidbody = nullptr;    // the other collider's body; null when it is static
  // The other's velocity minus the receiver's, taken before the step resolved the contact
  // (world units per second).
  Vec3 relativeVelocity{0.f};
  ContactPoint contacts[kMaxContacts];
  int contactCount = 0;
};

}  // namespace engine

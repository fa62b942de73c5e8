#pragma once

namespace engine {

class TypeRegistry;

// Declares Rigidbody, BoxCollider, SphereCollider and CapsuleCollider (and their enumerations)
// to the data files.
void RegisterPhysicsTypes(TypeRegistry& registry);

}  // namespace engine

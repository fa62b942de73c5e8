#pragma once
#include <cstdint>
#include <vector>

#include "engine/Component.h"
#include "engine/Math.h"
#include "engine/physics/Bounds.h"

namespace engine {

class PhysicsWorld;
class Rigidbody;

enum class ColliderShape : uint8_t { Box, Sphere, Capsule };

// A collision shape on its object, in the object's local space (the object's scale applies).
// It takes part in physics while the component is enabled and its object active; the object's
// layer is its layer. A Rigidbody on the same object makes it part of that body; without one it
// is static (moving its object by transform moves it all the same). A collider on a child of a
// body's object moves with the object, meets nothing of that body and counts as having a body
// for triggers, but does not shape the body's motion.
class Collider : public Component {
 public:
  ~Collider() override;

  [[nodiscard]] virtual ColliderShape Shape() const = 0;

  // Local offset of the shape from the object's origin (object-local units).
  [[nodiscard]] const Vec3& Center() const { return center_; }
  void SetCenter(const Vec3& center);
  // A trigger reports overlaps (OnTriggerEnter/Stay/Exit) and never pushes anything.
  [[nodiscard]] bool IsTrigger() const { return isTrigger_; }
  void SetTrigger(bool trigger);

  // The enabled Rigidbody on this object or its nearest ancestor that has one; null when static.
  [[nodiscard]] Rigidbody* AttachedRigidbody() const;
  // Whether the physics world currently holds this collider.
  [[nodiscard]] bool InSimulation() const { return physics_ != nullptr; }
  // One clock shared by all colliders, ticked whenever one joins or leaves a physics world or
  // turns trigger or solid: systems that read which colliders exist (navigation) look again
  // only when it has moved.
  [[nodiscard]] static uint64_t MembershipClock() { return membershipClock_; }

  // World-space triangles of the shape (spheres and capsules approximated), appended: three
  // floats per vertex, three indices per triangle into the vertices, counter-clockwise seen
  // from outside, so (b - a) x (c - a) points out of the shape.
  virtual void AppendWorldGeometry(std::vector<float>& xyz, std::vector<int>& triangles) const = 0;
  // The axis-aligned world box around the shape.
  [[nodiscard]] virtual Bounds WorldBounds() const = 0;

  void OnEnable() override;
  void OnDisable() override;
  // Physics parts never listen to the notifications of their own objects (the world skips them).
  void OnTriggerEnter(Collider& /*other*/) final {}
  void OnTriggerStay(Collider& /*other*/) final {}
  void OnTriggerExit(Collider& /*other*/) final {}
  void OnCollisionEnter(const Collision& /*collision*/) final {}

 protected:
  // Called after a shape parameter changed, to update the simulation at once.
  void ShapeChanged();
  // Helpers for the shapes: the world position of a local point, and the world rotation.
  [[nodiscard]] Vec3 WorldCenter() const;

 private:
  friend class PhysicsWorld;

  inline static uint64_t membershipClock_ = 0;
  Vec3 center_{0.f};
  bool isTrigger_ = false;
  PhysicsWorld* physics_ = nullptr;  // set while in the simulation
  int32_t slot_ = -1;
};

}  // namespace engine

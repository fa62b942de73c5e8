#pragma once
#include <cstdint>
#include <filesystem>
#include <initializer_list>
#include <memory>
#include <string>
#include <string_view>
#include <vector>

#include "engine/Math.h"
#include "engine/Result.h"
#include "engine/WorldSystem.h"
#include "engine/physics/LayerTable.h"
#include "engine/physics/RaycastHit.h"

namespace engine {

class World;
class Collider;
class Rigidbody;
class Joint;

// The rigid-body simulation of a World. Each physics step (after FixedUpdate):
//   1. the world transforms of static colliders and kinematic bodies go into the simulation
//      (objects moved by transform keep their colliders in step; their scale applies), looked
//      at only where a transform changed since (Transform::WorldStamp);
//   2. the simulation advances by exactly that step;
//   3. dynamic bodies' positions and rotations are written back to their objects;
//   4. trigger enter/stay/exit and collision enter notifications go to every enabled
//      component of both objects.
// A trigger pair notifies when one of the two is a trigger and at least one has a body
// (kinematic counts); collision enter comes between two solid colliders when at least one has
// a dynamic body. Overlaps are the shapes' real overlaps. A collider that leaves the simulation
// (disabled, deactivated, destroyed) gets no exit; coming back while overlapping gives a fresh
// enter. Queries see the simulation as of the last step (or SyncTransforms).
class PhysicsWorld final : public WorldSystem {
 public:
  explicit PhysicsWorld(World& world);
  ~PhysicsWorld() override;
  PhysicsWorld(const PhysicsWorld&) = delete;
  PhysicsWorld& operator=(const PhysicsWorld&) = delete;

  // The world's physics; adds one when the world has none (add it at start-up instead, outside
  // other systems' hooks).
  static PhysicsWorld& Of(World& world);

  // Layer names and the collision matrix from a data file (see LayerTable::Parse). Pairs
  // already touching are re-examined at the next step.
  [[nodiscard]] Status LoadSettings(const std::filesystem::path& path);
  [[nodiscard]] const LayerTable& Layers() const { return layers_; }
  [[nodiscard]] int LayerIndex(std::string_view name) const { return layers_.IndexOf(name); }
  [[nodiscard]] uint32_t LayerMask(std::initializer_list<std::string_view> names) const {
    return layers_.Mask(names);
  }
  [[nodiscard]] uint32_t LayerMask(const std::vector<std::string>& names) const {
    return layers_.Mask(names);
  }
  void SetLayerCollision(int a, int b, bool collide);

  [[nodiscard]] Vec3 Gravity() const { return gravity_; }  // world units per second²
  void SetGravity(const Vec3& gravity);

  // The first collider along the ray within maxDistance whose layer is in layerMask (triggers
  // only when hitTriggers). `direction` need not be unit length. A ray starting inside a shape
  // does not hit that shape.
  bool Raycast(const Vec3& origin, const Vec3& direction, float maxDistance, uint32_t layerMask,
               RaycastHit* hit, bool hitTriggers = false);
  // The same from `from` to `to`.
  bool Linecast(const Vec3& from, const Vec3& to, uint32_t layerMask, RaycastHit* hit,
                bool hitTriggers = false);

  // Pushes every collider's current transform into the simulation now, without stepping.
  void SyncTransforms();
  // Appends every collider now in the simulation.
  void GetColliders(std::vector<Collider*>& out) const;
  [[nodiscard]] size_t ColliderCount() const;
  [[nodiscard]] size_t BodyCount() const;
  // How many colliders and bodies the last push into the simulation (a step, or
  // SyncTransforms) looked at again: those whose transforms moved, new ones, and static
  // triggers still awake. Their settings reach the simulation at once through their setters.
  [[nodiscard]] size_t SyncedLastStep() const;
  // After the last step: pairs of solid colliders' objects holding contact points (near or
  // touching), and trigger pairs overlapping.
  [[nodiscard]] size_t ContactPairsLastStep() const;
  [[nodiscard]] size_t TriggerOverlapsLastStep() const;

  void OnFixedStep(float seconds) override;

  struct Impl;  // the simulation behind the scenes

 private:
  friend class Collider;
  friend class Rigidbody;
  friend class Joint;
  [[nodiscard]] Impl& Internal() { return *impl_; }

  World& world_;  // the world that owns this system
  LayerTable layers_;
  Vec3 gravity_{0.f, -9.81f, 0.f};
  std::unique_ptr<Impl> impl_;
};

}  // namespace engine

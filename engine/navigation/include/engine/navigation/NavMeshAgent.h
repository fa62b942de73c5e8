#pragma once
#include <cstdint>

#include "engine/Component.h"
#include "engine/Math.h"
#include "engine/navigation/NavMeshPath.h"

namespace engine {

class NavigationSystem;

// A character that walks the navigation mesh in the crowd of its world's NavigationSystem. It
// owns its object's position (kept on the mesh) and, with updateRotation, its heading: it turns
// at angularSpeed to face the way it walks. Moving the object from other code warps the agent
// there at the next frame.
//
// A destination is planned at once: SetDestination returns whether a path was found, and
// HasPath and RemainingDistance answer in the same frame. A destination that cannot be reached
// gets a partial path to the nearest reachable point (PathStatus Partial, and Destination() is
// that point); a destination with no mesh near it gets no path. Within stoppingDistance of the
// destination (0.05 at least) the agent stops walking, and keeps its path: HasPath stays true
// until ResetPath, a failed SetDestination or the agent's disabling. Pushed away from it by
// others, it walks back. A stopped agent (SetIsStopped) keeps its path and does not move.
// Disabled or destroyed, it leaves the crowd and forgets its path.
class NavMeshAgent : public Component {
 public:
  float speed = 3.5f;            // world units per second at most
  float angularSpeed = 120.f;    // degrees per second of turning
  float acceleration = 8.f;      // world units per second squared
  float stoppingDistance = 0.f;  // world units from the destination where it stops
  bool autoBraking = true;       // slows down so that it stops at stoppingDistance
  float radius = 0.4f;           // world units, for keeping clear of other agents
  float height = 1.8f;           // world units
  bool updateRotation = true;

  bool SetDestination(const Vec3& target);
  // The end of the path on the mesh; the agent's own position when it has none.
  [[nodiscard]] Vec3 Destination() const;
  [[nodiscard]] bool IsStopped() const { return stopped_; }
  void SetIsStopped(bool stopped);
  [[nodiscard]] bool HasPath() const { return hasPath_; }
  [[nodiscard]] NavMeshPathStatus PathStatus() const { return status_; }
  // World units along the path's corners to its end; 0 without a path.
  [[nodiscard]] float RemainingDistance() const;
  // The corners still ahead, from the agent's position to the destination.
  void GetPath(NavMeshPath& out) const;
  [[nodiscard]] Vec3 Velocity() const;  // world units per second
  [[nodiscard]] bool IsOnNavMesh() const;
  // Moves the agent to the mesh point nearest `position`, keeping its destination; false (and
  // nothing changes) when there is no mesh there.
  bool Warp(const Vec3& position);
  void ResetPath();

  void OnEnable() override;
  void OnDisable() override;

 private:
  friend class NavigationSystem;
  // The world's navigation (owned by the world); set while the system knows this component.
  NavigationSystem* system_ = nullptr;
  int slot_ = -1;        // in the system's list while enabled
  int crowdIndex_ = -1;  // in the crowd; -1 while there is no mesh
  bool hasPath_ = false;
  bool arrived_ = false;
  bool stopped_ = false;
  NavMeshPathStatus status_ = NavMeshPathStatus::Invalid;
  Vec3 requested_{0.f};    // the destination as asked
  Vec3 destination_{0.f};  // the end of the path on the mesh
  uint64_t destinationPoly_ = 0;
  Vec3 written_{0.f};       // the position last given to the object
  float brakeSpeed_ = 0.f;  // world units per second allowed while braking; 0: no limit
};

}  // namespace engine

#pragma once
#include <functional>
#include <memory>
#include <string>
#include <vector>

#include "engine/Math.h"
#include "engine/WorldSystem.h"
#include "engine/navigation/NavMeshBuildSettings.h"
#include "engine/navigation/NavMeshGeometry.h"
#include "engine/navigation/NavMeshPath.h"

namespace engine {

class NavMesh;
class NavMeshAgent;
class NavMeshObstacle;
class NavMeshStatic;
class World;

// The walkable mesh of the loaded levels and the crowd of agents that walk it.
//
// Baking. The input is the colliders that the live NavMeshStatic objects name (see
// NavMeshStatic) plus ExtraGeometry(). At the start of every frame the system asks whether that
// set may have changed since the last bake (a collider joined or left physics, a static came,
// went or changed its settings, RequestBake) and only then compares it with the last bake's; when
// it has changed (a level scene loaded, an unlock activated new static objects, a static object
// went away) the whole mesh is baked again, one tile from scratch (about 10 ms for a 40 x 40
// store), once for all the changes of a frame. A query after a NavMeshStatic appeared or went away
// (an agent given a destination, a warp) sees the change at once, unless one was already seen in
// this frame. Moving or resizing a static collider is not noticed: call RequestBake.
//
// The first mesh is baked in the frame. Later bakes run on a worker thread: the input is copied
// on the main thread in the frame that sees the change, the worker bakes it, and the new mesh
// comes in at the begin of the kBakeSwapFrames-th frame after that one, the main thread waiting
// for the worker then if it is not done, so that a run is the same whatever the machine's speed.
// Until then agents walk and queries answer on the old mesh. Changes seen while a bake runs are
// baked next (the latest input wins), that bake starting when the running one comes in. When the
// new mesh comes in every agent is placed again where it stands (on the nearest walkable point, if
// an obstacle now covers it), keeps its destination and its stopped flag, and has its path planned
// again on the new mesh.
//
// Walking. The crowd advances once per frame, in OnFrameBegin (before Start, the physics steps
// and the updates), by the frame's delta time; agents then write their objects' positions and
// rotations, so game code sees where its agents stand this frame. Obstacles (NavMeshObstacle)
// are shown to the crowd where their objects stand just before it advances; agents steer
// around them and are never pushed by them, nor push them.
//
// Every world needs at most one: Of() finds it or adds it. Add it at start-up; adding a system
// from inside another system's hook is not safe.
class NavigationSystem final : public WorldSystem {
 public:
  explicit NavigationSystem(World& world, const NavMeshBuildSettings& settings = {});
  ~NavigationSystem() override;
  NavigationSystem(const NavigationSystem&) = delete;
  NavigationSystem& operator=(const NavigationSystem&) = delete;

  static NavigationSystem& Of(World& world);

  void OnFrameBegin() override;

  [[nodiscard]] const NavMeshBuildSettings& Settings() const { return settings_; }
  void SetSettings(const NavMeshBuildSettings& settings);  // re-bakes
  // Triangles baked along with the colliders; call RequestBake after changing them.
  [[nodiscard]] NavMeshGeometry& ExtraGeometry() { return extra_; }
  void RequestBake() { dirty_ = true; }
  // Bakes now if a bake is due and none ran in this frame; true when a mesh exists.
  bool EnsureBaked();
  // The current mesh; null before the first bake or when nothing is walkable.
  [[nodiscard]] const NavMesh* Mesh() const { return mesh_.get(); }
  // Bakes that came in (in the frame or from the worker).
  [[nodiscard]] int BakeCount() const { return bakeCount_; }
  // A re-bake is running off the main thread; its mesh comes in at its swap frame.
  [[nodiscard]] bool BakeInFlight() const;
  // Frames from the one in which a change is seen to the one whose begin puts the re-baked mesh
  // in: the third frame after, waiting for the worker if it is not done.
  static constexpr int kBakeSwapFrames = 3;
  // false: every bake runs inside the frame that sees the change (a bake already running still
  // comes in at its frame). For comparisons; the worker is the default.
  void SetBakeOffMainThread(bool offMainThread) { offMainThread_ = offMainThread; }
  // For tests: runs on the worker before each bake off the main thread (a slow worker, a
  // blocked one). Taken when a bake starts.
  void SetBakeWorkerHook(std::function<void()> hook) { workerHook_ = std::move(hook); }
  [[nodiscard]] const std::string& LastBakeError() const { return bakeError_; }

  // Queries on the current mesh (baking first when due).
  bool SamplePosition(const Vec3& point, Vec3* out);
  NavMeshPathStatus CalculatePath(const Vec3& from, const Vec3& to, NavMeshPath& out);

  [[nodiscard]] size_t AgentCount() const { return agents_.size(); }
  [[nodiscard]] size_t ObstacleCount() const { return obstacles_.size(); }

 private:
  friend class NavMeshAgent;
  friend class NavMeshObstacle;
  friend class NavMeshStatic;
  struct Impl;  // the bake input, the mesh and the crowd

  // What statics and agents ask of the system.
  void AddStatic(NavMeshStatic& s);
  void RemoveStatic(NavMeshStatic& s);
  void AddAgent(NavMeshAgent& a);
  void RemoveAgent(NavMeshAgent& a);
  void AddObstacle(NavMeshObstacle& o);
  void RemoveObstacle(NavMeshObstacle& o);
  bool SetDestination(NavMeshAgent& a, const Vec3& target);
  void SetStopped(NavMeshAgent& a, bool stopped);
  bool Warp(NavMeshAgent& a, const Vec3& position);
  void ResetPath(NavMeshAgent& a);
  float MeasurePath(const NavMeshAgent& a, NavMeshPath* corners) const;
  [[nodiscard]] Vec3 Velocity(const NavMeshAgent& a) const;
  [[nodiscard]] bool OnMesh(const NavMeshAgent& a) const;

  NavMeshBuildSettings settings_;
  NavMeshGeometry extra_;
  std::unique_ptr<NavMesh> mesh_;
  std::unique_ptr<Impl> impl_;
  std::vector<NavMeshAgent*> agents_;
  std::vector<NavMeshObstacle*> obstacles_;
  std::function<void()> workerHook_;
  bool offMainThread_ = true;
  bool dirty_ = true;
  int bakeCount_ = 0;
  std::string bakeError_;
};

}  // namespace engine

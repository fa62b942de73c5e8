#include "engine/navigation/NavigationSystem.h"

#include <DetourCommon.h>
#include <DetourCrowd.h>

#include <algorithm>
#include <cmath>
#include <functional>
#include <system_error>
#include <thread>

#include "NavMeshImpl.h"
#include "engine/Log.h"
#include "engine/Object.h"
#include "engine/World.h"
#include "engine/navigation/NavMesh.h"
#include "engine/navigation/NavMeshAgent.h"
#include "engine/navigation/NavMeshObstacle.h"
#include "engine/navigation/NavMeshStatic.h"
#include "engine/physics/Collider.h"

namespace engine {

namespace {

constexpr float kArriveMin = 0.05f;       // world units: the least stopping distance
constexpr float kMovedSq = 1e-6f;         // squared world units: moved by other code
constexpr float kTurnMinSpeedSq = 1e-4f;  // squared world units per second: too slow to turn
constexpr float kBrakeFloor = 0.1f;       // part of the speed kept while braking, to get there
constexpr float kObstacleJumpSq = 25.f;   // squared world units in a frame: moved, not walked
constexpr uint64_t kHashSeed = 1469598103934665603ull;

float ArriveDistance(const NavMeshAgent& a) { return std::max(a.stoppingDistance, kArriveMin); }
Vec3 ToVec(const float* p) { return {p[0], p[1], p[2]}; }

void Mix(uint64_t& hash, uint64_t value) {
  hash ^= value;
  hash *= 1099511628211ull;
}

// The colliders an object brings to the bake: its own enabled non-trigger ones and, with
// `includeChildren`, those of active descendants that have no NavMeshStatic of their own.
template <class F>
void VisitColliders(const Object& o, bool root, bool includeChildren,
                    std::vector<Collider*>& scratch, F& visit) {
  if (!o.ActiveInHierarchy()) return;
  if (!root && o.GetComponent<NavMeshStatic>()) return;
  scratch.clear();
  o.GetComponents<Collider>(scratch);
  for (Collider* c : scratch)
    if (c->Enabled() && !c->IsTrigger()) visit(*c);
  if (!includeChildren) return;
  for (const auto& child : o.Children()) VisitColliders(*child, false, true, scratch, visit);
}

// The mesh, or nothing with the reason in `error`.
std::unique_ptr<NavMesh> BakeOrSay(const NavMeshGeometry& input,
                                   const NavMeshBuildSettings& settings, std::string& error) {
  Result<std::unique_ptr<NavMesh>> made = NavMesh::Bake(input, settings);
  if (made) return std::move(*made);
  error = std::move(made).error();
  return nullptr;
}

// A bake off the main thread. Its input is copied on the main thread when the change is seen,
// so the worker reads nothing of the scene; its mesh is taken on the main thread at `swapFrame`.
struct BakeJob {
  NavMeshGeometry input;
  NavMeshBuildSettings settings;
  std::function<void()> hook;  // the test hook, copied so that the worker owns what it runs
  uint64_t swapFrame = 0;
  std::unique_ptr<NavMesh> result;
  std::string error;
  std::thread thread;

  void Run() {
    if (hook) hook();
    error.clear();
    result = input.TriangleCount() > 0 ? BakeOrSay(input, settings, error) : nullptr;
  }
};

}  // namespace

struct NavigationSystem::Impl {
  Impl(NavigationSystem& s, World& w) : sys(s), world(w) {}
  ~Impl() {
    // A bake in flight is waited for: the worker owns nothing it could leave behind.
    if (job.thread.joinable()) job.thread.join();
    dtFreeCrowd(crowd);
  }
  Impl(const Impl&) = delete;
  Impl& operator=(const Impl&) = delete;

  [[nodiscard]] const NavMesh::Impl& Mesh() const { return sys.mesh_->GetImpl(); }
  [[nodiscard]] const float* Extents() const { return Ptr(sys.settings_.queryExtents); }
  [[nodiscard]] dtCrowdAgent* Agent(const NavMeshAgent& a) const {
    return crowd->getEditableAgent(a.crowdIndex_);
  }
  [[nodiscard]] static bool Moving(const NavMeshAgent& a) {
    return a.hasPath_ && !a.stopped_ && !a.arrived_;
  }

  [[nodiscard]] bool InputMayHaveChanged() const;
  uint64_t Signature();
  void Capture(NavMeshGeometry& into);
  void Bake();
  void BakeLater();
  void Start(uint64_t swapFrame);
  void Finish();
  void Install(std::unique_ptr<NavMesh> baked, const std::string& error, bool hadInput);
  void RebuildCrowd(int capacity);
  void Join(NavMeshAgent& a);
  void Join(NavMeshObstacle& o);
  void ShowObstacle(NavMeshObstacle& o, float dt);
  bool Place(NavMeshAgent& a, const Vec3& position);
  bool Plan(NavMeshAgent& a, const Vec3& target);
  void Replan(NavMeshAgent& a);
  void ApplyMove(NavMeshAgent& a);
  void UpdateArrival(NavMeshAgent& a);
  void ClearPath(NavMeshAgent& a);
  [[nodiscard]] float CorridorLength(const dtCrowdAgent& ag) const;
  [[nodiscard]] dtCrowdAgentParams ParamsOf(const NavMeshAgent& a) const;
  void AfterUpdate(NavMeshAgent& a, float dt);

  NavigationSystem& sys;
  World& world;
  dtCrowd* crowd = nullptr;
  int capacity = 0;
  int members = 0;  // agents in the crowd
  std::vector<NavMeshStatic*> statics;
  std::vector<Collider*> scratch;
  NavMeshGeometry input;  // reused by each bake made in the frame
  uint64_t signature = 0;
  uint64_t colliderClock = ~uint64_t{0};  // Collider::MembershipClock() at the last look
  bool bakedThisFrame = false;
  uint64_t frame = 0;  // frames begun
  BakeJob job;
  bool inFlight = false;
  NavMeshGeometry queued;  // the latest input seen while a bake was in flight
  bool followUp = false;
  struct {
    size_t xyz = 0, triangles = 0, walkable = 0;
  } lastCapture;  // the sizes of the last input captured
};

// Whether the colliders the next bake would take may differ from the last bake's: a collider
// joined or left physics somewhere (enabled, disabled, activated, created, destroyed, made
// trigger or solid), or a static's settings changed. Statics joining or leaving mark the system
// dirty themselves. Moving colliders, or re-parenting live ones, is not seen, as moving never was.
bool NavigationSystem::Impl::InputMayHaveChanged() const {
  if (Collider::MembershipClock() != colliderClock) return true;
  for (const NavMeshStatic* s : statics)
    if (s->walkable != s->seenWalkable_ || s->includeChildren != s->seenIncludeChildren_)
      return true;
  return false;
}

// A hash of the colliders the next bake would take, in hierarchy order. What it saw counts as
// seen: InputMayHaveChanged stays false until something else happens.
uint64_t NavigationSystem::Impl::Signature() {
  uint64_t hash = kHashSeed;
  colliderClock = Collider::MembershipClock();
  for (NavMeshStatic* s : statics) {
    s->seenWalkable_ = s->walkable;
    s->seenIncludeChildren_ = s->includeChildren;
    auto visit = [&](Collider& c) {
      Mix(hash, (uint64_t{c.Id().generation} << 32) | c.Id().index);
      Mix(hash, s->walkable ? 1 : 2);
    };
    VisitColliders(s->GetObject(), true, s->includeChildren, scratch, visit);
  }
  return hash;
}

// The bake input as the colliders stand now, and its signature, so that the change is not seen
// again.
void NavigationSystem::Impl::Capture(NavMeshGeometry& into) {
  into.Clear();
  // The two buffers take turns (one with the worker, one filling) and keep their room. One with
  // less room than the last capture takes twice that, so the zones that open later fit in it.
  auto room = [](auto& list, size_t last) {
    if (list.capacity() < last) list.reserve(2 * last);
  };
  room(into.xyz, lastCapture.xyz);
  room(into.triangles, lastCapture.triangles);
  room(into.walkable, lastCapture.walkable);
  into.Append(sys.extra_);
  uint64_t hash = kHashSeed;
  for (NavMeshStatic* s : statics) {
    s->seenWalkable_ = s->walkable;
    s->seenIncludeChildren_ = s->includeChildren;
    auto visit = [&](Collider& c) {
      c.AppendWorldGeometry(into.xyz, into.triangles);
      into.MarkAppended(s->walkable);
      Mix(hash, (uint64_t{c.Id().generation} << 32) | c.Id().index);
      Mix(hash, s->walkable ? 1 : 2);
    };
    VisitColliders(s->GetObject(), true, s->includeChildren, scratch, visit);
  }
  signature = hash;
  colliderClock = Collider::MembershipClock();
  sys.dirty_ = false;
  bakedThisFrame = true;
  lastCapture = {into.xyz.size(), into.triangles.size(), into.walkable.size()};
}

// In the frame: the first mesh (nothing to walk on meanwhile), or the input changed while there
// is no mesh.
void NavigationSystem::Impl::Bake() {
  Capture(input);
  std::string error;
  std::unique_ptr<NavMesh> baked;
  if (input.TriangleCount() > 0) baked = BakeOrSay(input, sys.settings_, error);
  Install(std::move(baked), error, input.TriangleCount() > 0);
}

// Off the main thread while agents walk the old mesh; the new one comes in kBakeSwapFrames frames
// after this one, whatever the worker's speed. A change while a bake runs is kept (the latest
// wins) and baked when that bake is in.
void NavigationSystem::Impl::BakeLater() {
  Capture(queued);
  if (inFlight) {
    followUp = true;
    return;
  }
  Start(frame + kBakeSwapFrames);
}

void NavigationSystem::Impl::Start(uint64_t swapFrame) {
  std::swap(job.input, queued);
  job.settings = sys.settings_;
  job.hook = sys.workerHook_;
  job.swapFrame = swapFrame;
  job.result.reset();
  inFlight = true;
  try {
    job.thread = std::thread([j = &job] { j->Run(); });
  } catch (const std::system_error&) {
    job.Run();  // no thread to be had: baked here, still put in at its frame
  }
}

// The swap frame: waits for the worker if need be and puts its mesh in.
void NavigationSystem::Impl::Finish() {
  if (job.thread.joinable()) job.thread.join();
  inFlight = false;
  Install(std::move(job.result), job.error, job.input.TriangleCount() > 0);
  if (!followUp) return;
  followUp = false;
  if (sys.mesh_) {
    Start(frame + kBakeSwapFrames);
    return;
  }
  std::swap(input, queued);
  std::string error;
  std::unique_ptr<NavMesh> baked;
  if (input.TriangleCount() > 0) baked = BakeOrSay(input, sys.settings_, error);
  Install(std::move(baked), error, input.TriangleCount() > 0);
}

void NavigationSystem::Impl::Install(std::unique_ptr<NavMesh> baked, const std::string& error,
                                     bool hadInput) {
  ++sys.bakeCount_;
  sys.bakeError_ = hadInput ? error : std::string();
  if (hadInput && !baked) Log::Warning("navigation: no walkable mesh: " + sys.bakeError_);
  // The crowd moves to the new mesh before the old one goes.
  std::unique_ptr<NavMesh> old = std::move(sys.mesh_);
  sys.mesh_ = std::move(baked);
  RebuildCrowd(std::max(sys.settings_.maxAgents,
                        static_cast<int>(sys.agents_.size() + sys.obstacles_.size())));
}

// A new crowd on the current mesh with every agent where it stands, its path planned again.
void NavigationSystem::Impl::RebuildCrowd(int newCapacity) {
  for (NavMeshAgent* a : sys.agents_) a->crowdIndex_ = -1;
  for (NavMeshObstacle* o : sys.obstacles_) o->crowdIndex_ = -1;
  members = 0;
  if (!sys.mesh_) {
    for (NavMeshAgent* a : sys.agents_) ClearPath(*a);
    dtFreeCrowd(crowd);
    crowd = nullptr;
    capacity = 0;
    return;
  }
  if (!crowd) crowd = dtAllocCrowd();
  capacity = std::max(newCapacity, 1);
  if (!crowd || !crowd->init(capacity, sys.settings_.agentRadius, Mesh().mesh)) {
    Log::Error("navigation: cannot create the crowd");
    dtFreeCrowd(crowd);
    crowd = nullptr;
    capacity = 0;
    return;
  }
  // Medium-quality velocity sampling: a third cheaper than finer sampling with 200 agents, and
  // no visible difference with the store's dozen.
  dtObstacleAvoidanceParams avoid = *crowd->getObstacleAvoidanceParams(0);
  avoid.adaptiveDivs = 5;
  avoid.adaptiveRings = 2;
  avoid.adaptiveDepth = 2;
  crowd->setObstacleAvoidanceParams(0, &avoid);
  for (NavMeshAgent* a : sys.agents_) {
    Join(*a);
    if (a->hasPath_) Replan(*a);
  }
  for (NavMeshObstacle* o : sys.obstacles_) Join(*o);
}

void NavigationSystem::Impl::Join(NavMeshAgent& a) {
  if (!crowd || a.crowdIndex_ >= 0) return;
  if (members >= capacity) {
    RebuildCrowd(capacity * 2);  // takes `a` in with the others
    return;
  }
  const dtCrowdAgentParams params = ParamsOf(a);
  const Vec3 position = a.GetTransform().Position();
  const int index = crowd->addAgent(Ptr(position), &params);
  if (index < 0) return;
  a.crowdIndex_ = index;
  ++members;
  a.written_ = position;
  // The crowd searches a small box around the agent; ours is the settings' query box.
  Place(a, position);
}

// An obstacle is a crowd entry that the crowd never moves: its state stays invalid, so the crowd
// skips it in every step of its own (planning, steering, moving, being pushed), while its circle
// still sits in the crowd's proximity grid, where walking agents find it among their neighbours
// for avoidance and for keeping out of each other.
void NavigationSystem::Impl::Join(NavMeshObstacle& o) {
  if (!crowd || o.crowdIndex_ >= 0) return;
  if (members >= capacity) {
    RebuildCrowd(capacity * 2);  // takes `o` in with the others
    return;
  }
  dtCrowdAgentParams p{};
  p.radius = std::max(o.radius, 0.01f);
  p.height = std::max(o.height, 0.01f);
  p.collisionQueryRange = p.radius;
  p.pathOptimizationRange = p.radius;
  const Vec3 position = o.GetTransform().Position();
  const int index = crowd->addAgent(Ptr(position), &p);
  if (index < 0) return;
  o.crowdIndex_ = index;
  ++members;
  o.seen_ = false;
  ShowObstacle(o, 0.f);
}

// Where the obstacle stands now, and how fast it came there: agents avoid where it is heading.
void NavigationSystem::Impl::ShowObstacle(NavMeshObstacle& o, float dt) {
  if (!crowd || o.crowdIndex_ < 0) return;
  dtCrowdAgent* ag = crowd->getEditableAgent(o.crowdIndex_);
  const Vec3 position = o.GetTransform().Position();
  Vec3 velocity(0.f);
  if (o.seen_ && dt > 0.f) {
    Vec3 step = position - o.last_;
    step.y = 0.f;
    if (glm::length2(step) < kObstacleJumpSq) velocity = step / dt;  // else set down elsewhere
  }
  o.last_ = position;
  o.seen_ = true;
  ag->state = DT_CROWDAGENT_STATE_INVALID;
  ag->targetState = DT_CROWDAGENT_TARGET_NONE;
  ag->nneis = 0;
  dtVcopy(ag->npos, Ptr(position));
  dtVcopy(ag->vel, Ptr(velocity));
  dtVcopy(ag->dvel, Ptr(velocity));
  dtVcopy(ag->nvel, Ptr(velocity));
  ag->desiredSpeed = glm::length(velocity);
}

// Puts the agent on the mesh point nearest `position`, standing, without a move target.
bool NavigationSystem::Impl::Place(NavMeshAgent& a, const Vec3& position) {
  float nearest[3];
  const dtPolyRef ref = Mesh().Nearest(Ptr(position), Extents(), nearest);
  if (!ref) return false;
  dtCrowdAgent* ag = Agent(a);
  ag->corridor.reset(ref, nearest);
  ag->boundary.reset();
  ag->partial = false;
  ag->topologyOptTime = 0;
  ag->targetReplanTime = 0;
  ag->nneis = 0;
  dtVset(ag->dvel, 0, 0, 0);
  dtVset(ag->nvel, 0, 0, 0);
  dtVset(ag->vel, 0, 0, 0);
  dtVcopy(ag->npos, nearest);
  ag->desiredSpeed = 0;
  ag->state = DT_CROWDAGENT_STATE_WALKING;
  ag->targetState = DT_CROWDAGENT_TARGET_NONE;
  ag->targetRef = 0;
  ag->targetPathqRef = DT_PATHQ_INVALID;
  ag->targetReplan = false;
  return true;
}

// Plans at once from where the agent stands and gives the crowd the corridor, as the crowd's own
// path request would a frame later. A partial path ends at the reachable point nearest the
// target, and that point becomes the destination, so the crowd does not keep re-planning.
bool NavigationSystem::Impl::Plan(NavMeshAgent& a, const Vec3& target) {
  if (!crowd || a.crowdIndex_ < 0) return false;
  dtCrowdAgent* ag = Agent(a);
  if (ag->state != DT_CROWDAGENT_STATE_WALKING) return false;
  const NavMesh::Impl& mesh = Mesh();
  float end[3];
  dtPolyRef endRef = mesh.Nearest(Ptr(target), Extents(), end);
  if (!endRef) return false;
  dtPolyRef* path = mesh.pathScratch.data();
  bool partial = false;
  const int count = mesh.FindPath(ag->corridor.getFirstPoly(), endRef, ag->npos, end, path,
                                  kMaxPathPolys, &partial);
  if (count == 0) return false;
  if (partial) {
    endRef = path[count - 1];
    mesh.query->closestPointOnPoly(endRef, end, end, nullptr);
  }
  ag->corridor.setCorridor(end, path, count);
  ag->boundary.reset();
  ag->partial = partial;
  a.hasPath_ = true;
  a.status_ = partial ? NavMeshPathStatus::Partial : NavMeshPathStatus::Complete;
  a.destination_ = ToVec(end);
  a.destinationPoly_ = endRef;
  a.brakeSpeed_ = 0;
  return true;
}

// After a move, a re-bake, a resume or a lost path: plan to the asked destination again.
void NavigationSystem::Impl::Replan(NavMeshAgent& a) {
  a.arrived_ = false;
  if (!Plan(a, a.requested_)) {
    ClearPath(a);
    return;
  }
  UpdateArrival(a);
  ApplyMove(a);
}

// The crowd steers only agents that have somewhere to go.
void NavigationSystem::Impl::ApplyMove(NavMeshAgent& a) {
  if (!crowd || a.crowdIndex_ < 0) return;
  dtCrowdAgent* ag = Agent(a);
  if (Moving(a)) {
    ag->targetRef = static_cast<dtPolyRef>(a.destinationPoly_);
    dtVcopy(ag->targetPos, Ptr(a.destination_));
    ag->targetPathqRef = DT_PATHQ_INVALID;
    ag->targetReplan = false;
    ag->targetReplanTime = 0;
    ag->targetState = DT_CROWDAGENT_TARGET_VALID;
  } else if (ag->targetState != DT_CROWDAGENT_TARGET_NONE) {
    crowd->resetMoveTarget(a.crowdIndex_);
  }
}

// Arrival within the stopping distance, and the braking speed before it. The straight line is a
// lower bound of the path, so the path is measured only when it could matter.
void NavigationSystem::Impl::UpdateArrival(NavMeshAgent& a) {
  a.brakeSpeed_ = 0;
  if (!Moving(a)) return;
  const dtCrowdAgent* ag = Agent(a);
  const float arrive = ArriveDistance(a);
  const bool braking = a.autoBraking && a.acceleration > 0.f;
  const float brakeReach = braking ? a.speed * a.speed / (2.f * a.acceleration) : 0.f;
  if (dtVdist(ag->npos, Ptr(a.destination_)) > arrive + brakeReach) return;
  const float remaining = CorridorLength(*ag);
  if (remaining <= arrive) {
    a.arrived_ = true;
    ApplyMove(a);
    return;
  }
  if (braking && remaining - arrive < brakeReach)
    a.brakeSpeed_ =
        std::max(std::sqrt(2.f * a.acceleration * (remaining - arrive)), kBrakeFloor * a.speed);
}

void NavigationSystem::Impl::ClearPath(NavMeshAgent& a) {
  a.hasPath_ = false;
  a.arrived_ = false;
  a.status_ = NavMeshPathStatus::Invalid;
  a.destinationPoly_ = 0;
  a.brakeSpeed_ = 0;
  if (crowd && a.crowdIndex_ >= 0) crowd->resetMoveTarget(a.crowdIndex_);
}

float NavigationSystem::Impl::CorridorLength(const dtCrowdAgent& ag) const {
  return Mesh().StraightLength(ag.npos, ag.corridor.getTarget(), ag.corridor.getPath(),
                               ag.corridor.getPathCount());
}

dtCrowdAgentParams NavigationSystem::Impl::ParamsOf(const NavMeshAgent& a) const {
  dtCrowdAgentParams p{};
  p.radius = std::max(a.radius, 0.01f);
  p.height = std::max(a.height, 0.01f);
  p.maxAcceleration = std::max(a.acceleration, 0.f);
  p.maxSpeed = std::max(a.brakeSpeed_ > 0.f ? std::min(a.speed, a.brakeSpeed_) : a.speed, 0.f);
  p.collisionQueryRange = p.radius * 12.f;
  p.pathOptimizationRange = p.radius * 30.f;
  // No separation: it pushes agents apart across the whole query range and keeps one from
  // reaching a destination next to another that stands; avoidance keeps them apart enough.
  p.separationWeight = 0.f;
  p.updateFlags = DT_CROWD_ANTICIPATE_TURNS | DT_CROWD_OPTIMIZE_VIS | DT_CROWD_OPTIMIZE_TOPO;
  // Avoidance picks among sampled velocities, a few degrees off the path: only worth it with
  // other agents near (found by the last update). Alone, an agent follows its corridor exactly.
  if (a.crowdIndex_ >= 0 && Agent(a)->nneis > 0) p.updateFlags |= DT_CROWD_OBSTACLE_AVOIDANCE;
  p.obstacleAvoidanceType = 0;
  p.queryFilterType = 0;
  return p;
}

// The crowd has moved the agent: its object follows, turns toward its velocity, and the agent
// checks for arrival (or, arrived and pushed away, walks back).
void NavigationSystem::Impl::AfterUpdate(NavMeshAgent& a, float dt) {
  if (a.crowdIndex_ < 0) return;
  dtCrowdAgent* ag = Agent(a);
  if (ag->state != DT_CROWDAGENT_STATE_WALKING) return;
  Transform& t = a.GetTransform();
  t.SetPosition(ToVec(ag->npos));
  a.written_ = t.Position();

  const float vx = ag->vel[0], vz = ag->vel[2];
  if (a.updateRotation && vx * vx + vz * vz > kTurnMinSpeedSq) {
    const Vec3 f = t.Forward();
    const float current = glm::degrees(std::atan2(f.x, f.z));
    const float wanted = glm::degrees(std::atan2(vx, vz));
    const float delta = std::fmod(wanted - current + 540.f, 360.f) - 180.f;
    const float step = std::max(a.angularSpeed, 0.f) * dt;
    const float yaw = current + std::clamp(delta, -step, step);
    t.SetRotation(glm::angleAxis(glm::radians(yaw), Vec3(0, 1, 0)));
  }

  if (Moving(a)) {
    if (ag->targetState == DT_CROWDAGENT_TARGET_FAILED)
      Replan(a);
    else
      UpdateArrival(a);
  } else if (a.hasPath_ && a.arrived_ && !a.stopped_ &&
             dtVdist(ag->npos, Ptr(a.destination_)) >
                 ArriveDistance(a) + std::max(a.radius, 0.1f)) {
    Replan(a);
  }
}

NavigationSystem::NavigationSystem(World& world, const NavMeshBuildSettings& settings)
    : settings_(settings), impl_(std::make_unique<Impl>(*this, world)) {
  agents_.reserve(static_cast<size_t>(std::max(settings.maxAgents, 1)));
  impl_->statics.reserve(64);
}

NavigationSystem::~NavigationSystem() {
  // Normally every agent, obstacle and static has left already (the world removes objects first).
  for (NavMeshAgent* a : agents_) {
    a->system_ = nullptr;
    a->slot_ = -1;
    a->crowdIndex_ = -1;
  }
  for (NavMeshObstacle* o : obstacles_) {
    o->system_ = nullptr;
    o->slot_ = -1;
    o->crowdIndex_ = -1;
  }
  for (NavMeshStatic* s : impl_->statics) {
    s->system_ = nullptr;
    s->slot_ = -1;
  }
  impl_.reset();  // the crowd before the mesh it walks
}

NavigationSystem& NavigationSystem::Of(World& world) {
  if (auto* s = world.GetSystem<NavigationSystem>()) return *s;
  return world.AddSystem(std::make_unique<NavigationSystem>(world));
}

void NavigationSystem::SetSettings(const NavMeshBuildSettings& settings) {
  settings_ = settings;
  dirty_ = true;
}

bool NavigationSystem::EnsureBaked() {
  Impl& m = *impl_;
  if (dirty_ && !m.bakedThisFrame) {
    if (m.inFlight || (mesh_ && offMainThread_))
      m.BakeLater();
    else
      m.Bake();
  }
  return mesh_ != nullptr;
}

bool NavigationSystem::BakeInFlight() const { return impl_->inFlight; }

void NavigationSystem::OnFrameBegin() {
  Impl& m = *impl_;
  ++m.frame;
  m.bakedThisFrame = false;
  if (m.inFlight && m.frame >= m.job.swapFrame) m.Finish();
  // The colliders are hashed only when one may have come or gone.
  if (!dirty_ && m.InputMayHaveChanged() && m.Signature() != m.signature) dirty_ = true;
  EnsureBaked();
  if (!m.crowd) return;
  for (NavMeshAgent* a : agents_) {
    if (a->crowdIndex_ < 0) m.Join(*a);
    if (a->crowdIndex_ < 0) continue;
    // Moved by other code since the last frame: the agent goes there.
    const Vec3 position = a->GetTransform().Position();
    if (glm::distance2(position, a->written_) > kMovedSq && !Warp(*a, position)) {
      dtCrowdAgent* ag = m.Agent(*a);
      ag->state = DT_CROWDAGENT_STATE_INVALID;
      dtVcopy(ag->npos, Ptr(position));
      a->written_ = position;
    }
    const dtCrowdAgentParams params = m.ParamsOf(*a);
    m.crowd->updateAgentParameters(a->crowdIndex_, &params);
  }
  const float dt = m.world.GetTime().deltaTime;
  for (NavMeshObstacle* o : obstacles_) {
    if (o->crowdIndex_ < 0) m.Join(*o);
    m.ShowObstacle(*o, dt);
  }
  if (dt <= 0.f) return;
  m.crowd->update(dt, nullptr);
  for (NavMeshAgent* a : agents_) m.AfterUpdate(*a, dt);
}

bool NavigationSystem::SamplePosition(const Vec3& point, Vec3* out) {
  return EnsureBaked() && mesh_->SamplePosition(point, out);
}

NavMeshPathStatus NavigationSystem::CalculatePath(const Vec3& from, const Vec3& to,
                                                  NavMeshPath& out) {
  if (!EnsureBaked()) {
    out.Clear();
    return out.status;
  }
  return mesh_->CalculatePath(from, to, out);
}

void NavigationSystem::AddStatic(NavMeshStatic& s) {
  s.system_ = this;
  s.slot_ = static_cast<int>(impl_->statics.size());
  impl_->statics.push_back(&s);
  dirty_ = true;
}

void NavigationSystem::RemoveStatic(NavMeshStatic& s) {
  auto& list = impl_->statics;
  if (s.slot_ < 0 || s.slot_ >= static_cast<int>(list.size()) || list[s.slot_] != &s) return;
  list[s.slot_] = list.back();
  list[s.slot_]->slot_ = s.slot_;
  list.pop_back();
  s.slot_ = -1;
  dirty_ = true;
}

void NavigationSystem::AddAgent(NavMeshAgent& a) {
  a.system_ = this;
  a.slot_ = static_cast<int>(agents_.size());
  agents_.push_back(&a);
  if (!dirty_) impl_->Join(a);
}

void NavigationSystem::RemoveAgent(NavMeshAgent& a) {
  if (a.slot_ < 0 || a.slot_ >= static_cast<int>(agents_.size()) || agents_[a.slot_] != &a) return;
  Impl& m = *impl_;
  m.ClearPath(a);
  if (m.crowd && a.crowdIndex_ >= 0) {
    m.crowd->removeAgent(a.crowdIndex_);
    --m.members;
  }
  a.crowdIndex_ = -1;
  agents_[a.slot_] = agents_.back();
  agents_[a.slot_]->slot_ = a.slot_;
  agents_.pop_back();
  a.slot_ = -1;
}

void NavigationSystem::AddObstacle(NavMeshObstacle& o) {
  o.system_ = this;
  o.slot_ = static_cast<int>(obstacles_.size());
  obstacles_.push_back(&o);
  if (!dirty_) impl_->Join(o);
}

void NavigationSystem::RemoveObstacle(NavMeshObstacle& o) {
  if (o.slot_ < 0 || o.slot_ >= static_cast<int>(obstacles_.size()) || obstacles_[o.slot_] != &o)
    return;
  Impl& m = *impl_;
  if (m.crowd && o.crowdIndex_ >= 0) {
    m.crowd->removeAgent(o.crowdIndex_);
    --m.members;
  }
  o.crowdIndex_ = -1;
  obstacles_[o.slot_] = obstacles_.back();
  obstacles_[o.slot_]->slot_ = o.slot_;
  obstacles_.pop_back();
  o.slot_ = -1;
}

bool NavigationSystem::SetDestination(NavMeshAgent& a, const Vec3& target) {
  Impl& m = *impl_;
  EnsureBaked();
  m.Join(a);
  // The same destination again (callers often repeat it every frame): the path stands.
  if (a.hasPath_ && target == a.requested_) return true;
  a.requested_ = target;
  a.arrived_ = false;
  if (!m.Plan(a, target)) {
    m.ClearPath(a);
    return false;
  }
  m.UpdateArrival(a);
  m.ApplyMove(a);
  return true;
}

void NavigationSystem::SetStopped(NavMeshAgent& a, bool stopped) {
  if (a.stopped_ == stopped) return;
  a.stopped_ = stopped;
  if (!a.hasPath_ || a.crowdIndex_ < 0) return;
  // A stopped agent's corridor is dropped by the crowd; resuming plans it again.
  if (stopped)
    impl_->ApplyMove(a);
  else if (!a.arrived_)
    impl_->Replan(a);
}

bool NavigationSystem::Warp(NavMeshAgent& a, const Vec3& position) {
  Impl& m = *impl_;
  EnsureBaked();
  m.Join(a);
  if (a.crowdIndex_ < 0 || !m.Place(a, position)) return false;
  Transform& t = a.GetTransform();
  t.SetPosition(ToVec(m.Agent(a)->npos));
  a.written_ = t.Position();
  if (a.hasPath_) m.Replan(a);
  return true;
}

void NavigationSystem::ResetPath(NavMeshAgent& a) { impl_->ClearPath(a); }

float NavigationSystem::MeasurePath(const NavMeshAgent& a, NavMeshPath* corners) const {
  if (corners) corners->Clear();
  const Impl& m = *impl_;
  if (!a.hasPath_ || !m.crowd || a.crowdIndex_ < 0) return 0.f;
  const dtCrowdAgent* ag = m.Agent(a);
  const NavMesh::Impl& mesh = m.Mesh();
  const dtPolyRef* path = ag->corridor.getPath();
  int count = ag->corridor.getPathCount();
  const float* end = ag->corridor.getTarget();
  if (!Impl::Moving(a) || count == 0) {
    // Not walking, the crowd keeps no corridor: plan one for the answer.
    bool partial = false;
    count = mesh.FindPath(ag->corridor.getFirstPoly(), static_cast<dtPolyRef>(a.destinationPoly_),
                          ag->npos, Ptr(a.destination_), mesh.pathScratch.data(), kMaxPathPolys,
                          &partial);
    path = mesh.pathScratch.data();
    end = Ptr(a.destination_);
    if (count == 0) return dtVdist(ag->npos, end);
  }
  if (!corners) return mesh.StraightLength(ag->npos, end, path, count);
  const int points = mesh.StraightPath(ag->npos, end, path, count);
  const float* p = mesh.straightScratch.data();
  for (int i = 0; i < points; ++i) corners->corners.push_back(ToVec(p + 3 * i));
  corners->status = a.status_;
  return corners->Length();
}

Vec3 NavigationSystem::Velocity(const NavMeshAgent& a) const {
  if (!impl_->crowd || a.crowdIndex_ < 0) return Vec3(0.f);
  return ToVec(impl_->Agent(a)->vel);
}

bool NavigationSystem::OnMesh(const NavMeshAgent& a) const {
  return impl_->crowd && a.crowdIndex_ >= 0 &&
         impl_->Agent(a)->state == DT_CROWDAGENT_STATE_WALKING;
}

}  // namespace engine

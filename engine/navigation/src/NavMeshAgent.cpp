/*
 * Forwards an agent's calls to its world's NavigationSystem, which sets system_ and slot_ on
 * enabling; without a slot, moves fail and queries give neutral answers.
 */
#include "engine/navigation/NavMeshAgent.h"

#include "engine/Object.h"
#include "engine/World.h"
#include "engine/navigation/NavigationSystem.h"

namespace engine {

// The agent's state lives here; the crowd and the mesh work happen in the system.

void NavMeshAgent::OnEnable() { NavigationSystem::Of(GetWorld()).AddAgent(*this); }

void NavMeshAgent::OnDisable() {
  // Removal resets slot_ to -1 but keeps system_, so the other methods test both.
  if (system_) system_->RemoveAgent(*this);
}

bool NavMeshAgent::SetDestination(const Vec3& target) {
  if (!system_ || slot_ < 0) return false;  // only an enabled agent walks
  return system_->SetDestination(*this, target);
}

Vec3 NavMeshAgent::Destination() const {
  // The planned end on the mesh: for a partial path, the reachable point, not the target asked
  // for.
  return hasPath_ ? destination_ : GetTransform().Position();
}

void NavMeshAgent::SetIsStopped(bool stopped) {
  if (system_ && slot_ >= 0)
    system_->SetStopped(*this, stopped);
  else
    stopped_ = stopped;
}

float NavMeshAgent::RemainingDistance() const {
  // Also 0 without a path, so 0 alone does not prove arrival.
  return system_ && slot_ >= 0 ? system_->MeasurePath(*this, nullptr) : 0.f;
}

void NavMeshAgent::GetPath(NavMeshPath& out) const {
  if (system_ && slot_ >= 0)
    system_->MeasurePath(*this, &out);
  else
    out.Clear();
}

Vec3 NavMeshAgent::Velocity() const {
  return system_ && slot_ >= 0 ? system_->Velocity(*this) : Vec3(0.f);
}

bool NavMeshAgent::IsOnNavMesh() const { return system_ && slot_ >= 0 && system_->OnMesh(*this); }

bool NavMeshAgent::Warp(const Vec3& position) {
  // An agent with a path plans again from the new place to its requested destination.
  return system_ && slot_ >= 0 && system_->Warp(*this, position);
}

void NavMeshAgent::ResetPath() {
  if (system_ && slot_ >= 0) system_->ResetPath(*this);
}

}  // namespace engine

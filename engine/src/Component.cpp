/*
 * Gives components their storage, their enabled state and short ways to their object's world.
 * Turning one on or off records the wish first and runs the callbacks if the object can take part
 * now. Routines and delayed calls are passed to the world with this component as their owner.
 */
#include "engine/Component.h"

#include "engine/Object.h"
#include "engine/ObjectStorage.h"
#include "engine/World.h"

namespace engine {

HandleId HandleOf(const Component* component) { return component->Id(); }

void* Component::operator new(std::size_t size) { return ObjectStorage::Allocate(size); }
// Over-aligned types are rare: the heap serves them.
void* Component::operator new(std::size_t size, std::align_val_t align) {
  return ::operator new(size, align);
}
void Component::operator delete(void* block, std::size_t size) noexcept {
  ObjectStorage::Free(block, size);
}
// Blocks from the aligned operator new came from the heap, so they must go back there and not to
// ObjectStorage.
void Component::operator delete(void* block, std::size_t, std::align_val_t align) noexcept {
  ::operator delete(block, align);
}

Component::Component() = default;

Component::~Component() {
  // A negative slot means the world does not list this component. Unlisting goes through object_,
  // so the object must outlive its components.
  if (indexSlot_ >= 0) object_->GetWorld().UnlistComponent(*this);
  if (!id_.IsNull()) HandleTable::Get().Release(id_);
}

Transform& Component::GetTransform() const { return object_->GetTransform(); }
World& Component::GetWorld() const { return object_->GetWorld(); }

bool Component::IsActiveAndEnabled() const { return live_; }

void Component::NoteTreeChange() {
  if (object_) object_->NoteTreeChange();
}

void Component::SetEnabled(bool enabled) {
  if (enabled_ == enabled) return;
  enabled_ = enabled;
  NoteTreeChange();
  // The flag is already stored, so a component that is not awake yet, or whose object is inactive
  // or under construction, changes without callbacks.
  if (!awoken_ || !object_->ActiveInHierarchy() || object_->constructing_) return;
  World& w = GetWorld();
  if (enabled && !live_) {
    // Set before the calls below, so that code run from OnEnable sees the component as live and
    // may disable it again.
    live_ = true;
    w.OnComponentLive(*this);
    OnEnable();
  } else if (!enabled && live_) {
    live_ = false;
    w.OnComponentDead(*this);
    OnDisable();
  }
}

RoutineHandle Component::StartRoutine(Routine routine) {
  // Like the usual engines: a routine needs its object active.
  if (!object_->ActiveInHierarchy() || destroyed_) return {};
  return GetWorld().Routines().Start(this, std::move(routine));
}

void Component::StopRoutine(RoutineHandle& handle) {
  GetWorld().Routines().Stop(handle);
  handle = {};
}

void Component::StopAllRoutines() { GetWorld().Routines().StopAllOf(*this, false); }

RoutineHandle Component::DelayedCall(float seconds, DelayedAction action) {
  // Unlike StartRoutine, this accepts an inactive object.
  if (destroyed_) return {};
  return GetWorld().Routines().Delay(this, seconds, std::move(action));
}

}  // namespace engine

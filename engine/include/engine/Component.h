#pragma once
#include <cstddef>
#include <cstdint>
#include <new>
#include <vector>

#include "engine/Handle.h"
#include "engine/ObjectStorage.h"
#include "engine/Ref.h"
#include "engine/Routine.h"
#include "engine/TypeIndex.h"

namespace engine {

class Object;
class Transform;
class World;
class Collider;
struct Collision;

// Lifecycle, in the order the engine calls it:
//   Awake         once, when the component is created on an active object (or when its object
//                 first becomes active); all objects created together are awoken and enabled
//                 before any of them starts.
//   OnEnable      each time it becomes enabled and active in the hierarchy.
//   Start         once, before its first FixedUpdate/Update, at the start of a frame.
//   FixedUpdate   every physics step of 0.02 s, before the simulation; then trigger and
//                 collision notifications.
//   Update        every frame; then routines and delayed calls resume, then tweens advance.
//   LateUpdate    every frame after all of the above.
//   OnDisable     each time it stops being enabled and active in the hierarchy.
//   OnDestroy     once, at the end of the frame in which it (or its object) was destroyed.
//   OnApplicationPause(paused), OnApplicationQuit: application notifications.
class Component {
 public:
  Component();
  virtual ~Component();
  Component(const Component&) = delete;
  Component& operator=(const Component&) = delete;
  // Storage comes from the engine's recycled blocks (ObjectStorage), not the heap each time;
  // the size is the concrete type's (the destructor is virtual).
  static void* operator new(std::size_t size);
  static void* operator new(std::size_t size, std::align_val_t align);
  static void operator delete(void* block, std::size_t size) noexcept;
  static void operator delete(void* block, std::size_t size, std::align_val_t align) noexcept;

  // The object that owns this component; it outlives the component.
  [[nodiscard]] Object& GetObject() const { return *object_; }
  [[nodiscard]] Transform& GetTransform() const;
  [[nodiscard]] World& GetWorld() const;
  [[nodiscard]] HandleId Id() const { return id_; }

  [[nodiscard]] bool Enabled() const { return enabled_; }
  void SetEnabled(bool enabled);
  [[nodiscard]] bool IsActiveAndEnabled() const;

  // Timed routines belong to the component: they end when its object is deactivated or
  // destroyed. Starting runs the first step at once.
  RoutineHandle StartRoutine(Routine routine);
  void StopRoutine(RoutineHandle& handle);
  void StopAllRoutines();

  // Runs `action` once after `seconds` of game time, unless this component is gone by then.
  RoutineHandle DelayedCall(float seconds, DelayedAction action);

  virtual void Awake() {}
  virtual void OnEnable() {}
  virtual void Start() {}
  virtual void FixedUpdate() {}
  virtual void Update() {}
  virtual void LateUpdate() {}
  virtual void OnDisable() {}
  virtual void OnDestroy() {}
  virtual void OnApplicationPause(bool /*paused*/) {}
  virtual void OnApplicationQuit() {}
  virtual void OnTriggerEnter(Collider& /*other*/) {}
  virtual void OnTriggerStay(Collider& /*other*/) {}
  virtual void OnTriggerExit(Collider& /*other*/) {}
  virtual void OnCollisionEnter(const Collision& /*collision*/) {}

  // Which per-frame hooks a concrete type overrides, so the loop only visits those; and whether
  // it overrides any trigger or the collision handler, so the physics calls only those.
  enum Hook : uint8_t {
    kFixedUpdate = 1,
    kUpdate = 2,
    kLateUpdate = 4,
    kTriggerHandlers = 8,
    kCollisionHandler = 16
  };
  [[nodiscard]] uint8_t Hooks() const { return hooks_; }

  // The number of its concrete type, given when it is attached to an object (0 before).
  [[nodiscard]] TypeId ConcreteType() const { return typeId_; }

 protected:
  // A field that a system watching the object's subtree reads has changed (see
  // Object::TreeStamp). Nothing before the component is attached.
  void NoteTreeChange();

 private:
  friend class Object;
  friend class World;
  friend class RoutineScheduler;
  friend class SceneBuilder;

  Object* object_ = nullptr;
  HandleId id_{};
  TypeId typeId_ = 0;
  int32_t indexSlot_ = -1;  // place in the world's list of its concrete type; -1: not listed
  uint8_t hooks_ = 0;
  bool enabled_ = true;
  bool awoken_ = false;
  bool started_ = false;
  bool live_ = false;  // OnEnable has run and OnDisable has not
  bool queuedForStart_ = false;
  bool destroyed_ = false;
  int32_t listIndex_[3] = {-1, -1, -1};  // slots in the world's fixed/update/late lists
  // Scheduler slots owned by this component, in the recycled storage like the component.
  std::vector<uint32_t, StorageAllocator<uint32_t>> routines_;
};

// `c` as a T (a concrete type, a base or an interface beside Component), or null: what
// dynamic_cast answers, at the cost of an array read once the pair has been seen.
template <class T>
[[nodiscard]] T* ComponentCast(Component* c) {
  return c ? CastTo<T>(c, c->ConcreteType()) : nullptr;
}
template <class T>
[[nodiscard]] const T* ComponentCast(const Component* c) {
  return c ? CastTo<const T>(c, c->ConcreteType()) : nullptr;
}

template <class T>
constexpr uint8_t HookMaskOf() {
  uint8_t m = 0;
  if constexpr (!std::is_same_v<decltype(&T::FixedUpdate), void (Component::*)()>)
    m |= Component::kFixedUpdate;
  if constexpr (!std::is_same_v<decltype(&T::Update), void (Component::*)()>)
    m |= Component::kUpdate;
  if constexpr (!std::is_same_v<decltype(&T::LateUpdate), void (Component::*)()>)
    m |= Component::kLateUpdate;
  using TriggerHandler = void (Component::*)(Collider&);
  if constexpr (!std::is_same_v<decltype(&T::OnTriggerEnter), TriggerHandler> ||
                !std::is_same_v<decltype(&T::OnTriggerStay), TriggerHandler> ||
                !std::is_same_v<decltype(&T::OnTriggerExit), TriggerHandler>)
    m |= Component::kTriggerHandlers;
  if constexpr (!std::is_same_v<decltype(&T::OnCollisionEnter),
                                void (Component::*)(const Collision&)>)
    m |= Component::kCollisionHandler;
  return m;
}

}  // namespace engine

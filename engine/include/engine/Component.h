#pragma once
#include <cstdint>
#include <vector>

#include "engine/Handle.h"
#include "engine/Ref.h"
#include "engine/Routine.h"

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
  RoutineHandle DelayedCall(float seconds, std::function<void()> action);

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

  // Which per-frame hooks a concrete type overrides, so the loop only visits those.
  enum Hook : uint8_t { kFixedUpdate = 1, kUpdate = 2, kLateUpdate = 4 };
  [[nodiscard]] uint8_t Hooks() const { return hooks_; }

 private:
  friend class Object;
  friend class World;
  friend class RoutineScheduler;
  friend class SceneBuilder;

  Object* object_ = nullptr;
  HandleId id_{};
  uint8_t hooks_ = 0;
  bool enabled_ = true;
  bool awoken_ = false;
  bool started_ = false;
  bool live_ = false;  // OnEnable has run and OnDisable has not
  bool queuedForStart_ = false;
  bool destroyed_ = false;
  int32_t listIndex_[3] = {-1, -1, -1};  // slots in the world's fixed/update/late lists
  std::vector<uint32_t> routines_;       // scheduler slots owned by this component
};

template <class T>
constexpr uint8_t HookMaskOf() {
  uint8_t m = 0;
  if constexpr (!std::is_same_v<decltype(&T::FixedUpdate), void (Component::*)()>)
    m |= Component::kFixedUpdate;
  if constexpr (!std::is_same_v<decltype(&T::Update), void (Component::*)()>)
    m |= Component::kUpdate;
  if constexpr (!std::is_same_v<decltype(&T::LateUpdate), void (Component::*)()>)
    m |= Component::kLateUpdate;
  return m;
}

}  // namespace engine

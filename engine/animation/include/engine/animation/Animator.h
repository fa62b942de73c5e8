#pragma once
#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

#include "engine/Component.h"
#include "engine/Event.h"
#include "engine/ObjectStorage.h"
#include "engine/Result.h"
#include "engine/Tween.h"
#include "engine/animation/AnimatorController.h"

namespace engine {

struct TypeInfo;
struct OperationInfo;

// Plays an AnimatorController on its object: keeps the parameter values, the current state and
// its time, takes transitions and fires the state's events.
//
// When it advances: in LateUpdate, after every Update, routine and tween of the frame, by the
// frame's game seconds × `speed` × the state's speed. Within one advance it first fires the
// events the state's time passes (in time order, once per loop), then takes at most one
// transition (any-state transitions first, then the current state's, each in data order). A
// new state starts at time 0; an event at time 0 fires on its first advance. A disabled
// animator (or one on an inactive object) neither advances nor fires events; its parameters can
// still be set. Before it first follows its controller (at Start, or at the first write) it
// reads as the controller's defaults in the default state.
//
// Parameters are found by name in the controller; a name it does not have (or of another type)
// logs one warning per name and is otherwise ignored. Event calls are looked up when the
// animator starts (or gets another controller): an operation that cannot be called is reported
// once as an error naming the state and the event, and that event stays silent.
//
// After advancing, the current state's tracks set the local transforms of the descendants they
// name, sampled at the state's time (wrapped on a loop, held at the length otherwise); a state
// entered by a transition applies from that frame. The targets are found once per state entry;
// a path with no object is skipped, with one warning per track.
class Animator : public Component {
 public:
  // A data asset: owned by the world's asset database, which outlives the scenes' objects.
  AnimatorController* controller = nullptr;
  float speed = 1.f;  // multiplies game time; below 0 counts as 0

  void SetController(AnimatorController* c);
  [[nodiscard]] AnimatorController* Controller() const { return controller; }

  void SetFloat(std::string_view name, float value);
  [[nodiscard]] float GetFloat(std::string_view name) const;
  void SetInteger(std::string_view name, int value);
  [[nodiscard]] int GetInteger(std::string_view name) const;
  void SetBool(std::string_view name, bool value);
  [[nodiscard]] bool GetBool(std::string_view name) const;
  void SetTrigger(std::string_view name);
  void ResetTrigger(std::string_view name);
  [[nodiscard]] bool HasParameter(std::string_view name) const;

  // Tweens a float parameter from its value when the tween starts to `target` over `duration`
  // seconds; the tween belongs to this object. An unknown name gives an inert tween.
  Tween TweenFloat(std::string_view name, float target, float duration);

  // Enters `state` at time 0 (an unknown name logs a warning and changes nothing).
  void Play(std::string_view state);
  [[nodiscard]] const std::string& CurrentStateName() const;  // empty: no state
  [[nodiscard]] bool IsInState(std::string_view state) const;
  // Seconds of state time since the state was entered (loops included).
  [[nodiscard]] float StateTime() const { return static_cast<float>(stateTime_); }
  // State time ÷ length: its whole part counts the loops played; 0 for a state of length 0.
  [[nodiscard]] float NormalizedTime() const;

  void Start() override;
  void LateUpdate() override;

 private:
  struct Value {
    float f = 0.f;
    int i = 0;
    bool b = false;  // bools and triggers
  };
  struct BoundCall {
    Ref<Object> object;        // calls on the object itself
    Ref<Component> component;  // calls on a component
    const TypeInfo* type = nullptr;
    const TypeInfo* owner = nullptr;  // the type that declares the operation
    const OperationInfo* operation = nullptr;
    CallArg arg;
  };

  // Follows the controller: on a new one (or a rebuilt one) the parameters restart from their
  // defaults and the default state is entered; after Start the event calls are looked up.
  void Bind();
  [[nodiscard]] bool IsBound() const;
  void BindEvents();
  [[nodiscard]] Result<BoundCall> BindCall(const AnimationEvent& event);
  void Invoke(const BoundCall& call) const;
  void ApplyTracks();
  void FindTargets();
  void Enter(int state);
  void Advance(float seconds);
  void FireEvents(double from, double to, bool includeFrom);
  [[nodiscard]] bool TryTransition();
  [[nodiscard]] bool Passes(const AnimatorController::Transition& t) const;
  [[nodiscard]] bool ExitTimeReached(float exitTime) const;
  // The parameter's index if it exists with `type` (reads of a bool accept a trigger);
  // otherwise -1 and a warning, once per name.
  [[nodiscard]] int Resolve(std::string_view name, AnimatorParameterType type,
                            bool acceptTrigger = false) const;
  // A parameter value or the state changed: the transitions may pass now.
  void Changed() {
    if (++changes_ == 0) changes_ = 1;  // 0 is idleAt_'s "none"
  }
  void WarnOnce(std::string_view name, const std::string& what) const;

  // Lists bound per animator live in the recycled object storage: every customer and box brings
  // a fresh animator, and the one removed before it left the room behind.
  template <class T>
  using Kept = std::vector<T, StorageAllocator<T>>;
  Kept<Value> values_;
  Kept<BoundCall> calls_;  // one per controller event, in the controller's event order
  mutable std::vector<std::string> warned_;
  Kept<Ref<Object>> targets_;   // one per track of the current state
  Kept<uint8_t> trackWarned_;   // per controller track: its missing target was reported
  uint32_t targetsSerial_ = 0;  // the state entry the targets were found for
  const AnimatorController* bound_ = nullptr;
  uint32_t boundVersion_ = 0;
  const AnimatorController* eventsBound_ = nullptr;
  uint32_t eventsVersion_ = 0;
  bool hasStarted_ = false;
  int state_ = -1;
  double stateTime_ = 0.0;     // seconds
  double previousTime_ = 0.0;  // state time before the last advance, seconds
  bool fresh_ = true;          // the state's time 0 has not been passed yet
  uint32_t stateSerial_ = 0;   // counts state entries, so a running event loop sees a change
  // Counts writes of parameter values and state entries. A transition test that took nothing,
  // none of whose transitions waits for an exit time, holds until this moves.
  uint32_t changes_ = 1;
  uint32_t idleAt_ = 0;  // changes_ when the transitions were last found shut, 0 for none
};

}  // namespace engine

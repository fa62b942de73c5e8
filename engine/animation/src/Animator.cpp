/*
 * Plays an AnimatorController on an object: it keeps the parameter values, the current state and
 * the time in it, and turns them into event calls and moved child objects. LateUpdate drives a
 * frame: Advance moves the time on, fires the events passed and tries a transition, then
 * ApplyTracks poses the targets of the resulting state. Bind ties the animator to one version of
 * the controller, since stored indices fit that version alone. Two counters link the parts:
 * stateSerial_ marks each entry into a state, and changes_ lets TryTransition skip tests whose
 * answer cannot have changed.
 */
#include "engine/animation/Animator.h"

#include <algorithm>
#include <cmath>

#include "engine/Log.h"
#include "engine/Object.h"
#include "engine/TweenManager.h"
#include "engine/TypeRegistry.h"
#include "engine/World.h"

namespace engine {

namespace {
const std::string kNoState;

}  // namespace

// ---- following the controller ----

void Animator::SetController(AnimatorController* c) {
  // Binding at once loads the new controller's defaults, so parameters set right after this call
  // are kept. Passing null clears the binding.
  controller = c;
  Bind();
}

// The version counts as well as the pointer: a rebuild of the same controller may move parameters,
// states or tracks, and the stored indices would then mean other entries.
bool Animator::IsBound() const {
  return controller && bound_ == controller && boundVersion_ == controller->Version();
}

// The setters, Play and Advance call this each time, so it does real work only when the controller
// or its version has changed. A new version puts every parameter back to its default and enters
// the default state again.
void Animator::Bind() {
  if (!controller) {
    bound_ = nullptr;
    eventsBound_ = nullptr;
    values_.clear();
    calls_.clear();
    // With -1, Advance and ApplyTracks return before they index any state.
    state_ = -1;
    return;
  }
  if (!controller->IsBuilt()) controller->Build();
  if (!IsBound()) {
    bound_ = controller;
    boundVersion_ = controller->Version();
    values_.resize(controller->parameters.size());
    for (size_t i = 0; i < values_.size(); ++i) {
      const AnimatorParameter& p = controller->parameters[i];
      values_[i] = Value{p.defaultFloat, p.defaultInt, p.defaultBool};
    }
    // One flag for each track of the whole controller, not of one state; clearing them lets a
    // rebuilt controller warn again.
    trackWarned_.assign(controller->TrackCount(), 0);
    Enter(controller->DefaultStateIndex());
  }
  // Events wait for Start because BindCall searches the object's components, while a setter may
  // bind the parameters earlier. Their version is tracked apart from boundVersion_, so a
  // controller bound before Start still gets its events then.
  if (hasStarted_ && (eventsBound_ != controller || eventsVersion_ != controller->Version()))
    BindEvents();
}

void Animator::Start() {
  hasStarted_ = true;
  Bind();
}

// Each event's "Type.Operation" is looked up once: the type in the registry, the first
// component of that type on this object, the operation on the type or one of its bases.
Result<Animator::BoundCall> Animator::BindCall(const AnimationEvent& event) {
  // Splits at the first dot and wants text on both sides: "Probe.Amount" gives Probe and Amount,
  // while "Probe", ".Amount" and "Probe." fail.
  const size_t dot = event.call.find('.');
  if (dot == std::string::npos || dot == 0 || dot + 1 == event.call.size())
    return Fail("expected \"Type.Operation\"");
  const std::string typeName = event.call.substr(0, dot);
  const std::string opName = event.call.substr(dot + 1);
  const TypeRegistry& registry = GetWorld().Registry();
  const TypeInfo* type = registry.Find(typeName);
  if (!type || (type->kind != TypeKind::Component && type->kind != TypeKind::Object))
    return Fail("no component type named \"" + typeName + "\"");
  const TypeInfo* owner = nullptr;
  const OperationInfo* op = type->FindOperation(opName, &owner);
  if (!op) return Fail(typeName + " has no operation \"" + opName + "\" for data to call");
  BoundCall out;
  out.type = type;
  out.owner = owner;
  out.operation = op;
  if (type->kind == TypeKind::Object) {
    out.object = &GetObject();
  } else {
    for (const auto& c : GetObject().Components())
      if (type->fromComponent(c.get())) {
        out.component = c.get();
        break;
      }
    if (!out.component) return Fail("the object has no " + typeName + " component");
  }
  const AnimationEventArg& a = event.arg;
  out.arg.kind = op->arg;
  using K = CallArg::Kind;
  // Kinds must match exactly, except that an integer also feeds a number: 2 becomes 2.0. The value
  // is copied before the kind is judged, which does not matter on a misfit because the whole
  // result is then dropped for an error.
  const bool fits = [&] {
    switch (op->arg) {
      case K::None:
        return a.kind == K::None;
      case K::Bool:
        out.arg.b = a.b;
        return a.kind == K::Bool;
      case K::Int:
        out.arg.i = a.i;
        return a.kind == K::Int;
      case K::Float:
        out.arg.f = a.kind == K::Int ? static_cast<float>(a.i) : a.f;
        return a.kind == K::Float || a.kind == K::Int;
      case K::String:
        out.arg.s = a.s;
        return a.kind == K::String;
      case K::Object:
        return false;
    }
    return false;
  }();
  if (!fits) {
    // Indexed by the number of the CallArg kind, so the order of these texts must follow the order
    // of that enum.
    static const char* kTakes[] = {"no argument", "true or false",
                                   "an integer",  "a number",
                                   "a text",      "an object, which animation events cannot give"};
    return Fail(opName + " takes " + kTakes[static_cast<int>(op->arg)]);
  }
  return out;
}

// Keeps calls_ parallel to the controller's eventOrder_, so index k means the same event in both.
// An event that fails to bind keeps its slot as an empty call, which Invoke passes over; removing
// the slot would shift all later events onto the wrong calls.
void Animator::BindEvents() {
  eventsBound_ = controller;
  eventsVersion_ = controller ? controller->Version() : 0;
  calls_.clear();
  if (!controller) return;
  calls_.resize(controller->EventCount());
  for (size_t k = 0; k < calls_.size(); ++k) {
    const AnimatorController::EventRef& ref = controller->eventOrder_[k];
    const AnimatorState& st = controller->states[ref.state];
    const AnimationEvent& ev = st.events[ref.event];
    Result<BoundCall> bound = BindCall(ev);
    if (bound) {
      calls_[k] = std::move(*bound);
    } else {
      Log::Error("animator on \"" + GetObject().Path() + "\" (" + controller->Describe() +
                 "): state \"" + st.name + "\", event " + std::to_string(ref.event) + " \"" +
                 ev.call + "\" at " + std::to_string(ev.time) + " s: " + bound.error() +
                 "; the event is left out");
    }
  }
}

// The target is held by a reference that can come back null, so an object or component destroyed
// since binding turns the call into nothing.
void Animator::Invoke(const BoundCall& call) const {
  if (!call.operation) return;
  if (call.type->kind == TypeKind::Object) {
    if (Object* o = call.object.Get()) call.operation->invoke(o, call.arg);
    return;
  }
  Component* c = call.component.Get();
  if (!c) return;  // the component is gone
  void* instance = call.type->fromComponent(c);
  if (!instance) return;
  // The operation may belong to a base of the named type, so the pointer is moved up base by base
  // until it has the type that invoke expects. If type and owner are the same, the loop does not
  // run.
  for (const TypeInfo* t = call.type; t && t != call.owner; t = t->base)
    instance = t->toBase(instance);
  call.operation->invoke(instance, call.arg);
}

// ---- parameters ----

void Animator::WarnOnce(std::string_view name, const std::string& what) const {
  // The name alone is the key, so a bad call repeated every frame logs once. Parameter names and
  // the state names given to Play share this list.
  if (std::find(warned_.begin(), warned_.end(), name) != warned_.end()) return;
  warned_.emplace_back(name);
  Log::Warning("animator on \"" + GetObject().Path() + "\": " + what);
}

// Turns a name into an index into both controller->parameters and values_, or warns and returns -1
// if the controller, the name or the type does not fit. Callers must test for -1 before indexing.
int Animator::Resolve(std::string_view name, AnimatorParameterType type, bool acceptTrigger) const {
  if (!controller) {
    WarnOnce(name, "no controller for the parameter \"" + std::string(name) + "\"");
    return -1;
  }
  const int p = controller->ParameterIndex(name);
  if (p < 0) {
    WarnOnce(name, controller->Describe() + " has no parameter \"" + std::string(name) + "\"");
    return -1;
  }
  const AnimatorParameterType actual = controller->parameters[static_cast<size_t>(p)].type;
  if (actual != type && !(acceptTrigger && actual == AnimatorParameterType::Trigger)) {
    WarnOnce(name, "the parameter \"" + std::string(name) + "\" is a " + ParameterTypeName(actual) +
                       ", not a " + ParameterTypeName(type));
    return -1;
  }
  return p;
}

// Asks without a warning, unlike the getters, so it suits parameters that a controller may or may
// not have.
bool Animator::HasParameter(std::string_view name) const {
  return controller && controller->ParameterIndex(name) >= 0;
}

// Bind must come first, here and in the other setters: it sizes values_ to the parameters, and a
// later bind would overwrite the new value with the default. Changed then makes TryTransition test
// again.
void Animator::SetFloat(std::string_view name, float value) {
  Bind();
  if (const int p = Resolve(name, AnimatorParameterType::Float); p >= 0) {
    values_[static_cast<size_t>(p)].f = value;
    Changed();
  }
}

// The getters are const and cannot bind, so until the animator is bound they answer with the
// default that Bind would load. A name that does not resolve gives 0, or false for a bool.
float Animator::GetFloat(std::string_view name) const {
  const int p = Resolve(name, AnimatorParameterType::Float);
  if (p < 0) return 0.f;
  return IsBound() ? values_[static_cast<size_t>(p)].f
                   : controller->parameters[static_cast<size_t>(p)].defaultFloat;
}

void Animator::SetInteger(std::string_view name, int value) {
  Bind();
  if (const int p = Resolve(name, AnimatorParameterType::Int); p >= 0) {
    values_[static_cast<size_t>(p)].i = value;
    Changed();
  }
}

int Animator::GetInteger(std::string_view name) const {
  const int p = Resolve(name, AnimatorParameterType::Int);
  if (p < 0) return 0;
  return IsBound() ? values_[static_cast<size_t>(p)].i
                   : controller->parameters[static_cast<size_t>(p)].defaultInt;
}

void Animator::SetBool(std::string_view name, bool value) {
  Bind();
  if (const int p = Resolve(name, AnimatorParameterType::Bool); p >= 0) {
    values_[static_cast<size_t>(p)].b = value;
    Changed();
  }
}

bool Animator::GetBool(std::string_view name) const {
  // A trigger may be read as a bool, which shows whether it is still waiting; SetBool does not
  // accept one.
  const int p = Resolve(name, AnimatorParameterType::Bool, true);
  if (p < 0) return false;
  return IsBound() ? values_[static_cast<size_t>(p)].b
                   : controller->parameters[static_cast<size_t>(p)].defaultBool;
}

void Animator::SetTrigger(std::string_view name) {
  Bind();
  if (const int p = Resolve(name, AnimatorParameterType::Trigger); p >= 0) {
    // It stays set until a transition that tests it with If is taken, ResetTrigger clears it or a
    // new bind restores the default. It can therefore wait over many frames.
    values_[static_cast<size_t>(p)].b = true;
    Changed();
  }
}

void Animator::ResetTrigger(std::string_view name) {
  Bind();
  if (const int p = Resolve(name, AnimatorParameterType::Trigger); p >= 0) {
    values_[static_cast<size_t>(p)].b = false;
    Changed();
  }
}

// The getter and setter hold the animator by reference and check that it still follows the
// same controller build, so a tween that outlives either does nothing harmful.
Tween Animator::TweenFloat(std::string_view name, float target, float duration) {
  Bind();
  const int p = Resolve(name, AnimatorParameterType::Float);
  if (p < 0) return Tween();
  const Ref<Animator> self(this);
  // The index alone is not enough: after a rebuild the same slot may belong to another parameter.
  const uint32_t version = boundVersion_;
  const size_t index = static_cast<size_t>(p);
  Tween t = GetWorld().Tweens().Float(
      [self, version, index]() -> float {
        const Animator* a = self.Get();
        return a && a->IsBound() && a->boundVersion_ == version ? a->values_[index].f : 0.f;
      },
      [self, version, index](float v) {
        Animator* a = self.Get();
        if (a && a->IsBound() && a->boundVersion_ == version) {
          a->values_[index].f = v;
          a->Changed();
        }
      },
      target, duration);
  t.SetTarget(&GetObject());
  return t;
}

// ---- states ----

void Animator::Enter(int state) {
  state_ = state;
  stateTime_ = 0.0;
  previousTime_ = 0.0;
  // Makes the first advance include its starting moment. Without it an event at time 0 would be
  // missed, since later intervals leave out their start.
  fresh_ = true;
  // Counting entries also reveals a restart of the same state, which comparing state indices would
  // miss. FireEvents and ApplyTracks both rely on this.
  ++stateSerial_;
  Changed();
}

// Enters the state at once, without testing conditions or exit times, and restarts it from 0 if it
// is already current. An unknown name warns and leaves the current state running.
void Animator::Play(std::string_view state) {
  Bind();
  const int s = controller ? controller->StateIndex(state) : -1;
  if (s < 0) {
    WarnOnce(state, "no state named \"" + std::string(state) + "\" to play");
    return;
  }
  Enter(s);
}

// Before binding, the default state is reported, as that is the one Bind would enter. The result
// is a reference into the controller or to the shared empty name, so it is no copy to keep across
// changes to the states.
const std::string& Animator::CurrentStateName() const {
  if (!controller) return kNoState;
  const int s = IsBound() ? state_ : controller->DefaultStateIndex();
  if (s < 0 || static_cast<size_t>(s) >= controller->states.size()) return kNoState;
  return controller->states[static_cast<size_t>(s)].name;
}

bool Animator::IsInState(std::string_view state) const {
  const std::string& name = CurrentStateName();
  return !name.empty() && name == state;
}

// Loops are not wrapped: 2.5 s into a state 1 s long gives 2.5, that is, two full runs and a half.
float Animator::NormalizedTime() const {
  if (!IsBound() || state_ < 0) return 0.f;
  const float length = controller->states[static_cast<size_t>(state_)].length;
  return length > 0.f ? static_cast<float>(stateTime_ / length) : 0.f;
}

void Animator::LateUpdate() {
  Advance(GetWorld().GetTime().deltaTime);
  // Applied after Advance, so a state entered in this frame already shows its own pose at time 0.
  ApplyTracks();
}

// ---- tracks ----

// Looked up when the state is first sampled rather than at Enter, so that an animator bound
// before its object's children were built still finds them.
void Animator::FindTargets() {
  // Stored first, so a state whose targets are missing is not searched again each frame; the next
  // entry into a state triggers a new search.
  targetsSerial_ = stateSerial_;
  const size_t s = static_cast<size_t>(state_);
  const uint32_t begin = controller->stateTrackBegin_[s];
  const uint32_t end = controller->stateTrackBegin_[s + 1];
  targets_.resize(end - begin);
  for (uint32_t k = begin; k < end; ++k) {
    const AnimatorController::Track& tr = controller->tracks_[k];
    const std::string& path = controller->states[s].tracks[tr.track].path;
    Object* target = GetObject().FindChild(path);
    // Slots count from the state's first track, and a missing target keeps its empty slot so that
    // ApplyTracks can pair targets and tracks by position.
    targets_[k - begin] = target;
    if (!target && k < trackWarned_.size() && !trackWarned_[k]) {
      trackWarned_[k] = 1;
      Log::Warning("animator on \"" + GetObject().Path() + "\" (" + controller->Describe() +
                   "): state \"" + controller->states[s].name + "\": no object at \"" + path +
                   "\" for a track; the track is skipped");
    }
  }
}

void Animator::ApplyTracks() {
  // Repeats the checks because an event or transition in Advance may have switched the animator
  // off or changed its controller.
  if (!IsBound() || state_ < 0 || !IsActiveAndEnabled()) return;
  const size_t s = static_cast<size_t>(state_);
  const uint32_t begin = controller->stateTrackBegin_[s];
  const uint32_t end = controller->stateTrackBegin_[s + 1];
  if (begin == end) return;
  if (targetsSerial_ != stateSerial_) FindTargets();
  const AnimatorState& st = controller->states[s];
  // stateTime_ keeps growing, so it is folded into the state here: 2.5 s in a loop 1 s long
  // samples at 0.5 s. Without looping it stops at the length, which holds the final pose.
  double t = stateTime_;
  if (st.length <= 0.f)
    t = 0.0;
  else if (st.loop)
    t = std::fmod(t, static_cast<double>(st.length));
  else
    t = std::min(t, static_cast<double>(st.length));
  for (uint32_t k = begin; k < end; ++k)
    if (Object* target = targets_[k - begin].Get())
      controller->Sample(k, static_cast<float>(t), target->GetTransform());
}

void Animator::Advance(float seconds) {
  Bind();
  if (state_ < 0) return;
  const AnimatorState& st = controller->states[static_cast<size_t>(state_)];
  // Negative speeds count as 0, so time does not run backwards. A frame of 0.02 s with speeds 1.5
  // and 2 advances by 0.06 s. When the result is 0 no events fire, but transitions are still
  // tested, so a paused animator can change state.
  const double dt = static_cast<double>(seconds) * std::max(0.f, speed) * std::max(0.f, st.speed);
  if (dt > 0.0) {
    const double from = stateTime_;
    const bool includeFrom = fresh_;
    previousTime_ = from;
    stateTime_ = from + dt;
    // The time and this flag are settled before any event fires. An event may call Play, whose
    // Enter resets them for the new state, and writing them afterwards would undo that.
    fresh_ = false;
    FireEvents(from, stateTime_, includeFrom);
    if (!IsActiveAndEnabled() || !IsBound() || state_ < 0) return;  // an event changed that
  }
  (void)TryTransition();
}

// Events whose time lies in (from, to] (or [from, to] on the state's first advance); a loop
// repeats every event in each cycle the interval touches, cycle by cycle.
void Animator::FireEvents(double from, double to, bool includeFrom) {
  const size_t s = static_cast<size_t>(state_);
  const AnimatorState& st = controller->states[s];
  const double length = st.length;
  const uint32_t begin = controller->stateEventBegin_[s];
  const uint32_t end = controller->stateEventBegin_[s + 1];
  if (length <= 0.0 || begin == end) return;
  // Remembers this entry into the state, so the loop can stop as soon as a call starts another,
  // even of the same state.
  const uint32_t serial = stateSerial_;
  const auto passes = [&](double t) { return (includeFrom ? t >= from : t > from) && t <= to; };
  const double firstCycle = st.loop ? std::floor(from / length) : 0.0;
  const double lastCycle = st.loop ? std::floor(to / length) : 0.0;
  // For a loop 1 s long advanced from 0.9 to 2.3, cycles 0, 1 and 2 are visited: an event at 0.2
  // fires at 1.2 and 2.2, and one at 0.4 fires at 1.4 only.
  for (double cycle = firstCycle; cycle <= lastCycle; cycle += 1.0) {
    const double base = cycle * length;
    for (uint32_t k = begin; k < end; ++k) {
      const AnimatorController::EventRef& ref = controller->eventOrder_[k];
      if (!passes(base + st.events[ref.event].time)) continue;
      if (k < calls_.size()) Invoke(calls_[k]);
      // The call may have switched the state, the controller or this animator off.
      if (serial != stateSerial_ || !IsActiveAndEnabled() || !IsBound()) return;
    }
  }
}

// A state without length has no share to wait for. Without looping, or with an exit time of 1 or
// more, the total time counts: 2 on a loop means after two full runs.
bool Animator::ExitTimeReached(float exitTime) const {
  const AnimatorState& st = controller->states[static_cast<size_t>(state_)];
  if (st.length <= 0.f) return true;
  const double now = stateTime_ / st.length;
  if (!st.loop || exitTime >= 1.f) return now >= exitTime;
  // On a loop an exit time below 1 comes round in every cycle: reached when this cycle is past
  // it, or when the last advance went over it (a long frame may skip a cycle's end).
  const double before = previousTime_ / st.length;
  // With an exit time of 0.9, an advance from 0.8 to 1.1 leaves the cycle share at only 0.1, but
  // the floors go from -1 to 0, which shows that 0.9 was crossed.
  return now - std::floor(now) >= exitTime ||
         std::floor(now - exitTime) > std::floor(before - exitTime);
}

// All conditions must hold, so a transition with none passes as soon as its exit time, if it has
// one, is reached.
bool Animator::Passes(const AnimatorController::Transition& t) const {
  if (t.hasExitTime && !ExitTimeReached(t.exitTime)) return false;
  for (uint32_t i = 0; i < t.conditionCount; ++i) {
    const AnimatorController::Condition& c = controller->conditions_[t.firstCondition + i];
    const Value& v = values_[static_cast<size_t>(c.parameter)];
    const bool isFloat = controller->parameters[static_cast<size_t>(c.parameter)].type ==
                         AnimatorParameterType::Float;
    const float x = isFloat ? v.f : static_cast<float>(v.i);
    bool holds = false;
    switch (c.mode) {
      case AnimatorConditionMode::If:
        holds = v.b;
        break;
      case AnimatorConditionMode::IfNot:
        holds = !v.b;
        break;
      case AnimatorConditionMode::Greater:
        holds = x > c.threshold;
        break;
      case AnimatorConditionMode::Less:
        holds = x < c.threshold;
        break;
      case AnimatorConditionMode::Equals:
        // Reads the integer slot, which is right because Build lets Equals and NotEqual through
        // for Int parameters alone. The threshold is a float, so it is rounded.
        holds = v.i == std::lround(c.threshold);
        break;
      case AnimatorConditionMode::NotEqual:
        holds = v.i != std::lround(c.threshold);
        break;
    }
    if (!holds) return false;
  }
  return true;
}

// Takes at most one transition per call, the first that passes, with those from any state ahead of
// the current state's own. The new state begins at 0; time left over from the advance is not
// carried in.
bool Animator::TryTransition() {
  // Nothing a transition tests has changed since they were all found shut.
  if (idleAt_ == changes_) return false;
  const AnimatorController& c = *controller;
  const AnimatorController::Transition* taken = nullptr;
  bool timed = false;  // a transition tested waits for an exit time
  for (const auto& t : c.anyTransitions_) {
    // A transition from any state would otherwise restart its own target every frame for as long
    // as its conditions held.
    if (t.to == state_ && !t.toSelf) continue;
    timed = timed || t.hasExitTime;
    if (Passes(t)) {
      taken = &t;
      break;
    }
  }
  if (!taken) {
    const size_t s = static_cast<size_t>(state_);
    for (uint32_t i = c.stateTransitionBegin_[s]; i < c.stateTransitionBegin_[s + 1]; ++i) {
      timed = timed || c.stateTransitions_[i].hasExitTime;
      if (Passes(c.stateTransitions_[i])) {
        taken = &c.stateTransitions_[i];
        break;
      }
    }
  }
  if (!taken) {
    // An exit time can be reached with no parameter change, so the search may rest only if no
    // tested transition waits for one.
    if (!timed) idleAt_ = changes_;
    return false;
  }
  // The triggers it tested are used up.
  for (uint32_t i = 0; i < taken->conditionCount; ++i) {
    const AnimatorController::Condition& cond = c.conditions_[taken->firstCondition + i];
    if (cond.mode == AnimatorConditionMode::If &&
        c.parameters[static_cast<size_t>(cond.parameter)].type == AnimatorParameterType::Trigger)
      values_[static_cast<size_t>(cond.parameter)].b = false;
  }
  // Entering also marks a change, so the cleared triggers and the new state's transitions are
  // looked at afresh on the next advance.
  Enter(taken->to);
  return true;
}

}  // namespace engine

#include "engine/animation/AnimationTypes.h"

#include "engine/TypeRegistry.h"
#include "engine/animation/Animator.h"
#include "engine/animation/AnimatorController.h"

namespace engine {

namespace detail {
template <>
struct FieldTypeName<AnimationEventArg> {
  static std::string Get(const TypeRegistry&) { return "bool, int, float or text"; }
};
}  // namespace detail

// A controller in a data file (data/*.json), and an animator that plays it:
//
//   {"type": "AnimatorController", "name": "MachineAnim",
//    "parameters": [{"name": "canProduce", "type": "Bool"},
//                   {"name": "WalkSpeed", "type": "Float", "defaultFloat": 0}],
//    "states": [{"name": "Idle", "length": 1, "loop": true},
//               {"name": "Work", "length": 0.8, "loop": true, "speed": 1,
//                "events": [{"time": 0.4, "call": "Factory.ModifyItem"},
//                           {"time": 0.6, "call": "Probe.Amount", "arg": 2}],
//                "tracks": [{"path": "Arm/Hand", "property": "localRotation",
//                            "keys": [{"time": 0, "value": [0, 0, 0]},
//                                     {"time": 0.4, "value": [-90, 0, 0]}]}]}],
//    "defaultState": "Idle",
//    "transitions": [
//      {"from": "Idle", "to": "Work",
//       "conditions": [{"parameter": "canProduce", "mode": "If"}]},
//      {"from": "Work", "to": "Idle", "hasExitTime": true, "exitTime": 1,
//       "conditions": [{"parameter": "canProduce", "mode": "IfNot"}]},
//      {"from": "", "to": "Idle", "conditions": [{"parameter": "WalkSpeed", "mode": "Less",
//                                                 "threshold": -1}]}]}
//
//   {"type": "Animator", "controller": "MachineAnim", "speed": 1}
//
// "from": "" (or no "from") is a transition from any state. An event's "arg" is true/false, an
// integer, a number or a text, as the operation takes it (an integer also feeds a number). A
// track's "property" is localPosition, localRotation (keys in Euler degrees) or localScale; its
// keys go in time order from 0.
void RegisterAnimationTypes(TypeRegistry& r) {
  r.Enum<AnimatorParameterType>("AnimatorParameterType",
                                {{"Float", AnimatorParameterType::Float},
                                 {"Int", AnimatorParameterType::Int},
                                 {"Bool", AnimatorParameterType::Bool},
                                 {"Trigger", AnimatorParameterType::Trigger}});
  r.Enum<AnimatorConditionMode>("AnimatorConditionMode",
                                {{"If", AnimatorConditionMode::If},
                                 {"IfNot", AnimatorConditionMode::IfNot},
                                 {"Greater", AnimatorConditionMode::Greater},
                                 {"Less", AnimatorConditionMode::Less},
                                 {"Equals", AnimatorConditionMode::Equals},
                                 {"NotEqual", AnimatorConditionMode::NotEqual}});

  r.Struct<AnimatorParameter>("AnimatorParameter")
      .Field("name", &AnimatorParameter::name)
      .Field("type", &AnimatorParameter::type)
      .Field("defaultFloat", &AnimatorParameter::defaultFloat)
      .Field("defaultInt", &AnimatorParameter::defaultInt)
      .Field("defaultBool", &AnimatorParameter::defaultBool);
  r.Struct<AnimationEvent>("AnimationEvent")
      .Field("time", &AnimationEvent::time)  // seconds
      .Field("call", &AnimationEvent::call)
      .Field("arg", &AnimationEvent::arg);
  r.Enum<AnimationProperty>("AnimationProperty",
                            {{"localPosition", AnimationProperty::LocalPosition},
                             {"localRotation", AnimationProperty::LocalRotation},
                             {"localScale", AnimationProperty::LocalScale}});
  r.Struct<AnimationKey>("AnimationKey")
      .Field("time", &AnimationKey::time)  // seconds
      .Field("value", &AnimationKey::value);
  r.Struct<AnimationTrack>("AnimationTrack")
      .Field("path", &AnimationTrack::path)
      .Field("property", &AnimationTrack::property)
      .Field("keys", &AnimationTrack::keys);
  r.Struct<AnimatorState>("AnimatorState")
      .Field("name", &AnimatorState::name)
      .Field("length", &AnimatorState::length)  // seconds
      .Field("loop", &AnimatorState::loop)
      .Field("speed", &AnimatorState::speed)
      .Field("events", &AnimatorState::events)
      .Field("tracks", &AnimatorState::tracks);
  r.Struct<AnimatorCondition>("AnimatorCondition")
      .Field("parameter", &AnimatorCondition::parameter)
      .Field("mode", &AnimatorCondition::mode)
      .Field("threshold", &AnimatorCondition::threshold);
  r.Struct<AnimatorTransition>("AnimatorTransition")
      .Field("from", &AnimatorTransition::from)
      .Field("to", &AnimatorTransition::to)
      .Field("conditions", &AnimatorTransition::conditions)
      .Field("hasExitTime", &AnimatorTransition::hasExitTime)
      .Field("exitTime", &AnimatorTransition::exitTime)  // fraction of the state's length
      .Field("canTransitionToSelf", &AnimatorTransition::canTransitionToSelf);

  r.Asset<AnimatorController>("AnimatorController")
      .Field("parameters", &AnimatorController::parameters)
      .Field("states", &AnimatorController::states)
      .Field("transitions", &AnimatorController::transitions)
      .Field("defaultState", &AnimatorController::defaultState);

  r.Component<Animator>("Animator")
      .Field("controller", &Animator::controller)
      .Field("speed", &Animator::speed);
}

}  // namespace engine

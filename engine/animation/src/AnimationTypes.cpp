/*
 * Describes the animation data to the TypeRegistry, so that controllers and animators can be given
 * in data files. The list runs from parts to wholes: enums first, then the structs that use them,
 * then the AnimatorController asset that holds those structs and the Animator component that plays
 * it. Each string given to Field or Enum is the spelling used in the data, so changing one changes
 * the format, while the Doc texts explain it to people.
 */
#include "engine/animation/AnimationTypes.h"

#include "engine/TypeRegistry.h"
#include "engine/animation/Animator.h"
#include "engine/animation/AnimatorController.h"

namespace engine {

namespace detail {
// An event's argument can be one of several kinds, so its type name is written out here. C++ wants
// a specialisation declared before the first use that would instantiate the general template, so
// this stays above RegisterAnimationTypes.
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
  // An animator keeps Bool and Trigger values in the same bool slot. They differ in use: a taken
  // transition that tests a Trigger with If clears it, while a Bool keeps its value.
  r.Enum<AnimatorParameterType>("AnimatorParameterType",
                                {{"Float", AnimatorParameterType::Float},
                                 {"Int", AnimatorParameterType::Int},
                                 {"Bool", AnimatorParameterType::Bool},
                                 {"Trigger", AnimatorParameterType::Trigger}},
                                "The kind of an animator parameter.");
  // Not every mode suits every parameter. AnimatorController::Build accepts If and IfNot for Bool
  // and Trigger, Greater and Less for Float and Int, and Equals and NotEqual for Int alone;
  // another pairing drops the whole transition.
  r.Enum<AnimatorConditionMode>("AnimatorConditionMode",
                                {{"If", AnimatorConditionMode::If},
                                 {"IfNot", AnimatorConditionMode::IfNot},
                                 {"Greater", AnimatorConditionMode::Greater},
                                 {"Less", AnimatorConditionMode::Less},
                                 {"Equals", AnimatorConditionMode::Equals},
                                 {"NotEqual", AnimatorConditionMode::NotEqual}},
                                "How a transition's condition compares its parameter.");

  // Bind copies all three defaults and the type decides which one is read, so a defaultInt on a
  // Float parameter has no effect. A Trigger starts from defaultBool.
  r.Struct<AnimatorParameter>("AnimatorParameter")
      .Doc("One parameter of an animator controller, which code and transitions read and set.")
      .Field("name", &AnimatorParameter::name)
      .Doc("The name code and conditions use.")
      .Field("type", &AnimatorParameter::type)
      .Doc("Float, Int, Bool or Trigger.")
      .Field("defaultFloat", &AnimatorParameter::defaultFloat)
      .Doc("Starting value of a Float parameter.")
      .Field("defaultInt", &AnimatorParameter::defaultInt)
      .Doc("Starting value of an Int parameter.")
      .Field("defaultBool", &AnimatorParameter::defaultBool)
      .Doc("Starting value of a Bool parameter.");
  // Build leaves out an event outside 0 to the state's length, with a warning. The call is split
  // at its first dot, so "Factory.ModifyItem" means the operation ModifyItem of the type Factory,
  // and its argument kind is checked when the animator binds its events.
  r.Struct<AnimationEvent>("AnimationEvent")
      .Doc(
          "A call made when a state's time passes a moment (a machine's production moment, a "
          "footstep).")
      .Field("time", &AnimationEvent::time)
      .Unit("s")
      .Doc("Time into the state at which the call is made.")
      .Field("call", &AnimationEvent::call)
      .Doc("The operation to call, as \"Type.Operation\", on the animator's object.")
      .Field("arg", &AnimationEvent::arg)
      .Doc("The constant argument of the call, if it takes one.");
  r.Enum<AnimationProperty>("AnimationProperty",
                            {{"localPosition", AnimationProperty::LocalPosition},
                             {"localRotation", AnimationProperty::LocalRotation},
                             {"localScale", AnimationProperty::LocalScale}},
                            "The property of an object a track animates.");
  // The same three numbers serve as a position, Euler degrees or a scale, as the track's property
  // decides. Build turns them into quaternions once, for rotations to be blended that way.
  r.Struct<AnimationKey>("AnimationKey")
      .Doc("One key of a track: a value at a time.")
      .Field("time", &AnimationKey::time)
      .Unit("s")
      .Doc("Time into the state, from 0; keys go in time order.")
      .Field("value", &AnimationKey::value)
      .Doc("The value at that time (Euler degrees for a rotation).");
  // Codec<AnimationTrack>::Read adds checks to these fields: the path and keys may not be empty,
  // and times may not be negative or run backwards. The path is looked up when the state is first
  // sampled; if nothing is there, the track is skipped with a warning.
  r.Struct<AnimationTrack>("AnimationTrack")
      .Doc("Animates one property of one descendant object over a state's time.")
      .Field("path", &AnimationTrack::path)
      .Doc("The animated descendant, as a path from the animator's object (\"Flaps/Front Flap\").")
      .Field("property", &AnimationTrack::property)
      .Doc("Which property of it the keys set.")
      .Field("keys", &AnimationTrack::keys)
      .Doc(
          "The keys, in time order; linear between keys, held before the first and after the "
          "last.");
  // The state's speed and the animator's are multiplied: 2 here and 0.5 there give normal pace.
  // With a length of 0 the tracks stay at time 0, no events fire and any exit time counts as
  // reached.
  r.Struct<AnimatorState>("AnimatorState")
      .Doc("One state of an animator controller: a clip length, looping, speed, events and tracks.")
      .Field("name", &AnimatorState::name)
      .Doc("The name transitions and the default state use.")
      .Field("length", &AnimatorState::length)
      .Unit("s")
      .Doc("Length of one run through the state.")
      .Field("loop", &AnimatorState::loop)
      .Doc("Whether the state starts over at its end.")
      .Field("speed", &AnimatorState::speed)
      .Doc("Multiplies the animator's speed in this state; below 0 counts as 0.")
      .Field("events", &AnimatorState::events)
      .Doc("Calls made as the state's time passes their moments.")
      .Field("tracks", &AnimatorState::tracks)
      .Doc("Properties animated over the state's time.");
  // The threshold is ignored by If and IfNot. Equals and NotEqual round it to the nearest integer
  // first, so 2.4 compares as 2.
  r.Struct<AnimatorCondition>("AnimatorCondition")
      .Doc("One test of a parameter that a transition needs to pass.")
      .Field("parameter", &AnimatorCondition::parameter)
      .Doc("The parameter tested.")
      .Field("mode", &AnimatorCondition::mode)
      .Doc("How it is tested.")
      .Field("threshold", &AnimatorCondition::threshold)
      .Doc("The number a Greater, Less, Equals or NotEqual test compares with.");
  // Order matters when several transitions could go: those from any state are tried first, then
  // those of the current state, in data order, and the first that passes wins. On a looping state
  // 2 s long, an exitTime of 0.75 is reached at 1.5 s, 3.5 s, 5.5 s and so on.
  r.Struct<AnimatorTransition>("AnimatorTransition")
      .Doc(
          "A change from one state to another when all its conditions hold (and, if asked, after "
          "the exit time).")
      .Field("from", &AnimatorTransition::from)
      .Doc("The state it leaves; empty: from any state.")
      .Field("to", &AnimatorTransition::to)
      .Doc("The state it enters.")
      .Field("conditions", &AnimatorTransition::conditions)
      .Doc("Tests that must all hold.")
      .Field("hasExitTime", &AnimatorTransition::hasExitTime)
      .Doc("Whether it also waits for the exit time.")
      .Field("exitTime", &AnimatorTransition::exitTime)
      .Doc("Share of the state's length after which it may go; below 1 on a loop: in every loop.")
      .Field("canTransitionToSelf", &AnimatorTransition::canTransitionToSelf)
      .Doc("From any state: whether it may restart the state it is in.");

  // Parameter values and the current state live in each Animator, so animators can share one
  // controller without mixing their progress. The parameters here supply starting values only.
  r.Asset<AnimatorController>("AnimatorController")
      .Doc(
          "The states, parameters and transitions an animator plays; shared by every animator that "
          "names it.")
      .Field("parameters", &AnimatorController::parameters)
      .Doc("The parameters code and conditions use.")
      .Field("states", &AnimatorController::states)
      .Doc("The states.")
      .Field("transitions", &AnimatorController::transitions)
      .Doc("The changes between states.")
      .Field("defaultState", &AnimatorController::defaultState)
      .Doc("The state an animator starts in.");

  // Both fields here are settings; the current state, its time and the parameter values are not
  // registered as fields, and binding sets them up from the controller.
  r.Component<Animator>("Animator")
      .Doc("Plays an animator controller on this object: its state machine, events and tracks.")
      .Field("controller", &Animator::controller)
      .Doc("The controller it plays.")
      .Field("speed", &Animator::speed)
      .Doc("Multiplies game time for this animator; below 0 counts as 0.");
}

}  // namespace engine

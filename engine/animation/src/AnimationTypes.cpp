#include "engine/animation/AnimationTypes.h"

#include "engine/TypeRegistry.h"
#include "engine/animation/Animator.h"
#include "engine/animation/AnimatorController.h"

namespace engine {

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
  r.Struct<AnimatorState>("AnimatorState")
      .Field("name", &AnimatorState::name)
      .Field("length", &AnimatorState::length)  // seconds
      .Field("loop", &AnimatorState::loop)
      .Field("speed", &AnimatorState::speed)
      .Field("events", &AnimatorState::events);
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

#pragma once

namespace engine {

class TypeRegistry;

// Declares the animation assets and components to the data files: AnimatorController (with
// its records AnimatorParameter, AnimatorState, AnimationEvent, AnimationTrack, AnimationKey,
// AnimatorCondition, AnimatorTransition) and Animator.
void RegisterAnimationTypes(TypeRegistry& registry);

}  // namespace engine

/*
 * Maps an animator parameter type to a string literal, which callers must not free.
 */
#include "engine/animation/AnimatorParameter.h"

namespace engine {

const char* ParameterTypeName(AnimatorParameterType t) {
  switch (t) {
    case AnimatorParameterType::Float:
      return "Float";
    case AnimatorParameterType::Int:
      return "Int";
    case AnimatorParameterType::Bool:
      return "Bool";
    case AnimatorParameterType::Trigger:
      return "Trigger";
  }
  // A value matching no case still gets non-null text.
  return "?";
}

}  // namespace engine

#pragma once
#include <cstdint>
#include <string>

namespace engine {

enum class AnimatorParameterType : uint8_t { Float, Int, Bool, Trigger };

// The type's name as the data files write it ("Float", "Int", "Bool", "Trigger").
[[nodiscard]] const char* ParameterTypeName(AnimatorParameterType t);

// A named value of an animator controller that transitions test. Each animator keeps its own
// copy, starting from the default of the parameter's type.
struct AnimatorParameter {
  std::string name;
  AnimatorParameterType type = AnimatorParameterType::Float;
  float defaultFloat = 0.f;
  int defaultInt = 0;
  bool defaultBool = false;  // bools and triggers
};

}  // namespace engine

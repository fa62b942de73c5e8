#pragma once
#include <span>
#include <string>
#include <string_view>

#include <engine/Object.h>

namespace engine {
class Animator;
}  // namespace engine

// The check that an animator can drive a machine: shared by every machine whose animation's
// production moment calls one of its operations.

// An operation a production animation may call at its production moment, and whether the
// animator's object has the component the call lands on (events call the first component of
// their type on the animator's own object).
struct ProductionCall {
  std::string_view call;
  bool (*present)(const engine::Object&);
};

template <class T>
bool Has(const engine::Object& o) {
  return o.GetComponent<T>() != nullptr;
}

// What keeps `animator` from being a machine's production animation: its controller must have
// the bool "canProduce" and a state of some length whose events include a production call, at a
// time the state reaches; the call's component must sit on the animator's object. Empty when
// it is one (or when no animator is set: the field's own limit reports that).
// A time for a message: "1.5 s", without trailing zeros.
[[nodiscard]] std::string SecondsText(float s);

[[nodiscard]] std::string ProductionFault(const engine::Animator* animator,
                                          std::span<const ProductionCall> calls);

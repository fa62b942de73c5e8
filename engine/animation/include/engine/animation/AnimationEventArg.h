#pragma once
#include <string>

#include "engine/Event.h"
#include "engine/FieldCodec.h"

namespace engine {

// The constant argument of an animation event, written in data as a plain JSON value:
// true/false, an integer, a number or a text; left out (or null) for none.
struct AnimationEventArg {
  CallArg::Kind kind = CallArg::Kind::None;
  bool b = false;
  int i = 0;
  float f = 0.f;
  std::string s;
};

template <>
struct Codec<AnimationEventArg> {
  static void Read(const Json& v, AnimationEventArg& out, ReadContext& ctx);
  static Json Write(const AnimationEventArg& in, WriteContext& ctx);
};

}  // namespace engine

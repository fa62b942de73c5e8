/*
 * Converts an event's constant argument to and from plain JSON: the JSON type alone picks the kind
 * on reading, and the kind alone picks the member written back.
 */
#include "engine/animation/AnimationEventArg.h"

#include <limits>

namespace engine {

void Codec<AnimationEventArg>::Read(const Json& v, AnimationEventArg& out, ReadContext& ctx) {
  // Clears what an earlier read left, so null gives kind None.
  out = AnimationEventArg{};
  if (v.is_null()) return;
  if (v.is_boolean()) {
    out.kind = CallArg::Kind::Bool;
    out.b = v.get<bool>();
  } else if (v.is_number_integer()) {
    const long long x = v.is_number_unsigned() ? static_cast<long long>(v.get<unsigned long long>())
                                               : v.get<long long>();
    // Tested before narrowing to int: 3000000000 fails here.
    if (x < std::numeric_limits<int>::min() || x > std::numeric_limits<int>::max())
      ctx.Fail("integer " + std::to_string(x) + " is out of range");
    out.kind = CallArg::Kind::Int;
    out.i = static_cast<int>(x);
  } else if (v.is_number()) {
    // Integers also pass is_number, so their branch must come first: 2 becomes Int, 2.0 Float.
    out.kind = CallArg::Kind::Float;
    out.f = codec::ReadNumber(ctx, v);
  } else if (v.is_string()) {
    out.kind = CallArg::Kind::String;
    out.s = v.get<std::string>();
  } else {
    ctx.Fail("expected true, false, a number or a text, got " + JsonTypeName(v));
  }
}

Json Codec<AnimationEventArg>::Write(const AnimationEventArg& in, WriteContext&) {
  switch (in.kind) {
    case CallArg::Kind::Bool:
      return in.b;
    case CallArg::Kind::Int:
      return in.i;
    case CallArg::Kind::Float:
      return in.f;
    case CallArg::Kind::String:
      return in.s;
    case CallArg::Kind::None:
    case CallArg::Kind::Object:
      break;
  }
  // None and Object both become null, so an Object argument reads back as None.
  return nullptr;
}

}  // namespace engine

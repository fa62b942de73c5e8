/*
 * Reads and writes tracks through the registered struct fields, and checks on reading what the
 * fields alone cannot express. The At scopes name the place, such as keys, 1, time, so that a
 * failure points at the exact entry.
 */
#include "engine/animation/AnimationTrack.h"

namespace engine {

void Codec<AnimationTrack>::Read(const Json& v, AnimationTrack& out, ReadContext& ctx) {
  codec::ReadStruct(ctx, v, &out, typeid(AnimationTrack));
  if (out.path.empty()) {
    ReadContext::At at(ctx, "path");
    ctx.Fail("a track needs the path of the object it moves");
  }
  ReadContext::At at(ctx, "keys");
  if (out.keys.empty()) ctx.Fail("a track needs at least one key");
  for (size_t k = 0; k < out.keys.size(); ++k) {
    ReadContext::At key(ctx, k);
    ReadContext::At time(ctx, "time");
    const float t = out.keys[k].time;
    if (t < 0.f)
      ctx.Fail("a key's time is seconds from the state's start, got " + std::to_string(t));
    // Equal times pass, so 0.4 then 0.4 is accepted while 0.6 then 0.4 fails.
    if (k > 0 && t < out.keys[k - 1].time)
      ctx.Fail("keys go in time order: " + std::to_string(t) + " s comes after " +
               std::to_string(out.keys[k - 1].time) + " s");
  }
}

Json Codec<AnimationTrack>::Write(const AnimationTrack& in, WriteContext& ctx) {
  return codec::WriteStruct(ctx, &in, typeid(AnimationTrack));
}

}  // namespace engine

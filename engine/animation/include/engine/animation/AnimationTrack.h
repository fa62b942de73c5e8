#pragma once
#include <cstdint>
#include <string>
#include <vector>

#include "engine/FieldCodec.h"
#include "engine/Math.h"

namespace engine {

// The local transform value a track drives; rotations are keyed as Euler degrees.
enum class AnimationProperty : uint8_t { LocalPosition, LocalRotation, LocalScale };

struct AnimationKey {
  float time = 0.f;  // seconds into the state
  Vec3 value{0.f};   // world units, Euler degrees or scale factors, by the track's property
};

// Moves one descendant of the animator's object while a state plays: keys in time order,
// linearly interpolated (rotations by slerp) and held before the first and after the last.
struct AnimationTrack {
  std::string path;  // relative to the animator's object, '/'-separated
  AnimationProperty property = AnimationProperty::LocalPosition;
  std::vector<AnimationKey> keys;
};

// Read as a record, then checked: a path, at least one key, times from 0 in order.
template <>
struct Codec<AnimationTrack> {
  static void Read(const Json& v, AnimationTrack& out, ReadContext& ctx);
  static Json Write(const AnimationTrack& in, WriteContext& ctx);
};

}  // namespace engine

#pragma once
#include <cstddef>
#include <cstdint>
#include <memory>
#include <string_view>
#include <vector>

#include "engine/Handle.h"
#include "engine/InplaceFunction.h"
#include "engine/Math.h"
#include "engine/Sequence.h"
#include "engine/Tween.h"

namespace engine {

class Object;
class World;
struct TweenRecord;
class SameRecord;
enum class TweenKind : uint8_t;

// Makes and runs the world's tweens. Update advances every playing tween by the game seconds of
// the frame; a tween made during a frame starts advancing at the next Update. Each tween reads its
// start value when it starts (after its delay), like the usual tweening libraries, so a tween of a
// property that moves meanwhile starts from wherever the property then is.
//
// Transform tweens belong to their object; a tween whose object no longer exists is killed
// silently at its next update: no callback runs and the object is not touched.
//
// Callbacks may make, kill, complete or restart any tweens, their own included. Tween records
// come from a pool that grows in chunks and is never shrunk, so once warm neither making tweens
// nor updating them allocates (callbacks, getters and setters are InplaceFunctions).
class TweenManager {
 public:
  using FloatGetter = InplaceFunction<float()>;
  using FloatSetter = InplaceFunction<void(float)>;
  using IntGetter = InplaceFunction<int()>;
  using IntSetter = InplaceFunction<void(int)>;

  explicit TweenManager(World& world);
  ~TweenManager();
  TweenManager(const TweenManager&) = delete;
  TweenManager& operator=(const TweenManager&) = delete;

  // Advances every tween by `seconds` of game time.
  void Update(float seconds);

  // Durations in seconds, positions in world units, angles in degrees.
  Tween Move(Object& object, const Vec3& worldTarget, float duration);
  Tween MoveLocal(Object& object, const Vec3& localTarget, float duration);
  Tween MoveAxis(Object& object, TweenAxis axis, float worldTarget, float duration);
  Tween MoveLocalAxis(Object& object, TweenAxis axis, float localTarget, float duration);
  Tween RotateLocal(Object& object, const Vec3& eulerTarget, float duration,
                    RotateMode mode = RotateMode::Shortest);
  Tween Scale(Object& object, const Vec3& localTarget, float duration);
  Tween ScaleAxis(Object& object, TweenAxis axis, float localTarget, float duration);
  Tween Float(FloatGetter getter, FloatSetter setter, float target, float duration);
  // The value written is rounded to the nearest integer; the last write is exactly `target`.
  Tween Int(IntGetter getter, IntSetter setter, int target, float duration);

  // Moves in `numJumps` hops (at least one) of height `power`: x and z move linearly, y follows
  // the straight line from the start height to the end height plus 4·power·u(1 − u) per hop,
  // u the time fraction within the hop.
  Tween Jump(Object& object, const Vec3& worldTarget, float power, int numJumps, float duration);
  Tween JumpLocal(Object& object, const Vec3& localTarget, float power, int numJumps,
                  float duration);

  // Shakes the local value by `punch` and back: max(2, vibrato × duration) segments alternating
  // +punch, −punch (clamped to the decaying strength × elasticity), +punch (clamped), ..., 0;
  // each later segment longer, each eased with the tween's ease. Elasticity is clamped to [0, 1].
  Tween PunchPosition(Object& object, const Vec3& punch, float duration, int vibrato = 10,
                      float elasticity = 1.f);
  Tween PunchScale(Object& object, const Vec3& punch, float duration, int vibrato = 10,
                   float elasticity = 1.f);
  Tween PunchRotation(Object& object, const Vec3& punchDegrees, float duration, int vibrato = 10,
                      float elasticity = 1.f);

  Sequence CreateSequence();

  // Kill every tween of `target` (and every sequence holding one); with `complete` false no
  // completion callback runs, kill callbacks do. Each returns how many were killed.
  int Kill(const Object& target, bool complete = false);
  int Kill(std::string_view tag, bool complete = false);
  // Completes every tween tagged `tag` (running its completion callback); returns how many.
  int Complete(std::string_view tag);
  void KillAll(bool complete = false);

  [[nodiscard]] bool IsTweening(const Object& target) const;
  // Live tweens and sequences (what a sequence holds is not counted).
  [[nodiscard]] size_t ActiveCount() const { return activeCount_; }
  // Records in the pool, used or free.
  [[nodiscard]] size_t Capacity() const { return chunks_.size() * kChunkSize; }
  // Grows the pool to at least `records` up front.
  void Reserve(size_t records);

  [[nodiscard]] World& GetWorld() const { return world_; }

 private:
  friend class Tween;
  friend class Sequence;
  static constexpr uint32_t kChunkSize = 256;

  [[nodiscard]] TweenRecord& Rec(uint32_t index) const;
  [[nodiscard]] TweenRecord* Find(uint32_t index, uint32_t generation) const;
  [[nodiscard]] TweenRecord* Find(const Tween& t) const { return Find(t.index_, t.generation_); }

  uint32_t Allocate();
  void Free(uint32_t index);
  void Grow();
  Tween Create(TweenKind kind, Object* target, float duration);
  Tween CreateVector(TweenKind kind, Object& object, const Vec3& target, float duration,
                     uint8_t axisMask);
  Tween CreatePunch(TweenKind kind, Object& object, const Vec3& punch, float duration, int vibrato,
                    float elasticity);
  Tween CreateJump(TweenKind kind, Object& object, const Vec3& target, float power, int numJumps,
                   float duration);
  // Puts a root tween (or a new callback point) on a sequence's timeline at `start` seconds.
  void Adopt(uint32_t sequence, uint32_t child, float start);
  uint32_t CreateCallbackPoint(TweenCallback callback);

  void Advance(uint32_t index, float seconds);
  void AdvanceSequence(uint32_t index, float seconds, bool toEnd);
  // These answer false once `same` (the sequence as the step began) no longer holds.
  bool GotoPlayhead(uint32_t sequence, float playhead, const SameRecord& same);
  bool MoveChild(uint32_t sequence, uint32_t child, float playhead, bool forward,
                 const SameRecord& same);
  bool Rewind(uint32_t sequence);
  void Begin(TweenRecord& r, Object* object);
  bool Finish(uint32_t index, const SameRecord& same);
  void KillRecord(uint32_t index, bool complete, bool silent);
  bool CompleteRecord(uint32_t index);
  void RestartRecord(uint32_t index);
  [[nodiscard]] bool Holds(const TweenRecord& r, HandleId target) const;
  void Compact();
  // The records of one target are kept in a list per handle slot, so that killing or asking
  // about an object costs what that object has.
  void Retarget(uint32_t index, Object* target);
  void LinkTarget(uint32_t index);
  void UnlinkTarget(uint32_t index);
  // Appends to scratch_ the live roots holding a tween of `target`, in creation order.
  void CollectRoots(HandleId target);

  World& world_;
  std::vector<std::unique_ptr<TweenRecord[]>> chunks_;
  std::vector<TweenRecord*> active_;  // live root tweens and sequences, in creation order
  uint32_t freeHead_ = 0;
  size_t activeCount_ = 0;
  uint64_t made_ = 0;                  // roots made so far
  std::vector<uint32_t> fresh_;        // restarted during the Update in progress
  std::vector<uint32_t> targetHeads_;  // by handle slot: the first record of that target
  std::vector<uint32_t> scratch_;      // Kill(object): the roots found, a stack for nested calls
  bool updating_ = false;
  bool dirty_ = false;  // active_ holds killed or nested records
};

}  // namespace engine

#pragma once
// The pooled state of one tween, sequence or sequence callback; private to the tween sources.
#include <bit>
#include <cstddef>
#include <cstdint>
#include <cstring>
#include <string>

#include "engine/Ease.h"
#include "engine/InplaceFunction.h"
#include "engine/Math.h"
#include "engine/Object.h"
#include "engine/Ref.h"
#include "engine/Tween.h"

namespace engine {

enum class TweenKind : uint8_t {
  Position,  // world position
  LocalPosition,
  LocalRotation,  // local Euler angles, degrees
  LocalScale,
  Float,  // through a getter and a setter
  Int,    // through a getter and a setter, rounded to nearest
  Jump,   // world position in hops
  JumpLocal,
  PunchPosition,  // local position
  PunchScale,     // local scale
  PunchRotation,  // local Euler angles
  Sequence,
  Callback,  // a sequence's callback point
};

enum class TweenState : uint8_t { Free, Alive, Killed };

// Eight bytes of a record from `at`, as one word (the flags are bytes: only their values count).
inline uint64_t Word(const void* at) {
  static_assert(sizeof(TweenState) == 1 && sizeof(bool) == 1 &&
                std::endian::native == std::endian::little);
  uint64_t word;
  std::memcpy(&word, at, sizeof word);
  return word;
}

struct alignas(64) TweenRecord {
  static constexpr uint32_t kNone = 0;  // record 0 is never used: 0 means "no record"
  static constexpr uint8_t kAllAxes = 7;

  // First line: everything an update of a running tween reads, so that a running transform tween
  // touches this line alone and a float tween this one and the next (its setter).
  // The first eight bytes, read as one word, say whether the tween runs and what it is; the
  // next three how its time maps to progress and whether it has an update callback (see
  // PlainStyle).
  TweenState state = TweenState::Free;
  bool nested = false;  // placed in a sequence
  bool playing = true;
  bool complete = false;
  bool fresh = false;    // restarted during the Update in progress: it waits for the next one
  bool started = false;  // start values read
  TweenKind kind = TweenKind::Float;
  bool hasTarget = false;
  bool watched = false;  // has an update callback
  LoopType loopType = LoopType::Restart;
  Ease ease = kDefaultEase;
  uint8_t axisMask = kAllAxes;  // vector tweens: the components it writes
  bool autoKill = true;
  RotateMode rotateMode = RotateMode::Shortest;
  bool speedBased = false;
  bool armed = true;      // sequence callback: not yet run in this forward cycle
  float duration = 0.f;   // seconds of one cycle (a speed until started, when speed-based)
  float cycleTime = 0.f;  // seconds into the current cycle
  float delay = 0.f;
  float delayElapsed = 0.f;
  Ref<Object> target;
  Vec3 from{0.f};  // start value, read when started
  Vec3 end{0.f};   // end value, set when started (a rotation's end follows its mode)

  alignas(64) InplaceFunction<void(float)> setFloat;  // a line of its own

  // Read by yoyo loops, the Back curves, and when user code runs during an update: what tells
  // whether the record is still the same afterwards, and the update callback.
  int32_t cycle = 0;  // current cycle (only its parity for infinite loops)
  float overshoot = kDefaultOvershoot;
  uint32_t generation = 1;
  uint32_t epoch = 0;  // bumped by Restart, Complete and Kill: an update in progress stops
  TweenCallback onUpdate;

  // Read when starting, completing, killing, and by sequences.
  int32_t loops = 1;     // -1: for ever
  int32_t segments = 0;  // jump: hops; punch: segments
  float power = 0.f;     // jump: hop height (world units); punch: elasticity
  int32_t fromInt = 0;
  int32_t toInt = 0;
  Vec3 to{0.f};                 // the target as given; punch: the punch vector
  uint32_t firstChild = kNone;  // sequences and their children: record indices, kNone for none
  uint32_t lastChild = kNone;
  uint32_t next = kNone;
  uint32_t prev = kNone;
  uint32_t parent = kNone;  // child: its sequence
  // The other records whose target has the same handle slot (TweenManager::Kill(object) walks
  // them), kNone at the ends.
  uint32_t sameTargetNext = kNone;
  uint32_t sameTargetPrev = kNone;
  float start = 0.f;      // child: seconds from the start of its sequence
  float lastTime = -1.f;  // child: its own time last applied, seconds; -1 before it starts
  float length = 0.f;     // sequence: seconds of the timeline
  float lastPlace = 0.f;  // sequence: where the last Append or interval went
  float playhead = 0.f;   // sequence: last applied position on the timeline, seconds
  uint32_t nextFree = kNone;
  uint32_t self = kNone;  // this record's index
  uint64_t order = 0;     // roots: the count of tweens made before it, so creation order

  InplaceFunction<float()> getFloat;
  InplaceFunction<int()> getInt;
  InplaceFunction<void(int)> setInt;
  TweenCallback onComplete;  // a sequence callback point keeps its action here
  TweenCallback onKill;
  std::string tag;

  // Alive, a root, playing, not complete, not restarted in this Update, and started: the first
  // word of the flags masked by kRunningMask is kRunning. One load and one comparison instead of
  // six for every tween of every Update.
  static constexpr uint64_t kRunningMask = 0xFFFF'FFFF'FFFF;
  static constexpr uint64_t kRunning = static_cast<uint64_t>(TweenState::Alive) |
                                       uint64_t{1} << 16 |  // playing
                                       uint64_t{1} << 40;   // started
  // The whole first word of a running tween of `what`, with or without a target.
  static constexpr uint64_t Kind(TweenKind what, bool withTarget) {
    return kRunning | uint64_t{static_cast<uint8_t>(what)} << 48 | uint64_t{withTarget} << 56;
  }
  // No update callback, restart loops, the default curve: what the update writes out in full.
  static bool PlainStyle(const TweenRecord& r) {
    constexpr uint64_t kPlain = uint64_t{static_cast<uint8_t>(LoopType::Restart)} << 8 |
                                uint64_t{static_cast<uint8_t>(kDefaultEase)} << 16;
    return (Word(&r.watched) & 0xFF'FFFF) == kPlain;
  }

  [[nodiscard]] bool IsAlive(uint32_t gen) const {
    return state == TweenState::Alive && generation == gen;
  }
  // Seconds from the start to the end of the last cycle, delay excluded (one cycle when infinite).
  [[nodiscard]] float Span() const { return duration * static_cast<float>(loops < 0 ? 1 : loops); }
};

static_assert(offsetof(TweenRecord, hasTarget) == offsetof(TweenRecord, state) + 7 &&
                  offsetof(TweenRecord, ease) == offsetof(TweenRecord, watched) + 2 &&
                  offsetof(TweenRecord, watched) == 8,
              "the update reads the flags as words");
static_assert(offsetof(TweenRecord, setFloat) == 64 && offsetof(TweenRecord, cycle) == 128,
              "a running transform tween reads one line, a float tween two");

// A record as it was when a step on it began. User code run by the step (callbacks, getters,
// setters) may kill, complete or restart that record, and a killed slot later serves another
// tween; the step goes on only while the record is still alive with the same generation and epoch.
// Every piece of user code a step runs goes through After or Call, which answer whether to go on.
class SameRecord {
 public:
  explicit SameRecord(const TweenRecord& r) : r_(&r), generation_(r.generation), epoch_(r.epoch) {}

  [[nodiscard]] bool Holds() const { return r_->IsAlive(generation_) && r_->epoch == epoch_; }
  // Runs `step` (which may call user code); true if the record is still the same afterwards.
  template <class F>
  [[nodiscard]] bool After(F&& step) const {
    step();
    return Holds();
  }
  // Runs `callback` if there is one; true if the record is still the same afterwards.
  [[nodiscard]] bool Call(const TweenCallback& callback) const {
    if (callback) callback();
    return Holds();
  }

 private:
  const TweenRecord* r_;  // records never move (see TweenManager)
  uint32_t generation_;
  uint32_t epoch_;
};

}  // namespace engine

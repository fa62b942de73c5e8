#pragma once
// The pooled state of one tween, sequence or sequence callback; private to the tween sources.
#include <cstdint>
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

struct alignas(64) TweenRecord {
  static constexpr uint32_t kNone = 0;  // record 0 is never used: 0 means "no record"
  static constexpr uint8_t kAllAxes = 7;

  // Read by every update of a plain tween: the first two cache lines, then the setter and the
  // update callback, so that a running float tween touches four adjacent lines.
  uint32_t generation = 1;
  uint32_t epoch = 0;       // bumped by Restart, Complete and Kill: an update in progress stops
  uint64_t bornSerial = 0;  // the Update during which it was made or restarted
  TweenKind kind = TweenKind::Float;
  TweenState state = TweenState::Free;
  Ease ease = kDefaultEase;
  LoopType loopType = LoopType::Restart;
  uint8_t axisMask = kAllAxes;  // vector tweens: the components it writes
  bool playing = true;
  bool started = false;  // start values read
  bool complete = false;
  bool autoKill = true;
  bool nested = false;  // placed in a sequence
  bool hasTarget = false;
  int32_t loops = 1;     // -1: for ever
  int32_t cycle = 0;     // current cycle (only its parity for infinite loops)
  float duration = 0.f;  // seconds of one cycle (a speed until started, when speed-based)
  float delay = 0.f;
  float delayElapsed = 0.f;
  float cycleTime = 0.f;  // seconds into the current cycle
  float overshoot = kDefaultOvershoot;
  Vec3 from{0.f};  // start value, read when started
  Vec3 end{0.f};   // end value, set when started (a rotation's end follows its mode)
  Ref<Object> target;
  int32_t segments = 0;  // jump: hops; punch: segments
  float power = 0.f;     // jump: hop height (world units); punch: elasticity
  int32_t fromInt = 0;
  int32_t toInt = 0;
  alignas(64) InplaceFunction<void(float)> setFloat;
  TweenCallback onUpdate;

  // Read when starting, completing, killing, and by sequences.
  Vec3 to{0.f};  // the target as given; punch: the punch vector
  RotateMode rotateMode = RotateMode::Shortest;
  bool speedBased = false;
  bool armed = true;            // sequence callback: not yet run in this forward cycle
  uint32_t firstChild = kNone;  // sequences and their children: record indices, kNone for none
  uint32_t lastChild = kNone;
  uint32_t next = kNone;
  uint32_t prev = kNone;
  float start = 0.f;      // child: seconds from the start of its sequence
  float lastTime = -1.f;  // child: its own time last applied, seconds; -1 before it starts
  float length = 0.f;     // sequence: seconds of the timeline
  float lastPlace = 0.f;  // sequence: where the last Append or interval went
  float playhead = 0.f;   // sequence: last applied position on the timeline, seconds
  uint32_t nextFree = kNone;

  InplaceFunction<float()> getFloat;
  InplaceFunction<int()> getInt;
  InplaceFunction<void(int)> setInt;
  TweenCallback onComplete;  // a sequence callback point keeps its action here
  TweenCallback onKill;
  std::string tag;

  [[nodiscard]] bool IsAlive(uint32_t gen) const {
    return state == TweenState::Alive && generation == gen;
  }
  // Seconds from the start to the end of the last cycle, delay excluded (one cycle when infinite).
  [[nodiscard]] float Span() const { return duration * static_cast<float>(loops < 0 ? 1 : loops); }
};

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

#include "engine/TweenManager.h"

#include <algorithm>
#include <cmath>
#include <new>

#include "TweenRecord.h"
#include "engine/Assert.h"
#include "engine/Object.h"
#include "engine/Transform.h"

// How the pieces fit:
// - Records live in fixed chunks that never move, so a record reference stays valid while
//   callbacks make new tweens. A killed record keeps its slot in `active_` (state Killed, new
//   generation, so handles go inert at once) until Compact at the end of an Update frees it;
//   nothing is recycled in the middle of an update or of a callback.
// - Every user callback (and getter and setter) may kill, complete or restart anything. A step
//   takes a SameRecord of the record it works on before it runs any, and runs each through it:
//   once the record is no longer alive with the same generation and epoch the step stops there.
//   Restart, Complete and Kill bump the epoch, so whatever was in progress on a record ends.
// - A plain tween keeps its time as (cycle, seconds into the cycle). A sequence keeps the same,
//   maps it to a playhead on its timeline (mirrored on yoyo's backward cycles, eased), and moves
//   its children to the playhead: forward in placement order, backward in reverse order.

namespace engine {

namespace {

// Components of `value` where `mask` has a bit, of `base` elsewhere.
Vec3 Masked(const Vec3& value, const Vec3& base, uint8_t mask) {
  if (mask == TweenRecord::kAllAxes) return value;
  Vec3 v = base;
  for (int i = 0; i < 3; ++i)
    if (mask & (1u << i)) v[i] = value[i];
  return v;
}

Vec3 Lerp(const Vec3& a, const Vec3& b, float e) { return a * (1.f - e) + b * e; }

// Height above the straight line of a jump at progress e: one parabola per hop.
float Hop(float e, float power, int hops) {
  if (e <= 0.f || e >= 1.f) return 0.f;
  const float k = e * static_cast<float>(hops);
  const float u = k - std::floor(k);
  return 4.f * power * u * (1.f - u);
}

Vec3 ClampMagnitude(const Vec3& v, float maxLength) {
  const float len = glm::length(v);
  if (len <= maxLength || len <= 0.f) return v;
  return v * (std::max(maxLength, 0.f) / len);
}

// Offset at the end of punch segment i: +punch, then alternately -(clamped to the decaying
// strength × elasticity) and +(clamped to the strength), the last one 0.
Vec3 PunchTarget(const TweenRecord& r, int i) {
  const int n = r.segments;
  if (i >= n - 1) return Vec3(0.f);
  if (i == 0) return r.to;
  const float strength0 = glm::length(r.to);
  const float strength = strength0 - strength0 / static_cast<float>(n) * static_cast<float>(i);
  return (i % 2) ? -ClampMagnitude(r.to, strength * r.power) : ClampMagnitude(r.to, strength);
}

// Segment k lasts in proportion to k + 1: in units of 1 / (n(n + 1)) of the time it spans
// [k(k + 1), (k + 1)(k + 2)), so the segment is found with a square root.
Vec3 PunchOffset(const TweenRecord& r, float tn) {
  if (tn <= 0.f || tn >= 1.f) return Vec3(0.f);
  const int n = r.segments;
  const float x = tn * static_cast<float>(n) * static_cast<float>(n + 1);
  int k = static_cast<int>((std::sqrt(1.f + 4.f * x) - 1.f) * 0.5f);
  k = std::clamp(k, 0, n - 1);
  while (k > 0 && x < static_cast<float>(k * (k + 1))) --k;
  while (k < n - 1 && x >= static_cast<float>((k + 1) * (k + 2))) ++k;
  const float u = (x - static_cast<float>(k * (k + 1))) / static_cast<float>(2 * (k + 1));
  const Vec3 a = k == 0 ? Vec3(0.f) : PunchTarget(r, k - 1);
  return Lerp(a, PunchTarget(r, k), Evaluate(r.ease, u, r.overshoot));
}

// Time fraction along the curve for the record's cycle and time (mirrored on yoyo's way back).
float CurveTime(const TweenRecord& r) {
  float tn = r.duration > 0.f ? r.cycleTime / r.duration : 1.f;
  if (r.loopType == LoopType::Yoyo && (r.cycle & 1)) tn = 1.f - tn;
  return tn;
}

// Advances a plain tween's (cycle, cycleTime) by `seconds`; sets `complete` at the end.
void StepTime(TweenRecord& r, float seconds) {
  if (r.duration <= 0.f) {
    r.cycle = std::max(r.loops, 1) - 1;
    r.cycleTime = 0.f;
    r.complete = true;
    return;
  }
  r.cycleTime += seconds;
  if (r.cycleTime < r.duration) return;
  const double cycles = std::floor(static_cast<double>(r.cycleTime) / r.duration);
  if (r.loops >= 0 && r.cycle + cycles >= r.loops) {
    r.cycle = r.loops - 1;
    r.cycleTime = r.duration;
    r.complete = true;
    return;
  }
  r.cycleTime = std::fmod(r.cycleTime, r.duration);
  const auto whole = static_cast<int64_t>(cycles);
  // Infinite loops keep only the parity, which is all yoyo needs.
  r.cycle = r.loops < 0 ? static_cast<int32_t>((r.cycle + whole) & 1)
                        : r.cycle + static_cast<int32_t>(whole);
}

// Sets a sequence child's (cycle, cycleTime) from its own time t in [0, Span()].
void SetTime(TweenRecord& k, float t) {
  const int last = std::max(k.loops, 1) - 1;
  if (k.duration <= 0.f) {
    k.cycle = last;
    k.cycleTime = 0.f;
    return;
  }
  const int n = std::min(static_cast<int>(t / k.duration), last);
  k.cycle = n;
  k.cycleTime = std::clamp(t - static_cast<float>(n) * k.duration, 0.f, k.duration);
}

// Writes the property at time fraction tn. Needs the live target of transform tweens.
void Apply(TweenRecord& r, Object* object, float tn) {
  switch (r.kind) {
    case TweenKind::PunchPosition:
      object->GetTransform().SetLocalPosition(r.from + PunchOffset(r, tn));
      return;
    case TweenKind::PunchScale:
      object->GetTransform().SetLocalScale(r.from + PunchOffset(r, tn));
      return;
    case TweenKind::PunchRotation:
      object->GetTransform().SetLocalEulerAngles(r.from + PunchOffset(r, tn));
      return;
    default:
      break;
  }
  const float e = Evaluate(r.ease, tn, r.overshoot);
  switch (r.kind) {
    case TweenKind::Position: {
      Transform& t = object->GetTransform();
      const Vec3 v = Lerp(r.from, r.end, e);
      t.SetPosition(r.axisMask == TweenRecord::kAllAxes ? v : Masked(v, t.Position(), r.axisMask));
      return;
    }
    case TweenKind::LocalPosition: {
      Transform& t = object->GetTransform();
      t.SetLocalPosition(Masked(Lerp(r.from, r.end, e), t.LocalPosition(), r.axisMask));
      return;
    }
    case TweenKind::LocalScale: {
      Transform& t = object->GetTransform();
      t.SetLocalScale(Masked(Lerp(r.from, r.end, e), t.LocalScale(), r.axisMask));
      return;
    }
    case TweenKind::LocalRotation:
      object->GetTransform().SetLocalEulerAngles(Lerp(r.from, r.end, e));
      return;
    case TweenKind::Float:
      r.setFloat(r.from.x * (1.f - e) + r.end.x * e);
      return;
    case TweenKind::Int: {
      const double v = r.fromInt + (static_cast<double>(r.toInt) - r.fromInt) * e;
      r.setInt(static_cast<int>(std::llround(v)));
      return;
    }
    case TweenKind::Jump:
    case TweenKind::JumpLocal: {
      Vec3 v = Lerp(r.from, r.end, e);
      v.y += Hop(e, r.power, r.segments);
      Transform& t = object->GetTransform();
      if (r.kind == TweenKind::Jump)
        t.SetPosition(v);
      else
        t.SetLocalPosition(v);
      return;
    }
    default:
      return;
  }
}

// The object a record needs, or nullptr when it had one that no longer exists (`gone`).
Object* TargetOf(const TweenRecord& r, bool& gone) {
  if (!r.hasTarget) {
    gone = false;
    return nullptr;
  }
  Object* o = r.target.Get();
  gone = o == nullptr;
  return o;
}

// Apply for a tween in the middle of a cycle (0 <= cycleTime < duration), the common kinds
// written out: every running tween of the world goes through here each frame. The default and the
// linear curve need no clamping inside the cycle and give the same floats as Evaluate.
inline void ApplyRunning(TweenRecord& r, Object* object) {
  float tn = r.cycleTime / r.duration;
  if (r.loopType == LoopType::Yoyo && (r.cycle & 1)) tn = 1.f - tn;
  const auto ease = [&] {
    if (r.ease == Ease::OutQuad) return -tn * (tn - 2.f);
    return r.ease == Ease::Linear ? tn : Evaluate(r.ease, tn, r.overshoot);
  };
  if (r.kind == TweenKind::Float) {
    const float e = ease();
    r.setFloat(r.from.x * (1.f - e) + r.end.x * e);
  } else if (r.kind == TweenKind::LocalPosition) {
    const float e = ease();
    Transform& t = object->GetTransform();
    const Vec3 v = Lerp(r.from, r.end, e);
    t.SetLocalPosition(
        r.axisMask == TweenRecord::kAllAxes ? v : Masked(v, t.LocalPosition(), r.axisMask));
  } else if (r.kind == TweenKind::LocalRotation) {
    object->GetTransform().SetLocalEulerAngles(Lerp(r.from, r.end, ease()));
  } else {
    Apply(r, object, tn);
  }
}

}  // namespace

TweenRecord& TweenManager::Rec(uint32_t index) const {
  return chunks_[index / kChunkSize][index % kChunkSize];
}

TweenManager::TweenManager(World& world) : world_(world) {
  chunks_.reserve(64);
  active_.reserve(kChunkSize);
  fresh_.reserve(64);
  scratch_.reserve(64);
  Grow();
}

TweenManager::~TweenManager() = default;

// ---- pool ----

void TweenManager::Grow() {
  const auto base = static_cast<uint32_t>(chunks_.size() * kChunkSize);
  chunks_.push_back(std::make_unique<TweenRecord[]>(kChunkSize));
  // Lowest index first off the free list; record 0 stays unused (it means "none").
  for (uint32_t i = kChunkSize; i-- > 0;) {
    const uint32_t index = base + i;
    Rec(index).self = index;
    if (index == TweenRecord::kNone) continue;
    Rec(index).nextFree = freeHead_;
    freeHead_ = index;
  }
}

void TweenManager::Reserve(size_t records) {
  while (Capacity() < records + 1) Grow();
  active_.reserve(records);
}

uint32_t TweenManager::Allocate() {
  if (freeHead_ == TweenRecord::kNone) Grow();
  const uint32_t index = freeHead_;
  TweenRecord& r = Rec(index);
  freeHead_ = r.nextFree;
  r.nextFree = TweenRecord::kNone;
  r.state = TweenState::Alive;
  return index;
}

void TweenManager::Free(uint32_t index) {
  TweenRecord& r = Rec(index);
  for (uint32_t c = r.firstChild; c != TweenRecord::kNone;) {
    const uint32_t next = Rec(c).next;
    Free(c);
    c = next;
  }
  if (r.hasTarget) UnlinkTarget(index);
  // Back to defaults, keeping the generation and the tag's buffer: made anew in place, which
  // spares a default record built aside and assigned member by member.
  const uint32_t generation = r.generation;
  std::string tag = std::move(r.tag);
  tag.clear();
  r.~TweenRecord();
  ::new (static_cast<void*>(&r)) TweenRecord();
  r.generation = generation;
  r.self = index;
  r.tag = std::move(tag);
  r.nextFree = freeHead_;
  freeHead_ = index;
}

TweenRecord* TweenManager::Find(uint32_t index, uint32_t generation) const {
  if (index == TweenRecord::kNone || index >= Capacity()) return nullptr;
  TweenRecord& r = Rec(index);
  return r.IsAlive(generation) ? &r : nullptr;
}

void TweenManager::Compact() {
  size_t kept = 0;
  for (TweenRecord* const p : active_) {
    TweenRecord& r = *p;
    if (r.state == TweenState::Free || r.nested) continue;  // a sequence frees what it holds
    if (r.state == TweenState::Killed) {
      Free(r.self);
      continue;
    }
    active_[kept++] = p;
  }
  active_.resize(kept);
  dirty_ = false;
}

// ---- making tweens ----

Tween TweenManager::Create(TweenKind kind, Object* target, float duration) {
  const uint32_t index = Allocate();
  TweenRecord& r = Rec(index);
  r.kind = kind;
  r.duration = std::max(duration, 0.f);
  r.order = made_++;
  if (kind == TweenKind::Jump || kind == TweenKind::JumpLocal || kind == TweenKind::Sequence)
    r.ease = Ease::Linear;
  if (target) Retarget(index, target);
  active_.push_back(&r);
  ++activeCount_;
  return Tween(this, index, r.generation);
}

Tween TweenManager::CreateVector(TweenKind kind, Object& object, const Vec3& target, float duration,
                                 uint8_t axisMask) {
  Tween t = Create(kind, &object, duration);
  TweenRecord& r = Rec(t.index_);
  r.to = target;
  r.axisMask = axisMask;
  return t;
}

Tween TweenManager::Move(Object& object, const Vec3& worldTarget, float duration) {
  return CreateVector(TweenKind::Position, object, worldTarget, duration, TweenRecord::kAllAxes);
}

Tween TweenManager::MoveLocal(Object& object, const Vec3& localTarget, float duration) {
  return CreateVector(TweenKind::LocalPosition, object, localTarget, duration,
                      TweenRecord::kAllAxes);
}

Tween TweenManager::MoveAxis(Object& object, TweenAxis axis, float worldTarget, float duration) {
  Vec3 v(0.f);
  v[static_cast<int>(axis)] = worldTarget;
  return CreateVector(TweenKind::Position, object, v, duration,
                      static_cast<uint8_t>(1u << static_cast<int>(axis)));
}

Tween TweenManager::MoveLocalAxis(Object& object, TweenAxis axis, float localTarget,
                                  float duration) {
  Vec3 v(0.f);
  v[static_cast<int>(axis)] = localTarget;
  return CreateVector(TweenKind::LocalPosition, object, v, duration,
                      static_cast<uint8_t>(1u << static_cast<int>(axis)));
}

Tween TweenManager::RotateLocal(Object& object, const Vec3& eulerTarget, float duration,
                                RotateMode mode) {
  Tween t =
      CreateVector(TweenKind::LocalRotation, object, eulerTarget, duration, TweenRecord::kAllAxes);
  Rec(t.index_).rotateMode = mode;
  return t;
}

Tween TweenManager::Scale(Object& object, const Vec3& localTarget, float duration) {
  return CreateVector(TweenKind::LocalScale, object, localTarget, duration, TweenRecord::kAllAxes);
}

Tween TweenManager::ScaleAxis(Object& object, TweenAxis axis, float localTarget, float duration) {
  Vec3 v(0.f);
  v[static_cast<int>(axis)] = localTarget;
  return CreateVector(TweenKind::LocalScale, object, v, duration,
                      static_cast<uint8_t>(1u << static_cast<int>(axis)));
}

Tween TweenManager::Float(FloatGetter getter, FloatSetter setter, float target, float duration) {
  ENGINE_ASSERT(getter && setter, "a float tween needs a getter and a setter");
  Tween t = Create(TweenKind::Float, nullptr, duration);
  TweenRecord& r = Rec(t.index_);
  r.getFloat = std::move(getter);
  r.setFloat = std::move(setter);
  r.to.x = target;
  return t;
}

Tween TweenManager::Int(IntGetter getter, IntSetter setter, int target, float duration) {
  ENGINE_ASSERT(getter && setter, "an integer tween needs a getter and a setter");
  Tween t = Create(TweenKind::Int, nullptr, duration);
  TweenRecord& r = Rec(t.index_);
  r.getInt = std::move(getter);
  r.setInt = std::move(setter);
  r.toInt = target;
  return t;
}

Tween TweenManager::CreateJump(TweenKind kind, Object& object, const Vec3& target, float power,
                               int numJumps, float duration) {
  Tween t = CreateVector(kind, object, target, duration, TweenRecord::kAllAxes);
  TweenRecord& r = Rec(t.index_);
  r.power = power;
  r.segments = std::max(numJumps, 1);
  return t;
}

Tween TweenManager::Jump(Object& object, const Vec3& worldTarget, float power, int numJumps,
                         float duration) {
  return CreateJump(TweenKind::Jump, object, worldTarget, power, numJumps, duration);
}

Tween TweenManager::JumpLocal(Object& object, const Vec3& localTarget, float power, int numJumps,
                              float duration) {
  return CreateJump(TweenKind::JumpLocal, object, localTarget, power, numJumps, duration);
}

Tween TweenManager::CreatePunch(TweenKind kind, Object& object, const Vec3& punch, float duration,
                                int vibrato, float elasticity) {
  Tween t = CreateVector(kind, object, punch, duration, TweenRecord::kAllAxes);
  TweenRecord& r = Rec(t.index_);
  r.segments = std::max(2, static_cast<int>(static_cast<float>(vibrato) * r.duration));
  r.power = std::clamp(elasticity, 0.f, 1.f);
  return t;
}

Tween TweenManager::PunchPosition(Object& object, const Vec3& punch, float duration, int vibrato,
                                  float elasticity) {
  return CreatePunch(TweenKind::PunchPosition, object, punch, duration, vibrato, elasticity);
}

Tween TweenManager::PunchScale(Object& object, const Vec3& punch, float duration, int vibrato,
                               float elasticity) {
  return CreatePunch(TweenKind::PunchScale, object, punch, duration, vibrato, elasticity);
}

Tween TweenManager::PunchRotation(Object& object, const Vec3& punchDegrees, float duration,
                                  int vibrato, float elasticity) {
  return CreatePunch(TweenKind::PunchRotation, object, punchDegrees, duration, vibrato, elasticity);
}

Sequence TweenManager::CreateSequence() {
  const Tween t = Create(TweenKind::Sequence, nullptr, 0.f);
  return Sequence(this, t.index_, t.generation_);
}

uint32_t TweenManager::CreateCallbackPoint(TweenCallback callback) {
  const uint32_t index = Allocate();
  TweenRecord& r = Rec(index);
  r.kind = TweenKind::Callback;
  r.onComplete = std::move(callback);
  return index;
}

void TweenManager::Adopt(uint32_t sequence, uint32_t child, float start) {
  TweenRecord& s = Rec(sequence);
  TweenRecord& k = Rec(child);
  if (k.kind != TweenKind::Callback) {
    --activeCount_;  // it leaves the roots; Compact drops it from active_
    dirty_ = true;
  }
  k.nested = true;
  k.parent = sequence;
  k.start = start;
  k.lastTime = -1.f;
  k.prev = s.lastChild;
  if (s.lastChild != TweenRecord::kNone)
    Rec(s.lastChild).next = child;
  else
    s.firstChild = child;
  s.lastChild = child;
  const float span = k.kind == TweenKind::Callback ? 0.f : k.delay + k.Span();
  s.length = std::max(s.length, start + span);
}

// ---- running ----

void TweenManager::Update(float seconds) {
  constexpr size_t kAhead = 8;   // records
  constexpr size_t kNear = 512;  // records: fewer stay in the nearest caches
  ENGINE_ASSERT(!updating_, "TweenManager::Update called from a tween callback");
  seconds = std::max(seconds, 0.f);
  updating_ = true;
  const HandleTable& handles = HandleTable::Get();
  // Tweens made by callbacks are appended; they wait for the next Update.
  const size_t count = active_.size();
  const bool far = count > kNear;
  for (size_t i = 0; i < count; ++i) {
    // With thousands of tweens the records are beyond the nearest caches: ask for the lines a
    // few records ahead will need.
    if (far) {
      const auto* ahead = reinterpret_cast<const char*>(active_[std::min(i + kAhead, count - 1)]);
      __builtin_prefetch(ahead);
      __builtin_prefetch(ahead + 64);
    }
    TweenRecord& r = *active_[i];
    const uint64_t flags = Word(&r.state);
    if ((flags & TweenRecord::kRunningMask) != TweenRecord::kRunning) {
      if (r.state == TweenState::Alive && !r.nested && r.playing && !r.complete && !r.fresh)
        Advance(r.self, seconds);  // not started yet
      continue;
    }
    // The common case inline: a started plain tween in the middle of a cycle. The rest (delay,
    // cycle ends, sequences, a gone target) takes the full path.
    const float time = r.cycleTime + seconds;
    if (!(time < r.duration) || r.delayElapsed < r.delay) {
      Advance(r.self, seconds);
      continue;
    }
    // The commonest of all written out: a float without a target on the default curve with
    // restart loops and no update callback, which needs no clamping inside the cycle and gives
    // the same floats as Evaluate.
    const bool plain = TweenRecord::PlainStyle(r);
    if (plain && flags == TweenRecord::Kind(TweenKind::Float, false)) {
      r.cycleTime = time;
      const float tn = time / r.duration;
      const float e = -tn * (tn - 2.f);
      r.setFloat(r.from.x * (1.f - e) + r.end.x * e);
      continue;
    }
    if (r.kind == TweenKind::Sequence) {
      Advance(r.self, seconds);
      continue;
    }
    Object* object = nullptr;
    if (r.hasTarget) {
      object = static_cast<Object*>(handles.Resolve(r.target.Id(), HandleKind::Object));
      if (!object) {
        Advance(r.self, seconds);  // gone: killed silently
        continue;
      }
    }
    r.cycleTime = time;
    // And an object's local position, on all three axes.
    if (plain && flags == TweenRecord::Kind(TweenKind::LocalPosition, true) &&
        r.axisMask == TweenRecord::kAllAxes) {
      const float tn = time / r.duration;
      const float e = -tn * (tn - 2.f);
      object->GetTransform().SetLocalPosition(Lerp(r.from, r.end, e));
      continue;
    }
    if (!r.watched) {
      // Nothing runs after the write: a setter that kills or restarts its own tween is seen by
      // that tween's next step.
      ApplyRunning(r, object);
      continue;
    }
    const SameRecord same(r);
    if (same.After([&] { ApplyRunning(r, object); })) (void)same.Call(r.onUpdate);
  }
  for (const uint32_t index : fresh_) Rec(index).fresh = false;
  fresh_.clear();
  updating_ = false;
  if (dirty_) Compact();
}

void TweenManager::Begin(TweenRecord& r, Object* object) {
  r.started = true;
  switch (r.kind) {
    case TweenKind::Position:
    case TweenKind::Jump:
      r.from = object->GetTransform().Position();
      r.end = Masked(r.to, r.from, r.axisMask);
      break;
    case TweenKind::LocalPosition:
    case TweenKind::JumpLocal:
      r.from = object->GetTransform().LocalPosition();
      r.end = Masked(r.to, r.from, r.axisMask);
      break;
    case TweenKind::LocalScale:
      r.from = object->GetTransform().LocalScale();
      r.end = Masked(r.to, r.from, r.axisMask);
      break;
    case TweenKind::LocalRotation: {
      r.from = object->GetTransform().LocalEulerAngles();
      Vec3 change = r.to - r.from;
      if (r.rotateMode == RotateMode::Shortest)
        for (int i = 0; i < 3; ++i) change[i] = std::remainder(change[i], 360.f);
      r.end = r.from + change;
      break;
    }
    case TweenKind::PunchPosition:
      r.from = object->GetTransform().LocalPosition();
      break;
    case TweenKind::PunchScale:
      r.from = object->GetTransform().LocalScale();
      break;
    case TweenKind::PunchRotation:
      r.from = object->GetTransform().LocalEulerAngles();
      break;
    case TweenKind::Float:
      r.from.x = r.getFloat();
      r.end.x = r.to.x;
      break;
    case TweenKind::Int:
      r.fromInt = r.getInt();
      break;
    case TweenKind::Sequence:
    case TweenKind::Callback:
      break;
  }
  if (r.speedBased) {
    const float distance = r.kind == TweenKind::Int
                               ? std::fabs(static_cast<float>(r.toInt) - r.fromInt)
                               : glm::length(r.end - r.from);
    r.duration = r.duration > 0.f ? distance / r.duration : 0.f;
  }
}

void TweenManager::Advance(uint32_t index, float seconds) {
  TweenRecord& r = Rec(index);
  Object* object = nullptr;
  if (r.hasTarget) {
    object = r.target.Get();
    if (!object) {
      KillRecord(index, false, true);
      return;
    }
  }
  if (r.delayElapsed < r.delay) {
    r.delayElapsed += seconds;
    if (r.delayElapsed < r.delay) return;
    seconds = r.delayElapsed - r.delay;
    r.delayElapsed = r.delay;
  }
  const SameRecord same(r);
  if (!r.started && !same.After([&] { Begin(r, object); })) return;  // getters are user code too
  if (r.kind == TweenKind::Sequence) {
    AdvanceSequence(index, seconds, false);
    return;
  }
  StepTime(r, seconds);
  if (!same.After([&] { Apply(r, object, CurveTime(r)); })) return;
  Finish(index, same);
}

bool TweenManager::Finish(uint32_t index, const SameRecord& same) {
  TweenRecord& r = Rec(index);
  if (!same.Call(r.onUpdate)) return false;
  if (!r.complete) return true;
  if (!same.Call(r.onComplete)) return false;
  if (r.autoKill) {
    KillRecord(index, false, false);
    return false;
  }
  return true;
}

void TweenManager::AdvanceSequence(uint32_t index, float seconds, bool toEnd) {
  TweenRecord& s = Rec(index);
  const SameRecord same(s);
  const float length = s.length;
  const bool infinite = s.loops < 0 && length > 0.f;
  const int loops = std::max(s.loops, 1);
  const bool yoyo = s.loopType == LoopType::Yoyo;
  if (infinite && !toEnd) {
    // A long frame skips whole periods instead of replaying them.
    const float period = yoyo ? 2.f * length : length;
    const float room = length - s.cycleTime;
    if (seconds > room + period) seconds = room + std::fmod(seconds - room, period);
  }
  const auto playhead = [&] {
    const bool forward = !(yoyo && (s.cycle & 1));
    if (length <= 0.f) return 0.f;
    const float linear = forward ? s.cycleTime : length - s.cycleTime;
    return length * Evaluate(s.ease, linear / length, s.overshoot);
  };
  for (;;) {
    const float room = length - s.cycleTime;
    if (!toEnd && seconds < room) {
      s.cycleTime += seconds;
      if (!GotoPlayhead(index, playhead(), same)) return;
      break;
    }
    seconds -= room;
    s.cycleTime = length;
    if (!GotoPlayhead(index, playhead(), same)) return;
    if (!infinite && s.cycle + 1 >= loops) {
      s.complete = true;
      break;
    }
    s.cycle = infinite ? (s.cycle + 1) & 1 : s.cycle + 1;
    s.cycleTime = 0.f;
    if (!yoyo) {
      if (!Rewind(index)) return;
    } else if (!(s.cycle & 1)) {
      for (uint32_t c = s.firstChild; c != TweenRecord::kNone; c = Rec(c).next) Rec(c).armed = true;
    }
  }
  Finish(index, same);
}

bool TweenManager::GotoPlayhead(uint32_t sequence, float playhead, const SameRecord& same) {
  TweenRecord& s = Rec(sequence);
  const bool forward = playhead >= s.playhead;
  s.playhead = playhead;
  if (forward) {
    for (uint32_t c = s.firstChild; c != TweenRecord::kNone; c = Rec(c).next)
      if (!MoveChild(sequence, c, playhead, true, same)) return false;
  } else {
    for (uint32_t c = s.lastChild; c != TweenRecord::kNone; c = Rec(c).prev)
      if (!MoveChild(sequence, c, playhead, false, same)) return false;
  }
  return true;
}

bool TweenManager::MoveChild(uint32_t sequence, uint32_t child, float playhead, bool forward,
                             const SameRecord& same) {
  TweenRecord& k = Rec(child);
  if (k.kind == TweenKind::Callback) {
    if (!forward || !k.armed || playhead < k.start) return true;
    k.armed = false;
    return same.Call(k.onComplete);
  }
  const float local = playhead - k.start - k.delay;
  if (local < 0.f && k.lastTime < 0.f) return true;  // not reached, nothing to undo
  const float t = local < 0.f ? 0.f : std::min(local, k.Span());
  if (local >= 0.f && t == k.lastTime) return true;
  bool gone = false;
  Object* object = TargetOf(k, gone);
  if (gone) {
    KillRecord(sequence, false, true);
    return false;
  }
  if (!k.started && !same.After([&] { Begin(k, object); })) return false;
  const auto place = [&] {
    if (local < 0.f) {
      // Played back past its start: show its start value.
      Apply(k, object, 0.f);
      k.lastTime = -1.f;
      k.complete = false;
    } else {
      SetTime(k, t);
      Apply(k, object, CurveTime(k));
      k.lastTime = t;
    }
  };
  if (!same.After(place) || !same.Call(k.onUpdate)) return false;
  const bool atEnd = local >= 0.f && t >= k.Span();
  if (!atEnd) {
    k.complete = false;
  } else if (forward && !k.complete) {
    k.complete = true;
    if (!same.Call(k.onComplete)) return false;
  }
  return true;
}

bool TweenManager::Rewind(uint32_t sequence) {
  TweenRecord& s = Rec(sequence);
  const SameRecord same(s);
  for (uint32_t c = s.lastChild; c != TweenRecord::kNone; c = Rec(c).prev) {
    TweenRecord& k = Rec(c);
    k.armed = true;
    if (k.kind == TweenKind::Callback) continue;
    if (k.lastTime >= 0.f) {
      bool gone = false;
      Object* object = TargetOf(k, gone);
      if (gone) {
        KillRecord(sequence, false, true);
        return false;
      }
      if (!same.After([&] { Apply(k, object, 0.f); })) return false;
    }
    k.lastTime = -1.f;
    k.complete = false;
  }
  s.playhead = 0.f;
  return true;
}

// ---- control ----

void TweenManager::KillRecord(uint32_t index, bool complete, bool silent) {
  TweenRecord& r = Rec(index);
  if (r.state != TweenState::Alive) return;
  if (complete && !silent && !r.complete) {
    CompleteRecord(index);  // may kill it (auto-kill, a gone target, a callback)
    if (r.state != TweenState::Alive) return;
  }
  const auto retire = [](TweenRecord& x) {
    x.state = TweenState::Killed;
    if (++x.generation == 0) x.generation = 1;
    ++x.epoch;
  };
  retire(r);
  for (uint32_t c = r.firstChild; c != TweenRecord::kNone; c = Rec(c).next) retire(Rec(c));
  if (!r.nested) {
    --activeCount_;
    dirty_ = true;
  }
  if (silent) return;
  for (uint32_t c = r.firstChild; c != TweenRecord::kNone; c = Rec(c).next)
    if (Rec(c).onKill) Rec(c).onKill();
  if (r.onKill) r.onKill();
}

bool TweenManager::CompleteRecord(uint32_t index) {
  TweenRecord& r = Rec(index);
  if (r.state != TweenState::Alive || r.nested || r.complete) return false;
  const float length = r.kind == TweenKind::Sequence ? r.length : r.duration;
  if (r.loops < 0 && length > 0.f) return false;
  bool gone = false;
  Object* object = TargetOf(r, gone);
  if (gone) {
    KillRecord(index, false, true);
    return false;
  }
  ++r.epoch;
  const SameRecord same(r);
  r.delayElapsed = r.delay;
  if (!r.started && !same.After([&] { Begin(r, object); })) return true;
  if (r.kind == TweenKind::Sequence) {
    AdvanceSequence(index, 0.f, true);
    return true;
  }
  r.cycle = std::max(r.loops, 1) - 1;
  r.cycleTime = r.duration;
  r.complete = true;
  if (same.After([&] { Apply(r, object, CurveTime(r)); })) Finish(index, same);
  return true;
}

void TweenManager::RestartRecord(uint32_t index) {
  TweenRecord& r = Rec(index);
  if (r.state != TweenState::Alive || r.nested) return;
  ++r.epoch;
  r.complete = false;
  r.playing = true;
  r.cycle = 0;
  r.cycleTime = 0.f;
  r.delayElapsed = 0.f;
  if (updating_ && !r.fresh) {
    r.fresh = true;
    fresh_.push_back(index);
  }
  if (!r.started) return;
  bool gone = false;
  Object* object = TargetOf(r, gone);
  if (gone) {
    KillRecord(index, false, true);
    return;
  }
  if (r.kind == TweenKind::Sequence)
    Rewind(index);
  else
    Apply(r, object, 0.f);
}

bool TweenManager::Holds(const TweenRecord& r, HandleId target) const {
  if (r.hasTarget && r.target.Id() == target) return true;
  for (uint32_t c = r.firstChild; c != TweenRecord::kNone; c = Rec(c).next) {
    const TweenRecord& k = Rec(c);
    if (k.hasTarget && k.target.Id() == target) return true;
  }
  return false;
}

void TweenManager::Retarget(uint32_t index, Object* target) {
  TweenRecord& r = Rec(index);
  if (r.hasTarget) UnlinkTarget(index);
  r.target.Reset(target);
  r.hasTarget = target != nullptr;
  if (r.hasTarget) LinkTarget(index);
}

void TweenManager::LinkTarget(uint32_t index) {
  TweenRecord& r = Rec(index);
  const uint32_t slot = r.target.Id().index;
  if (slot >= targetHeads_.size()) targetHeads_.resize(slot + 1, TweenRecord::kNone);
  const uint32_t head = targetHeads_[slot];
  r.sameTargetPrev = TweenRecord::kNone;
  r.sameTargetNext = head;
  if (head != TweenRecord::kNone) Rec(head).sameTargetPrev = index;
  targetHeads_[slot] = index;
}

void TweenManager::UnlinkTarget(uint32_t index) {
  TweenRecord& r = Rec(index);
  if (r.sameTargetPrev != TweenRecord::kNone)
    Rec(r.sameTargetPrev).sameTargetNext = r.sameTargetNext;
  else
    targetHeads_[r.target.Id().index] = r.sameTargetNext;
  if (r.sameTargetNext != TweenRecord::kNone)
    Rec(r.sameTargetNext).sameTargetPrev = r.sameTargetPrev;
  r.sameTargetNext = r.sameTargetPrev = TweenRecord::kNone;
}

void TweenManager::CollectRoots(HandleId target) {
  if (target.index >= targetHeads_.size()) return;
  const size_t base = scratch_.size();
  // The list also holds records of this slot's earlier objects (handles of another generation)
  // and killed records, until the end of the Update frees them.
  for (uint32_t c = targetHeads_[target.index]; c != TweenRecord::kNone;
       c = Rec(c).sameTargetNext) {
    const TweenRecord& k = Rec(c);
    if (k.state != TweenState::Alive || k.target.Id() != target) continue;
    const uint32_t root = k.nested ? k.parent : c;
    const TweenRecord& r = Rec(root);
    if (r.state == TweenState::Alive && !r.nested) scratch_.push_back(root);
  }
  const auto first = scratch_.begin() + static_cast<std::ptrdiff_t>(base);
  std::sort(first, scratch_.end(),
            [this](uint32_t a, uint32_t b) { return Rec(a).order < Rec(b).order; });
  scratch_.erase(std::unique(first, scratch_.end()), scratch_.end());
}

int TweenManager::Kill(const Object& target, bool complete) {
  const HandleId id = HandleOf(&target);
  // Tweens made by kill callbacks are not part of this call. A callback may kill by object in
  // turn: it uses scratch_ beyond `end` and leaves it as it found it.
  const size_t base = scratch_.size();
  CollectRoots(id);
  const size_t end = scratch_.size();
  int killed = 0;
  for (size_t i = base; i < end; ++i) {
    const uint32_t index = scratch_[i];
    const TweenRecord& r = Rec(index);
    if (r.state != TweenState::Alive || r.nested || !Holds(r, id)) continue;
    KillRecord(index, complete, false);
    ++killed;
  }
  scratch_.resize(base);
  return killed;
}

int TweenManager::Kill(std::string_view tag, bool complete) {
  int killed = 0;
  const size_t count = active_.size();
  for (size_t i = 0; i < count; ++i) {
    const TweenRecord& r = *active_[i];
    const uint32_t index = r.self;
    if (r.state != TweenState::Alive || r.nested || r.tag != tag) continue;
    KillRecord(index, complete, false);
    ++killed;
  }
  return killed;
}

int TweenManager::Complete(std::string_view tag) {
  int completed = 0;
  const size_t count = active_.size();
  for (size_t i = 0; i < count; ++i) {
    const TweenRecord& r = *active_[i];
    const uint32_t index = r.self;
    if (r.state != TweenState::Alive || r.nested || r.tag != tag) continue;
    if (CompleteRecord(index)) ++completed;
  }
  return completed;
}

void TweenManager::KillAll(bool complete) {
  const size_t count = active_.size();
  for (size_t i = 0; i < count; ++i) {
    const TweenRecord& r = *active_[i];
    const uint32_t index = r.self;
    if (r.state == TweenState::Alive && !r.nested) KillRecord(index, complete, false);
  }
}

bool TweenManager::IsTweening(const Object& target) const {
  const HandleId id = HandleOf(&target);
  if (id.index >= targetHeads_.size()) return false;
  for (uint32_t c = targetHeads_[id.index]; c != TweenRecord::kNone; c = Rec(c).sameTargetNext) {
    const TweenRecord& k = Rec(c);
    if (k.state != TweenState::Alive || k.target.Id() != id) continue;
    const TweenRecord& r = Rec(k.nested ? k.parent : c);
    if (r.state == TweenState::Alive && !r.nested) return true;
  }
  return false;
}

}  // namespace engine

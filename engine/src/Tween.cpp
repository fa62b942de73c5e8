/*
 * The methods of a tween handle. The handle holds no tween state: each call looks its record up
 * again through the manager, so on a killed tween setters do nothing and queries give false or 0.
 * Setters write into the record and return the handle for chaining, while Restart, Complete and
 * Kill pass the index on to TweenManager. What would disturb a sequence's timeline goes through
 * Refused first.
 */
#include "engine/Tween.h"

#include <algorithm>

#include "TweenRecord.h"
#include "engine/Log.h"
#include "engine/TweenManager.h"

namespace engine {

namespace {

// A tween placed in a sequence runs on the sequence's timeline, which was laid out with its
// timing; changing that timing or controlling it alone would break the timeline.
bool Refused(const TweenRecord& r, std::string_view what) {
  if (!r.nested) return false;
  Log::Warning(std::string("Tween: ") + std::string(what) + " ignored on a tween in a sequence");
  return true;
}

}  // namespace

bool Tween::IsActive() const { return manager_ && manager_->Find(*this); }

bool Tween::IsPlaying() const {
  const TweenRecord* r = manager_ ? manager_->Find(*this) : nullptr;
  // A tween still waiting out its delay counts as playing; a finished one that was not killed does
  // not.
  return r && r->playing && !r->complete;
}

bool Tween::IsComplete() const {
  const TweenRecord* r = manager_ ? manager_->Find(*this) : nullptr;
  return r && r->complete;
}

// The length of one cycle, without delay and loops.
float Tween::Duration() const {
  const TweenRecord* r = manager_ ? manager_->Find(*this) : nullptr;
  if (!r) return 0.f;
  return r->kind == TweenKind::Sequence ? r->length : r->duration;
}

// Seconds into the current cycle, not since the start: a looping 2 s tween shows 1 after 5 s.
float Tween::Elapsed() const {
  const TweenRecord* r = manager_ ? manager_->Find(*this) : nullptr;
  return r ? r->cycleTime : 0.f;
}

// Allowed inside a sequence too, since an ease changes no length.
Tween& Tween::SetEase(Ease ease, float overshoot) {
  if (TweenRecord* r = manager_ ? manager_->Find(*this) : nullptr) {
    r->ease = ease;
    r->overshoot = overshoot;
  }
  return *this;
}

Tween& Tween::SetDelay(float seconds) {
  TweenRecord* r = manager_ ? manager_->Find(*this) : nullptr;
  if (!r || Refused(*r, "SetDelay")) return *this;
  r->delay = std::max(seconds, 0.f);
  // A running tween does not stop to wait: the new delay counts from its next Restart.
  if (r->started) r->delayElapsed = r->delay;
  return *this;
}

Tween& Tween::SetLoops(int loops, LoopType type) {
  TweenRecord* r = manager_ ? manager_->Find(*this) : nullptr;
  if (r && !Refused(*r, "SetLoops")) {
    // Any negative count becomes -1, for ever, and 0 becomes 1.
    r->loops = loops < 0 ? -1 : std::max(loops, 1);
    r->loopType = type;
  }
  return *this;
}

Tween& Tween::SetAutoKill(bool autoKill) {
  if (TweenRecord* r = manager_ ? manager_->Find(*this) : nullptr) r->autoKill = autoKill;
  return *this;
}

Tween& Tween::SetSpeedBased(bool speedBased) {
  TweenRecord* r = manager_ ? manager_->Find(*this) : nullptr;
  if (!r || Refused(*r, "SetSpeedBased")) return *this;
  // Begin measures the distance from `from` to `end`, and it sets no `end` for these kinds.
  switch (r->kind) {
    case TweenKind::PunchPosition:
    case TweenKind::PunchScale:
    case TweenKind::PunchRotation:
    case TweenKind::Sequence:
      Log::Warning("Tween: SetSpeedBased ignored: punches and sequences have no distance");
      return *this;
    default:
      break;
  }
  if (r->started) {
    Log::Warning("Tween: SetSpeedBased ignored on a tween that has started");
    return *this;
  }
  // Until the start `duration` holds the speed; Begin then turns it into seconds, so a distance of
  // 10 at speed 5 gives 2.
  r->speedBased = speedBased;
  return *this;
}

Tween& Tween::SetTarget(Object* target) {
  TweenRecord* r = manager_ ? manager_->Find(*this) : nullptr;
  if (!r) return *this;
  // Transform tweens write through their target, so it must not be swapped or cleared. For the
  // kinds let through, the target ties the tween to an object: once that is gone, the next step
  // kills the tween silently.
  if (r->kind != TweenKind::Float && r->kind != TweenKind::Int && r->kind != TweenKind::Sequence) {
    Log::Warning("Tween: SetTarget ignored: a transform tween keeps its own object");
    return *this;
  }
  manager_->Retarget(index_, target);
  return *this;
}

Tween& Tween::SetId(std::string_view tag) {
  if (TweenRecord* r = manager_ ? manager_->Find(*this) : nullptr) r->tag.assign(tag);
  return *this;
}

Tween& Tween::OnUpdate(TweenCallback callback) {
  if (TweenRecord* r = manager_ ? manager_->Find(*this) : nullptr) {
    r->onUpdate = std::move(callback);
    // Must follow onUpdate: Update takes a shorter path for unwatched tweens and never calls the
    // callback there.
    r->watched = static_cast<bool>(r->onUpdate);
  }
  return *this;
}

Tween& Tween::OnComplete(TweenCallback callback) {
  if (TweenRecord* r = manager_ ? manager_->Find(*this) : nullptr)
    r->onComplete = std::move(callback);
  return *this;
}

Tween& Tween::OnKill(TweenCallback callback) {
  if (TweenRecord* r = manager_ ? manager_->Find(*this) : nullptr) r->onKill = std::move(callback);
  return *this;
}

void Tween::Pause() {
  TweenRecord* r = manager_ ? manager_->Find(*this) : nullptr;
  if (r && !Refused(*r, "Pause")) r->playing = false;
}

void Tween::Play() {
  TweenRecord* r = manager_ ? manager_->Find(*this) : nullptr;
  // Does not revive a finished tween, as Update skips complete records; that takes Restart.
  if (r && !Refused(*r, "Play")) r->playing = true;
}

void Tween::Restart() {
  TweenRecord* r = manager_ ? manager_->Find(*this) : nullptr;
  // Goes back to the start value captured when the tween first began; it is not read again.
  if (r && !Refused(*r, "Restart")) manager_->RestartRecord(index_);
}

void Tween::Complete() {
  TweenRecord* r = manager_ ? manager_->Find(*this) : nullptr;
  // A tween that loops for ever has no end to jump to and is left running, unless its length is 0.
  if (r && !Refused(*r, "Complete")) manager_->CompleteRecord(index_);
}

void Tween::Kill(bool complete) {
  TweenRecord* r = manager_ ? manager_->Find(*this) : nullptr;
  // Not silent, so OnKill runs. With `complete` the tween first jumps to its end and runs
  // OnComplete, if it has an end and is not there yet.
  if (r && !Refused(*r, "Kill")) manager_->KillRecord(index_, complete, false);
}

}  // namespace engine

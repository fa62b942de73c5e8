/*
 * Lays out a sequence's timeline before it starts. Append, Join and Insert go through Place, which
 * checks the tween, picks its start time and hands it to TweenManager::Adopt; Adopt also lengthens
 * the sequence. `length` is where the next Append goes and `lastPlace` where the next Join goes.
 * Calls on a dead handle do nothing, and calls after the start only warn.
 */
#include "engine/Sequence.h"

#include <algorithm>

#include "TweenRecord.h"
#include "engine/Log.h"
#include "engine/TweenManager.h"

namespace engine {

Sequence& Sequence::Append(Tween tween) {
  Place(tween, Where::End, 0.f);
  return *this;
}

Sequence& Sequence::Join(Tween tween) {
  Place(tween, Where::WithLast, 0.f);
  return *this;
}

Sequence& Sequence::Insert(float seconds, Tween tween) {
  Place(tween, Where::At, seconds);
  return *this;
}

Sequence& Sequence::AppendInterval(float seconds) {
  TweenRecord* s = manager_ ? manager_->Find(*this) : nullptr;
  if (!s) return *this;
  if (s->started) {
    Log::Warning("Sequence: AppendInterval ignored: the sequence has started");
    return *this;
  }
  // The gap counts as the last thing placed. With length 2, an interval of 1 gives lastPlace 2 and
  // length 3: a Join then starts at 2, an Append at 3.
  s->lastPlace = s->length;
  s->length += std::max(seconds, 0.f);
  return *this;
}

Sequence& Sequence::AppendCallback(TweenCallback callback) {
  TweenRecord* s = manager_ ? manager_->Find(*this) : nullptr;
  if (!s || !callback) return *this;
  if (s->started) {
    Log::Warning("Sequence: AppendCallback ignored: the sequence has started");
    return *this;
  }
  // The callback takes no time and leaves lastPlace alone, so a following Join still lines up with
  // the tween or gap before it.
  const float at = s->length;
  manager_->Adopt(index_, manager_->CreateCallbackPoint(std::move(callback)), at);
  return *this;
}

void Sequence::Place(Tween tween, Where where, float seconds) {
  TweenRecord* s = manager_ ? manager_->Find(*this) : nullptr;
  // A tween of another manager is dropped, because its index would name an unrelated record here.
  TweenRecord* k = tween.manager_ == manager_ && s ? manager_->Find(tween) : nullptr;
  if (!s || !k) return;
  const char* problem = nullptr;
  if (s->started)
    problem = "the sequence has started";
  else if (k == s)
    problem = "a sequence cannot hold itself";
  else if (k->nested)
    problem = "the tween is in a sequence already";
  else if (k->kind == TweenKind::Sequence)
    problem = "a sequence cannot hold a sequence";
  else if (k->started || k->delayElapsed > 0.f)
    problem = "the tween has started";
  else if (k->speedBased)
    problem = "a speed-based tween has no duration yet";
  else if (k->loops < 0)
    problem = "a tween that loops for ever never ends";
  if (problem) {
    Log::Warning(std::string("Sequence: tween not placed: ") + problem);
    return;
  }
  float start = seconds;
  switch (where) {
    case Where::End:
      start = s->length;
      s->lastPlace = start;
      break;
    case Where::WithLast:
      start = s->lastPlace;
      break;
    case Where::At:
      // lastPlace is not moved, so a Join after an Insert still goes with the last Append or
      // interval.
      start = std::max(seconds, 0.f);
      break;
  }
  manager_->Adopt(index_, tween.index_, start);
}

}  // namespace engine

#pragma once
#include "engine/Tween.h"

namespace engine {

// A timeline of tweens and callbacks that plays as one tween (loops, callbacks, kill, tag).
// The sequence owns what is placed in it: those tweens no longer update on their own, and their
// own Pause, Play, Restart, Complete and Kill are ignored. Build it in the frame it is made; a
// tween must be set up (delay, loops) before it is placed, may not have started, may not be
// speed-based or loop for ever, and may not itself be a sequence.
//
// Each tween reads its start value when the playhead first reaches it. Callbacks run when the
// playhead passes them going forward, once per forward cycle.
class Sequence : public Tween {
 public:
  Sequence() = default;

  // At the end of the timeline.
  Sequence& Append(Tween tween);
  // At the same time as the last appended tween (or interval).
  Sequence& Join(Tween tween);
  // At `seconds` from the start of the timeline.
  Sequence& Insert(float seconds, Tween tween);
  Sequence& AppendInterval(float seconds);
  Sequence& AppendCallback(TweenCallback callback);

 private:
  friend class TweenManager;
  using Tween::Tween;
  enum class Where : uint8_t { End, WithLast, At };
  void Place(Tween tween, Where where, float seconds);
};

}  // namespace engine

#pragma once
#include <cstdint>
#include <string_view>

#include "engine/Ease.h"
#include "engine/InplaceFunction.h"

namespace engine {

class Object;
class TweenManager;

using TweenCallback = InplaceFunction<void()>;

enum class LoopType : uint8_t {
  Restart,  // every cycle runs from the start value to the end value
  Yoyo,     // every other cycle runs backward, from the end value to the start value
};

// How a local-rotation tween turns towards its Euler target (degrees).
enum class RotateMode : uint8_t {
  Shortest,   // each angle's change is wrapped into [-180, 180]
  Beyond360,  // the change is used as given: 0 -> 720 turns twice
};

enum class TweenAxis : uint8_t { X, Y, Z };

// A handle to a running tween or sequence, made by TweenManager. Tween records are pooled and
// reused: once its tween is killed the handle goes inert — IsActive() is false and every call is
// a no-op — even after the record serves another tween. Setters return the handle for chaining.
//
// Defaults: ease kDefaultEase (linear for jumps and sequences), no delay, one loop, killed
// automatically when it completes, playing. A tween reads its start value when it starts (at its
// first update after the delay), not when it is made.
class Tween {
 public:
  Tween() = default;

  // False once killed (also by auto-kill on completion) or for an empty handle.
  [[nodiscard]] bool IsActive() const;
  [[nodiscard]] bool IsPlaying() const;
  [[nodiscard]] bool IsComplete() const;
  // One cycle, seconds (for a speed-based tween, known once it has started).
  [[nodiscard]] float Duration() const;
  // Seconds into the current cycle, delay excluded.
  [[nodiscard]] float Elapsed() const;

  Tween& SetEase(Ease ease, float overshoot = kDefaultOvershoot);
  // Seconds before it starts (and before each Restart).
  Tween& SetDelay(float seconds);
  // `loops` cycles in all; -1 repeats for ever (0 counts as 1).
  Tween& SetLoops(int loops, LoopType type = LoopType::Restart);
  // With false a completed tween stays alive (paused at its end) so that it can be restarted.
  Tween& SetAutoKill(bool autoKill);
  // The duration argument becomes a speed in units (or degrees) per second.
  Tween& SetSpeedBased(bool speedBased = true);
  // The object the tween belongs to: TweenManager::Kill(object) finds it, and the tween is killed
  // silently once the object no longer exists. Transform tweens have their object already.
  Tween& SetTarget(Object* target);
  Tween& SetId(std::string_view tag);
  Tween& OnUpdate(TweenCallback callback);    // after every update that moves it
  Tween& OnComplete(TweenCallback callback);  // once, when the last cycle ends
  Tween& OnKill(TweenCallback callback);      // once, when it is killed (also after completion)

  void Pause();
  void Play();
  // From the start (delay included), with the start values read the first time.
  void Restart();
  // Jumps to the end and completes (no effect with infinite loops).
  void Complete();
  // Stops it for good; with `complete` it is completed first. The kill callback always runs.
  void Kill(bool complete = false);

  friend bool operator==(const Tween&, const Tween&) = default;

 protected:
  friend class TweenManager;
  friend class Sequence;
  Tween(TweenManager* manager, uint32_t index, uint32_t generation)
      : manager_(manager), index_(index), generation_(generation) {}

  TweenManager* manager_ = nullptr;
  uint32_t index_ = 0;
  uint32_t generation_ = 0;
};

}  // namespace engine

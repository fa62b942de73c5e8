#pragma once
#include <array>
#include <functional>
#include <vector>

#include "engine/Ref.h"
#include "engine/Routine.h"
#include "engine/Time.h"

namespace engine {

class Component;

// Runs routines and delayed calls once per frame, after the Update calls. A wait of N seconds
// resumes in the first frame whose time has reached the start time plus N, never in the frame
// that started it. A routine tied to objects or components (Routine::TiedTo) is ended, without
// resuming, in the first frame one of them is found destroyed; one tied to something already
// destroyed does not start.
class RoutineScheduler {
 public:
  // `time` is the world's clock; the world owns both and the clock outlives the scheduler.
  explicit RoutineScheduler(const struct Time& time) : clock_(time) {}
  ~RoutineScheduler();
  RoutineScheduler(const RoutineScheduler&) = delete;
  RoutineScheduler& operator=(const RoutineScheduler&) = delete;

  // `owner` is borrowed: it ends its routines and calls (StopAllOf) before it goes.
  RoutineHandle Start(Component* owner, Routine routine);
  RoutineHandle Delay(Component* owner, float seconds, DelayedAction action);
  void Stop(RoutineHandle handle);
  // Ends the owner's routines; with `andCalls` its delayed calls too (on destruction).
  void StopAllOf(Component& owner, bool andCalls);
  [[nodiscard]] bool IsRunning(RoutineHandle handle) const;
  [[nodiscard]] size_t RunningCount() const { return running_; }

  // Resumes every routine and runs every delayed call that is due at the clock's frame and time.
  void Tick();

  // Called by the awaiters.
  void SuspendFor(uint32_t slot, Routine::Handle leaf, float seconds);
  void SuspendFrame(uint32_t slot, Routine::Handle leaf);
  void SuspendUntil(uint32_t slot, Routine::Handle leaf, std::function<bool()> condition);
  void OnRootFinished(uint32_t slot);

 private:
  enum class Kind : uint8_t { Free, Routine, Call };
  struct Entry {
    Kind kind = Kind::Free;
    uint32_t generation = 1;
    uint32_t nextFree = 0;
    Component* owner = nullptr;
    Routine::Handle root{};
    Routine::Handle leaf{};
    uint64_t resumeFrame = 0;
    double resumeTime = 0;
    std::function<bool()> condition;
    DelayedAction action;
    bool finished = false;
    bool running = false;
    bool stopRequested = false;
    uint8_t tieCount = 0;
    std::array<RoutineTie, Routine::kMaxTies> ties{};
  };
  // Destroyed (though perhaps not yet removed) or removed.
  [[nodiscard]] static bool Gone(const RoutineTie& tie);
  [[nodiscard]] static bool AnyGone(const RoutineTie* ties, uint8_t count);
  uint32_t Allocate(Component* owner);
  void FreeSlot(uint32_t slot);
  void DestroyChain(Entry& e);
  void Detach(Component* owner, uint32_t slot);
  void Resume(uint32_t slot);
  void Finish(uint32_t slot);

  std::vector<Entry> entries_{1};  // slot 0 is the null handle
  uint32_t freeHead_ = 0;
  size_t running_ = 0;
  const struct Time& clock_;
};

}  // namespace engine

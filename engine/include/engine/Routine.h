#pragma once
#include <array>
#include <coroutine>
#include <cstdint>
#include <functional>
#include <type_traits>

#include "engine/InplaceFunction.h"
#include "engine/Ref.h"

namespace engine {

class Component;
class Object;
class RoutineScheduler;

// Something a routine needs: an object or a component (the other one empty).
struct RoutineTie {
  Ref<Object> object;
  Ref<Component> component;
};

// Identifies a running routine or delayed call; stale once it ends (the slot's generation moves).
// A delayed call's action: a lambda with a few captured values lives inside the scheduler's slot,
// so arranging a call asks the heap for nothing.
using DelayedAction = InplaceFunction<void()>;

struct RoutineHandle {
  uint32_t slot = 0;
  uint32_t generation = 0;
  [[nodiscard]] bool IsNull() const { return slot == 0; }
  friend bool operator==(RoutineHandle, RoutineHandle) = default;
};

// A timed routine: a coroutine that waits between its steps. Write it as a member function
// returning Routine and start it with Component::StartRoutine; `co_await` one of the waits
// below, or another Routine to run it to its end first.
//
// A routine ends with its owner. Tied to other objects or components it needs, it also ends as
// soon as one of them is destroyed: the scheduler destroys its frames where it waits and never
// resumes it, so the body need not ask after each wait whether they still exist.
class Routine {
 public:
  static constexpr int kMaxTies = 4;

  struct promise_type {
    RoutineScheduler* scheduler = nullptr;
    uint32_t slot = 0;
    std::coroutine_handle<promise_type> parent{};

    static void* operator new(std::size_t size);
    static void operator delete(void* p, std::size_t size);

    Routine get_return_object() {
      return Routine(std::coroutine_handle<promise_type>::from_promise(*this));
    }
    std::suspend_always initial_suspend() noexcept { return {}; }
    struct FinalAwaiter {
      bool await_ready() noexcept { return false; }
      std::coroutine_handle<> await_suspend(std::coroutine_handle<promise_type> h) noexcept;
      void await_resume() noexcept {}
    };
    FinalAwaiter final_suspend() noexcept { return {}; }
    void return_void() {}
    void unhandled_exception();
  };
  using Handle = std::coroutine_handle<promise_type>;

  Routine() = default;
  explicit Routine(Handle h) : h_(h) {}
  Routine(Routine&& o) noexcept : h_(o.h_), ties_(o.ties_), tieCount_(o.tieCount_) {
    o.h_ = {};
    o.tieCount_ = 0;
  }
  Routine& operator=(Routine&& o) noexcept;
  Routine(const Routine&) = delete;
  Routine& operator=(const Routine&) = delete;
  ~Routine();

  [[nodiscard]] Handle Release() {
    Handle h = h_;
    h_ = {};
    return h;
  }
  [[nodiscard]] bool Valid() const { return static_cast<bool>(h_); }

  // Ties the routine to `target` (the references are not kept: only handles). Ties count on the
  // routine given to StartRoutine, for everything it awaits; those of an awaited routine are
  // ignored. At most kMaxTies.
  [[nodiscard]] Routine TiedTo(Object& target) &&;
  [[nodiscard]] Routine TiedTo(Component& target) &&;

  // Awaiting a routine from another runs it at once, as part of the awaiting one.
  bool await_ready() const noexcept { return !h_ || h_.done(); }
  std::coroutine_handle<> await_suspend(Handle parent);
  void await_resume() const noexcept {}

 private:
  friend class RoutineScheduler;
  void AddTie(const RoutineTie& tie);

  Handle h_{};
  std::array<RoutineTie, kMaxTies> ties_{};
  uint8_t tieCount_ = 0;
};

// Waits `seconds` of game time. A Wait kept as a member keeps the duration it was made with.
struct Wait {
  float seconds = 0.f;
  bool await_ready() const noexcept { return false; }
  void await_suspend(Routine::Handle h) const;
  void await_resume() const noexcept {}
};

// Waits until the next frame.
struct NextFrame {
  bool await_ready() const noexcept { return false; }
  void await_suspend(Routine::Handle h) const;
  void await_resume() const noexcept {}
};

// Waits until `condition` holds; checked once per frame. (A constructor, not an aggregate:
// g++ 12 destroys brace-initialised temporaries of a co_await expression twice.)
struct WaitUntil {
  template <class F>
  explicit WaitUntil(F&& f) : condition(std::forward<F>(f)) {
    // g++ 12 also destroys a lambda temporary of a co_await expression twice: capture only
    // pointers, references and plain values.
    static_assert(std::is_trivially_destructible_v<std::decay_t<F>>,
                  "WaitUntil's condition must not own anything (capture pointers, not shared_ptr)");
  }
  std::function<bool()> condition;
  bool await_ready() const { return condition(); }
  void await_suspend(Routine::Handle h);
  void await_resume() const noexcept {}
};

}  // namespace engine

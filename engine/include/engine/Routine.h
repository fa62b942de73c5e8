#pragma once
#include <coroutine>
#include <cstdint>
#include <functional>
#include <type_traits>

namespace engine {

class RoutineScheduler;

// Identifies a running routine or delayed call; stale once it ends (the slot's generation moves).
struct RoutineHandle {
  uint32_t slot = 0;
  uint32_t generation = 0;
  [[nodiscard]] bool IsNull() const { return slot == 0; }
  friend bool operator==(RoutineHandle, RoutineHandle) = default;
};

// A timed routine: a coroutine that waits between its steps. Write it as a member function
// returning Routine and start it with Component::StartRoutine; `co_await` one of the waits
// below, or another Routine to run it to its end first.
class Routine {
 public:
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
  Routine(Routine&& o) noexcept : h_(o.h_) { o.h_ = {}; }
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

  // Awaiting a routine from another runs it at once, as part of the awaiting one.
  bool await_ready() const noexcept { return !h_ || h_.done(); }
  std::coroutine_handle<> await_suspend(Handle parent);
  void await_resume() const noexcept {}

 private:
  Handle h_{};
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

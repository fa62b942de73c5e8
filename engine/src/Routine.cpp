#include "engine/Routine.h"

#include <array>
#include <cstdlib>
#include <exception>
#include <new>

#include "engine/Assert.h"
#include "engine/Log.h"
#include "engine/RoutineScheduler.h"

namespace engine {

// Coroutine frames come from size-classed free lists, so starting a routine allocates nothing
// once the pool is warm. Main thread only, like every routine.
namespace {
constexpr std::size_t kClass = 64;
constexpr std::size_t kClasses = 32;  // frames up to 2 KiB are pooled
struct FreeNode {
  FreeNode* next;
};
std::array<FreeNode*, kClasses> g_free{};
}  // namespace

void* Routine::promise_type::operator new(std::size_t size) {
  const std::size_t cls = (size + kClass - 1) / kClass;
  if (cls < kClasses) {
    if (FreeNode* n = g_free[cls]) {
      g_free[cls] = n->next;
      return n;
    }
    return ::operator new(cls* kClass);
  }
  return ::operator new(size);
}

void Routine::promise_type::operator delete(void* p, std::size_t size) {
  const std::size_t cls = (size + kClass - 1) / kClass;
  if (cls < kClasses) {
    auto* n = static_cast<FreeNode*>(p);
    n->next = g_free[cls];
    g_free[cls] = n;
    return;
  }
  ::operator delete(p);
}

void Routine::promise_type::unhandled_exception() {
  Log::Error("a routine threw an exception");
  std::terminate();
}

std::coroutine_handle<> Routine::promise_type::FinalAwaiter::await_suspend(
    std::coroutine_handle<promise_type> h) noexcept {
  promise_type& p = h.promise();
  if (p.parent) {
    // A routine awaited by another: hand control back to the awaiting one and free this frame.
    Handle parent = p.parent;
    h.destroy();
    return parent;
  }
  if (p.scheduler) p.scheduler->OnRootFinished(p.slot);
  return std::noop_coroutine();
}

Routine& Routine::operator=(Routine&& o) noexcept {
  if (this != &o) {
    if (h_) h_.destroy();
    h_ = o.h_;
    ties_ = o.ties_;
    tieCount_ = o.tieCount_;
    o.h_ = {};
    o.tieCount_ = 0;
  }
  return *this;
}

void Routine::AddTie(const RoutineTie& tie) {
  ENGINE_ASSERT(tieCount_ < kMaxTies, "a routine is tied to more than Routine::kMaxTies targets");
  if (tieCount_ < kMaxTies) ties_[tieCount_++] = tie;
}

Routine Routine::TiedTo(Object& target) && {
  AddTie({Ref<Object>(&target), {}});
  return std::move(*this);
}

Routine Routine::TiedTo(Component& target) && {
  AddTie({{}, Ref<Component>(&target)});
  return std::move(*this);
}

Routine::~Routine() {
  if (h_) h_.destroy();
}

std::coroutine_handle<> Routine::await_suspend(Handle parent) {
  Handle child = Release();
  child.promise().parent = parent;
  child.promise().scheduler = parent.promise().scheduler;
  child.promise().slot = parent.promise().slot;
  return child;
}

void Wait::await_suspend(Routine::Handle h) const {
  h.promise().scheduler->SuspendFor(h.promise().slot, h, seconds);
}

void NextFrame::await_suspend(Routine::Handle h) const {
  h.promise().scheduler->SuspendFrame(h.promise().slot, h);
}

void WaitUntil::await_suspend(Routine::Handle h) {
  // Copied, not moved: a WaitUntil kept as a member is awaited again later.
  h.promise().scheduler->SuspendUntil(h.promise().slot, h, condition);
}

}  // namespace engine

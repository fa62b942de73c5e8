#pragma once
#include <cstddef>
#include <functional>
#include <new>
#include <type_traits>
#include <utility>

#include "engine/Assert.h"

namespace engine {

template <class Signature, std::size_t Size = 48>
class InplaceFunction;

// A move-only callable like std::function that keeps callables of up to `Size` bytes (a lambda
// with a few captured values) inside itself, so storing one does not allocate. Bigger callables,
// over-aligned ones and ones that may throw when moved go to the heap.
template <class R, class... A, std::size_t Size>
class InplaceFunction<R(A...), Size> {
 public:
  InplaceFunction() noexcept = default;
  InplaceFunction(std::nullptr_t) noexcept {}  // NOLINT: implicit like std::function

  template <class F, class D = std::decay_t<F>,
            class = std::enable_if_t<!std::is_same_v<D, InplaceFunction> &&
                                     std::is_invocable_r_v<R, D&, A...>>>
  InplaceFunction(F&& f) {  // NOLINT: implicit like std::function
    if constexpr (std::is_pointer_v<D> || std::is_member_pointer_v<D>) {
      if (f == nullptr) return;
    }
    if constexpr (FitsInline<D>()) {
      ::new (static_cast<void*>(buffer_)) D(std::forward<F>(f));
      ops_ = &kInlineOps<D>;
    } else {
      ::new (static_cast<void*>(buffer_)) D*(new D(std::forward<F>(f)));
      ops_ = &kHeapOps<D>;
    }
  }

  InplaceFunction(InplaceFunction&& other) noexcept { MoveFrom(other); }
  InplaceFunction& operator=(InplaceFunction&& other) noexcept {
    if (this != &other) {
      Reset();
      MoveFrom(other);
    }
    return *this;
  }
  InplaceFunction& operator=(std::nullptr_t) noexcept {
    Reset();
    return *this;
  }
  InplaceFunction(const InplaceFunction&) = delete;
  InplaceFunction& operator=(const InplaceFunction&) = delete;
  ~InplaceFunction() { Reset(); }

  R operator()(A... args) const {
    ENGINE_ASSERT(ops_ != nullptr, "calling an empty InplaceFunction");
    return ops_->invoke(const_cast<unsigned char*>(buffer_), std::forward<A>(args)...);
  }
  explicit operator bool() const noexcept { return ops_ != nullptr; }
  // True when the callable lives inside this object (no heap block).
  [[nodiscard]] bool IsInline() const noexcept { return ops_ != nullptr && ops_->isInline; }

 private:
  struct Ops {
    R (*invoke)(void* storage, A... args);
    void (*move)(void* to, void* from) noexcept;  // leaves `from` destroyed
    void (*destroy)(void* storage) noexcept;
    bool isInline;
  };

  template <class D>
  static constexpr bool FitsInline() {
    return sizeof(D) <= Size && alignof(D) <= alignof(std::max_align_t) &&
           std::is_nothrow_move_constructible_v<D>;
  }

  template <class D>
  static R InvokeInline(void* s, A... args) {
    return std::invoke(*static_cast<D*>(s), std::forward<A>(args)...);
  }
  template <class D>
  static void MoveInline(void* to, void* from) noexcept {
    D* src = static_cast<D*>(from);
    ::new (to) D(std::move(*src));
    src->~D();
  }
  template <class D>
  static void DestroyInline(void* s) noexcept {
    static_cast<D*>(s)->~D();
  }
  template <class D>
  static R InvokeHeap(void* s, A... args) {
    return std::invoke(**static_cast<D**>(s), std::forward<A>(args)...);
  }
  static void MoveHeap(void* to, void* from) noexcept {
    ::new (to) void*(*static_cast<void**>(from));
  }
  template <class D>
  static void DestroyHeap(void* s) noexcept {
    delete *static_cast<D**>(s);
  }

  template <class D>
  static constexpr Ops kInlineOps{&InvokeInline<D>, &MoveInline<D>, &DestroyInline<D>, true};
  template <class D>
  static constexpr Ops kHeapOps{&InvokeHeap<D>, &MoveHeap, &DestroyHeap<D>, false};

  void MoveFrom(InplaceFunction& other) noexcept {
    if (!other.ops_) return;
    other.ops_->move(buffer_, other.buffer_);
    ops_ = other.ops_;
    other.ops_ = nullptr;
  }
  void Reset() noexcept {
    if (!ops_) return;
    ops_->destroy(buffer_);
    ops_ = nullptr;
  }

  const Ops* ops_ = nullptr;  // first, so an emptiness check reads the object's first bytes
  alignas(std::max_align_t) unsigned char buffer_[Size];
};

}  // namespace engine

#pragma once
#include <algorithm>
#include <array>
#include <cstdint>
#include <cstring>
#include <functional>
#include <memory>
#include <string>
#include <vector>

#include "engine/InplaceFunction.h"
#include "engine/ObjectStorage.h"
#include "engine/Ref.h"

namespace engine {

class Object;
struct TypeInfo;
struct OperationInfo;

// A constant argument of a call bound in a data file.
struct CallArg {
  enum class Kind : uint8_t { None, Bool, Int, Float, String, Object };
  Kind kind = Kind::None;
  bool b = false;
  int i = 0;
  float f = 0.f;
  std::string s;
  Ref<Object> object;
};

// A listener bound in a data file: a named operation of a component (or of the object itself)
// on a named object, with a constant argument, e.g. "Door" Object.SetActive true.
//
// Instead of a target the call may name only a component type (`byType`): it then calls the
// live instance of that type, whichever loaded scene holds it, found when the call runs. That is
// how data reaches a one-of-a-kind component of another scene (a sound board in the start-up
// scene), which no object path can name. With no such instance, or more than one, the call does
// nothing and warns, once for the life of the call.
struct PersistentCall {
  Ref<Object> target;              // none when byType
  const TypeInfo* type = nullptr;  // the component type, or the object pseudo-type
  const OperationInfo* operation = nullptr;
  CallArg arg;
  bool byType = false;          // the callee is the live instance of `type`, not on `target`
  bool afterListeners = false;  // runs after the listeners added by code, not before them
  void Invoke() const;

 private:
  mutable bool warned_ = false;  // a byType call without its instance has said so
};

// A plain multicast callback. Listeners run synchronously in the order they were added; adding
// or removing during a raise is safe and takes effect from the next raise (a list a raise or a
// copy of the action still holds is swapped whole, never edited in place; a list nobody else
// holds is edited in place). Listeners live in the engine's recycled storage: subscribing every
// spawn asks the heap for nothing once warm.
template <class... Args>
class Action {
 public:
  using Fn = std::function<void(Args...)>;

  // Any callable (a lambda, a Fn). One with a few captured values is kept inside the listener's
  // recycled block, never in a block of its own.
  template <class F, class = std::enable_if_t<std::is_invocable_v<std::decay_t<F>&, Args...>>>
  uint64_t Add(F&& fn) {
    const uint64_t id = ++nextId_;
    Push(Listener{nullptr, {}, id, MakeFn(std::forward<F>(fn))});
    return id;
  }
  // `object` is borrowed: remove the listener before the object goes.
  template <class T>
  void Add(T* object, void (T::*method)(Args...)) {
    Listener l{object, KeyOf(method), ++nextId_,
               MakeFn([object, method](Args... a) { (object->*method)(a...); })};
    Push(std::move(l));
  }
  void Remove(uint64_t id) {
    RemoveIf([&](const Listener& l) { return l.id == id; });
  }
  template <class T>
  void Remove(T* object, void (T::*method)(Args...)) {
    const auto key = KeyOf(method);
    RemoveIf([&](const Listener& l) { return l.object == object && l.method == key; });
  }
  [[nodiscard]] bool HasListeners() const { return list_ && !list_->empty(); }
  [[nodiscard]] size_t ListenerCount() const { return list_ ? list_->size() : 0; }
  void Clear() { list_.reset(); }

  void Invoke(Args... args) const {
    if (!list_) return;
    const std::shared_ptr<const List> snapshot = list_;
    for (const Listener& l : *snapshot) (*l.fn)(args...);
  }

 protected:
  using MethodKey = std::array<unsigned char, 16>;
  using Stored = InplaceFunction<void(Args...)>;
  struct Listener {
    const void* object;
    MethodKey method;
    uint64_t id;
    std::shared_ptr<const Stored> fn;
  };
  using List = std::vector<Listener, StorageAllocator<Listener>>;
  static std::shared_ptr<List> MakeList() {
    return std::allocate_shared<List>(StorageAllocator<List>());
  }
  static std::shared_ptr<List> MakeList(const List& from) {
    return std::allocate_shared<List>(StorageAllocator<List>(), from);
  }
  template <class M>
  static MethodKey KeyOf(M method) {
    static_assert(sizeof(M) <= sizeof(MethodKey));
    MethodKey k{};
    std::memcpy(k.data(), &method, sizeof(M));
    return k;
  }
  template <class F>
  static std::shared_ptr<const Stored> MakeFn(F&& fn) {
    return std::allocate_shared<Stored>(StorageAllocator<Stored>(), std::forward<F>(fn));
  }
  // The list may be edited in place: nothing else (a raise under way, a copy of this action)
  // holds it. Actions belong to the main thread.
  [[nodiscard]] List* Unshared() {
    return list_ && list_.use_count() == 1 ? const_cast<List*>(list_.get()) : nullptr;
  }
  void Push(Listener l) {
    if (List* own = Unshared()) {
      own->push_back(std::move(l));
      return;
    }
    auto next = list_ ? MakeList(*list_) : MakeList();
    next->push_back(std::move(l));
    list_ = std::move(next);
  }
  template <class P>
  void RemoveIf(P pred) {
    if (!list_) return;
    if (List* own = Unshared()) {
      auto it = std::find_if(own->begin(), own->end(), pred);
      if (it == own->end()) return;
      own->erase(it);  // one subscription per removal, like multicast delegates
      if (own->empty()) list_.reset();
      return;
    }
    auto next = MakeList();
    next->reserve(list_->size());
    bool removed = false;
    for (const Listener& l : *list_) {
      if (!removed && pred(l)) {
        removed = true;  // one subscription per removal, like multicast delegates
        continue;
      }
      next->push_back(l);
    }
    if (!removed) return;
    if (next->empty())
      list_.reset();
    else
      list_ = std::move(next);
  }

  std::shared_ptr<const List> list_;
  uint64_t nextId_ = 0;
};

// An engine-style event: exists with its owner (never empty) and may also carry calls bound in
// the data files, which run before the listeners added by code (those marked afterListeners run
// after them). The listeners that run are the ones subscribed when the raise begins: a data call
// that switches a listener's object off does not keep that listener from hearing this raise.
template <class... Args>
class Event : public Action<Args...> {
 public:
  void Invoke(Args... args) const {
    const auto listeners = this->list_;  // as they stand when the raise begins
    for (const PersistentCall& c : persistent_)
      if (!c.afterListeners) c.Invoke();
    if (listeners)
      for (const auto& l : *listeners) (*l.fn)(args...);
    for (const PersistentCall& c : persistent_)
      if (c.afterListeners) c.Invoke();
  }
  [[nodiscard]] bool HasListeners() const {
    return !persistent_.empty() || Action<Args...>::HasListeners();
  }
  [[nodiscard]] std::vector<PersistentCall>& PersistentCalls() { return persistent_; }
  [[nodiscard]] const std::vector<PersistentCall>& PersistentCalls() const { return persistent_; }

 private:
  std::vector<PersistentCall> persistent_;
};

}  // namespace engine

#pragma once
#include <type_traits>

#include "engine/Handle.h"

namespace engine {

class Object;
class Component;

HandleId HandleOf(const Object* object);
HandleId HandleOf(const Component* component);

// A non-owning reference to a scene object or a component that reads as empty once its target
// has been destroyed. Game code keeps these instead of raw pointers.
template <class T>
class Ref {
 public:
  Ref() = default;
  Ref(std::nullptr_t) {}
  Ref(T* target) { Reset(target); }  // NOLINT: implicit like a pointer
  template <class U, class = std::enable_if_t<std::is_base_of_v<T, U>>>
  Ref(const Ref<U>& other) : Ref(other.Get()) {}

  void Reset(T* target = nullptr);

  [[nodiscard]] T* Get() const {
    void* p = HandleTable::Get().Resolve(id_);
    if (!p) return nullptr;
    if constexpr (std::is_base_of_v<Component, T>) {
      return static_cast<T*>(static_cast<Component*>(p));
    } else {
      return static_cast<T*>(static_cast<Object*>(p));
    }
  }
  T* operator->() const { return Get(); }
  T& operator*() const { return *Get(); }
  explicit operator bool() const { return Get() != nullptr; }
  [[nodiscard]] HandleId Id() const { return id_; }

  friend bool operator==(const Ref& a, const Ref& b) { return a.Get() == b.Get(); }
  friend bool operator==(const Ref& a, const T* b) { return a.Get() == b; }

 private:
  HandleId id_{};
};

template <class T>
void Ref<T>::Reset(T* target) {
  id_ = target ? HandleOf(target) : HandleId{};
}

}  // namespace engine

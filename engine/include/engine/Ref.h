#pragma once
#include <type_traits>

#include "engine/Handle.h"

namespace engine {

class Object;
class Component;

HandleId HandleOf(const Object* object);
HandleId HandleOf(const Component* component);
template <class T>
T* ComponentCast(Component* c);  // Component.h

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

  // A reference from a bare handle (one kept in data or a queue): kept only if the handle names
  // a live T of the world in use, so a reference never reads a target of another type.
  [[nodiscard]] static Ref FromId(HandleId id);

  // The target, or null once it is destroyed, or while another world than its own is in use.
  // A Ref is only ever made from a T (or checked as one by FromId), so the cast is exact.
  [[nodiscard]] T* Get() const {
    if constexpr (std::is_base_of_v<Component, T>) {
      return static_cast<T*>(
          static_cast<Component*>(HandleTable::Get().Resolve(id_, HandleKind::Component)));
    } else {
      return static_cast<T*>(
          static_cast<Object*>(HandleTable::Get().Resolve(id_, HandleKind::Object)));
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
Ref<T> Ref<T>::FromId(HandleId id) {
  if constexpr (std::is_base_of_v<Component, T>) {
    auto* c = static_cast<Component*>(HandleTable::Get().Resolve(id, HandleKind::Component));
    if constexpr (std::is_same_v<T, Component>)
      return Ref(c);
    else
      return Ref(ComponentCast<T>(c));
  } else {
    static_assert(std::is_same_v<T, Object>, "a Ref names an Object or a Component");
    return Ref(static_cast<Object*>(HandleTable::Get().Resolve(id, HandleKind::Object)));
  }
}

template <class T>
void Ref<T>::Reset(T* target) {
  id_ = target ? HandleOf(target) : HandleId{};
}

}  // namespace engine

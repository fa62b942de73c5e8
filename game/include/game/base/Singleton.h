#pragma once
#include <mutex>
#include <vector>

#include <engine/Component.h>
#include <engine/Log.h>
#include <engine/World.h>

// One live instance per component type, found on first use and never created by the lookup.
template <class T>
class Singleton : public engine::Component {
 public:
  // The cached instance while it exists in `world`; otherwise the first active one in the
  // world's loaded scenes. With two or more active instances the lookup logs an error and
  // answers nothing this once.
  [[nodiscard]] static T* Instance(engine::World& world) {
    std::lock_guard<std::mutex> lock(_lock);
    if (T* cached = _instance.Get(); cached && &cached->GetWorld() == &world) return cached;
    thread_local std::vector<T*> found;
    found.clear();
    world.FindObjectsOfType<T>(found, false);
    _instance = found.empty() ? nullptr : found.front();
    if (found.size() >= 2) {
      engine::Log::Error(
          "[Singleton] Something went really wrong  - there should never be more than 1 "
          "singleton! Reopening the Init scene and destroying all instances");
      return nullptr;
    }
    return _instance.Get();
  }

 private:
  static inline engine::Ref<T> _instance;
  static inline std::mutex _lock;
};

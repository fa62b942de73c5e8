#pragma once
#include <functional>

#include <engine/Event.h>
#include <engine/Math.h>

// (where a gem was collected, what to run when the reaction is finished)
using GemCollectEvent = engine::Event<engine::Vec3, std::function<void()>>;

// Application-wide events.
struct EventManager {
  static inline GemCollectEvent OnGemCollected;
  static inline engine::Event<> OnLevelDataChange;
  // An end panel's button takes the player back to the store floor without a scene load; true
  // after a stage won, false after one lost (whatever fell over stands up again first).
  static inline engine::Event<bool> OnReturnToStore;
};

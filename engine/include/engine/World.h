#pragma once
#include <filesystem>
#include <memory>
#include <string>
#include <vector>

#include "engine/Object.h"
#include "engine/Random.h"
#include "engine/RoutineScheduler.h"
#include "engine/Scene.h"
#include "engine/Time.h"
#include "engine/WorldSystem.h"

namespace engine {

class TweenManager;
class Prefs;
class TypeRegistry;
class AssetDatabase;
class SceneManager;
class TemplateRef;

struct WorldConfig {
  uint32_t seed = 0;
  std::filesystem::path dataDir;    // persistent per-user folder (saves, preferences)
  std::filesystem::path assetsDir;  // the game's data files
};

// Owns everything that lives in a run: scenes and their objects, time, the random generator,
// routines, tweens, preferences, the type registry, the data assets and the engine systems.
//
// One frame (Step):
//   1. systems' OnFrameBegin
//   2. Start of every component enabled since the last frame
//   3. physics steps: for each 0.02 s of accumulated time, FixedUpdate, then systems' OnFixedStep
//   4. Update
//   5. routines and delayed calls that are due
//   6. tweens
//   7. LateUpdate
//   8. scene loads and unloads requested this frame complete
//   9. objects destroyed this frame: OnDisable, OnDestroy, removal
//  10. systems' OnFrameEnd
class World {
 public:
  explicit World(WorldConfig config = {});
  ~World();
  World(const World&) = delete;
  World& operator=(const World&) = delete;

  // The world whose work is running (its frame, a load, its teardown); otherwise the most
  // recently created one that still exists. For the engine's own lookups: game code is handed
  // its world (Component::GetWorld, DataAsset::GetWorld).
  [[nodiscard]] static World* Current();

  // The small number its objects' handles carry: while this world is in use, a handle of
  // another world answers nothing.
  [[nodiscard]] WorldId Id() const { return id_; }

  // The world's parts: owned by the world, they live as long as it.
  [[nodiscard]] Time& GetTime() { return time_; }
  [[nodiscard]] const Time& GetTime() const { return time_; }
  [[nodiscard]] Random& GetRandom() { return random_; }
  [[nodiscard]] RoutineScheduler& Routines() { return routines_; }
  [[nodiscard]] TweenManager& Tweens() { return *tweens_; }
  [[nodiscard]] Prefs& GetPrefs() { return *prefs_; }
  [[nodiscard]] TypeRegistry& Registry() { return *registry_; }
  [[nodiscard]] AssetDatabase& Assets() { return *assets_; }
  [[nodiscard]] SceneManager& Scenes() { return *scenes_; }
  [[nodiscard]] const WorldConfig& Config() const { return config_; }

  // Systems are owned by the world and live as long as it; GetSystem is null without one.
  template <class T>
  T& AddSystem(std::unique_ptr<T> system);
  template <class T>
  [[nodiscard]] T* GetSystem() const;

  // Creates an empty active object in the active scene (or under `parent`). The object is
  // owned by its scene (or parent) and valid until destroyed; that holds for Instantiate too.
  Object* CreateObject(std::string name, Object* parent = nullptr);
  // Marks the object (and its children) or the component for removal at the end of the frame.
  void Destroy(Object* object);
  void Destroy(Component* component);
  // Clones a live object with its children into the active scene, at the original's world
  // position and rotation (or under `parent`, with the original's local values).
  Object* Instantiate(const Object& original, Object* parent = nullptr);
  Object* Instantiate(const TemplateRef& templ, Object* parent = nullptr);

  template <class T>
  [[nodiscard]] T* FindObjectOfType(bool includeInactive = false) const;
  // Every component of type T in the loaded scenes, in hierarchy order.
  template <class T>
  void FindObjectsOfType(std::vector<T*>& out, bool includeInactive = false) const;

  // Advances one frame of `seconds`.
  void Step(float seconds);
  void SetPaused(bool paused);
  [[nodiscard]] bool IsPaused() const { return paused_; }
  // Sends the quit notification; the caller then ends the loop.
  void Quit();
  [[nodiscard]] bool QuitRequested() const { return quitRequested_; }
  void RequestQuit() { quitRequested_ = true; }

  // Lifecycle of objects built by a loader, once the whole set is in place.
  void Activate(const std::vector<Object*>& builtRoots);
  // Removes an object at once, with OnDisable and OnDestroy (scene unload, failed loads).
  void DestroyImmediate(Object* object);

 private:
  friend class Object;
  friend class Component;
  friend class SceneManager;

  void OnComponentLive(Component& c);
  void OnComponentDead(Component& c);
  void QueueStart(Component& c);
  void RunStarts();
  void RunList(int list);
  void CompactList(int list);
  void ProcessDestroyQueue();
  void FinalizeDestroy(Object* object);
  static void MarkDestroyed(Object& o);
  void CallDisableRecursive(Object& o);
  void CallDestroyRecursive(Object& o);
  template <class T>
  static void Collect(const Object& o, std::vector<T*>& out, bool includeInactive);

  WorldId id_ = 0;
  WorldConfig config_;
  Time time_;
  Random random_;
  RoutineScheduler routines_;
  std::unique_ptr<TweenManager> tweens_;
  std::unique_ptr<Prefs> prefs_;
  std::unique_ptr<TypeRegistry> registry_;
  std::unique_ptr<AssetDatabase> assets_;
  std::unique_ptr<SceneManager> scenes_;
  std::vector<std::unique_ptr<WorldSystem>> systems_;

  std::vector<Component*> lists_[3];  // fixed, update, late: in enable order, null = removed
  bool listDirty_[3] = {false, false, false};
  int iterating_ = -1;
  std::vector<Component*> pendingStart_;
  // By handle: a queued object may be removed at once before the queue runs (scene unload).
  std::vector<HandleId> destroyObjects_;
  std::vector<HandleId> destroyComponents_;
  double fixedAccumulator_ = 0.0;
  bool paused_ = false;
  bool quitRequested_ = false;
  bool quitSent_ = false;
};

template <class T>
T& World::AddSystem(std::unique_ptr<T> system) {
  T& ref = *system;
  systems_.push_back(std::move(system));
  return ref;
}

template <class T>
T* World::GetSystem() const {
  for (const auto& s : systems_)
    if (auto* t = dynamic_cast<T*>(s.get())) return t;
  return nullptr;
}

}  // namespace engine

#include "engine/SceneManager.h"

namespace engine {

template <class T>
void World::Collect(const Object& o, std::vector<T*>& out, bool includeInactive) {
  if (!includeInactive && !o.ActiveInHierarchy()) return;
  o.GetComponents<T>(out);
  for (const auto& child : o.Children()) Collect<T>(*child, out, includeInactive);
}

template <class T>
void World::FindObjectsOfType(std::vector<T*>& out, bool includeInactive) const {
  for (size_t i = 0; i < scenes_->SceneCount(); ++i) {
    const Scene* s = scenes_->GetSceneAt(i);
    for (const auto& root : s->Roots()) Collect<T>(*root, out, includeInactive);
  }
}

template <class T>
T* World::FindObjectOfType(bool includeInactive) const {
  thread_local std::vector<T*> found;
  found.clear();
  FindObjectsOfType<T>(found, includeInactive);
  return found.empty() ? nullptr : found.front();
}

}  // namespace engine

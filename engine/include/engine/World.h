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

  // The first component of type T in the loaded scenes, in hierarchy order (as below).
  template <class T>
  [[nodiscard]] T* FindObjectOfType(bool includeInactive = false) const;
  // Every component of type T in the loaded scenes, in hierarchy order: scene by scene, each
  // tree depth first, an object's components (in the order they were added) before its
  // children. Without includeInactive, objects inactive in the hierarchy and all below them are
  // left out. Costs what the components that are a T cost, not what the scenes hold: the world
  // keeps its live components listed by concrete type. Main thread only.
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

  // The components' lists by concrete type, kept from attachment to destruction.
  void ListComponent(Component& c);
  void UnlistComponent(Component& c);
  // Whether a component of a concrete type (of which `sample` is one) is what a lookup wants.
  using TypeMatch = bool (*)(Component* sample);
  template <class T>
  static bool Matches(Component* sample) {
    return IsA<T>(sample, sample->ConcreteType());
  }
  // The listed components of the matching types that the hierarchy walk would reach, in its
  // order (only the first with `firstOnly`). Scratch of the world, valid until the next call.
  const std::vector<Component*>& FindOrdered(TypeMatch match, bool includeInactive,
                                             bool firstOnly) const;
  // Appends the component's place in the hierarchy walk, root first; false when the walk would
  // not reach it.
  bool AppendOrderKey(const Component& c, bool includeInactive) const;

  WorldId id_ = 0;
  WorldConfig config_;
  // Before the scenes: the components they own unlist themselves as they go.
  std::vector<std::vector<Component*>> byType_;  // by TypeId; not owned
  struct OrderedEntry {
    Component* component;
    uint32_t keyBegin;
    uint32_t keyLength;
  };
  mutable std::vector<uint32_t> orderKeys_;
  mutable std::vector<OrderedEntry> ordered_;
  mutable std::vector<Component*> found_;
  // Per lookup type, the concrete types that are one among those with components, as of
  // typesVersion_, which moves whenever a type's list goes from empty to not: a type left out
  // had none or is not one, and one that had none gets a new look when it has some.
  struct MatchCache {
    TypeMatch match;
    uint64_t version;
    std::vector<TypeId> types;
  };
  mutable std::vector<MatchCache> matchCaches_;
  uint64_t typesVersion_ = 1;
  Time time_;
  Random random_;
  RoutineScheduler routines_;
  std::unique_ptr<TweenManager> tweens_;
  std::unique_ptr<Prefs> prefs_;
  std::unique_ptr<TypeRegistry> registry_;
  std::unique_ptr<AssetDatabase> assets_;
  std::unique_ptr<SceneManager> scenes_;
  std::vector<std::unique_ptr<WorldSystem>> systems_;
  std::vector<TypeId> systemTypes_;  // by systems_ index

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
  systemTypes_.push_back(TypeIndex::Of(typeid(ref)));
  systems_.push_back(std::move(system));
  return ref;
}

template <class T>
T* World::GetSystem() const {
  for (size_t i = 0; i < systems_.size() && i < systemTypes_.size(); ++i)
    if (auto* t = CastTo<T>(systems_[i].get(), systemTypes_[i])) return t;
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
  if constexpr (std::is_same_v<T, Component>) {
    // Everything: the walk itself is the cheapest way.
    for (size_t i = 0; i < scenes_->SceneCount(); ++i) {
      const Scene* s = scenes_->GetSceneAt(i);
      for (const auto& root : s->Roots()) Collect<T>(*root, out, includeInactive);
    }
  } else {
    for (Component* c : FindOrdered(&Matches<T>, includeInactive, false))
      out.push_back(ComponentCast<T>(c));
  }
}

template <class T>
T* World::FindObjectOfType(bool includeInactive) const {
  const std::vector<Component*>& found = FindOrdered(&Matches<T>, includeInactive, true);
  return found.empty() ? nullptr : ComponentCast<T>(found.front());
}

}  // namespace engine

#pragma once
#include <string>
#include <vector>

#include <engine/DataAsset.h>
#include <engine/Math.h>
#include <engine/Ref.h>
#include <engine/audio/AudioSource.h>

#include "game/base/Singleton.h"

// One kind of pooled clone: the template and how its clones are kept.
struct SourceObjects {
  std::string ID;                    // the key it is asked for by; several records may share one
  engine::TemplateRef SourcePrefab;  // what is cloned
  int MinNumberOfObject = 0;         // clones made at start; 0: the pool's DefaultCount
  bool AllowGrow = true;             // a new clone may be made when every clone is in use
  bool AutoDestroy = true;           // clones carry a PoolObject (taken back before a scene load)
  std::vector<engine::Ref<engine::Object>> clones;  // made so far, oldest first (run time)
};

// A keyed pool of ready-made clones. A clone is free while it is not active in the hierarchy and
// in use while it is; the pool never destroys one. Free clones wait hidden under the pool's
// object; a user may put a clone it got anywhere until it gives it back with DestroyAPS.
// Pointers handed out are owned by the scene graph (the clone's parent); keep Refs to them.
class PoolingSystem : public Singleton<PoolingSystem> {
 public:
  static constexpr int kAudioSourceCount = 20;

  std::vector<::SourceObjects> SourceObjects;  // searched in list order
  std::vector<engine::Ref<engine::AudioSource>> pooledAudioSources;
  int DefaultCount = 10;

  void Start() override;

  // Makes the start-up clones and sound players (again).
  void InitilizePool();

  // A free clone of the first record with this key (exact, case-sensitive) that has one or may
  // grow; null when none does.
  [[nodiscard]] engine::Object* InstantiateAPS(const std::string& id);
  [[nodiscard]] engine::Object* InstantiateAPS(const std::string& id, const engine::Vec3& position);
  [[nodiscard]] engine::Object* InstantiateAPS(const std::string& id, const engine::Vec3& position,
                                               const engine::Quat& rotation);
  // The same, for the records whose template is `templ`.
  [[nodiscard]] engine::Object* InstantiateAPS(const engine::TemplateRef& templ);
  [[nodiscard]] engine::Object* InstantiateAPS(const engine::TemplateRef& templ,
                                               const engine::Vec3& position);

  // Takes a clone back: at the pool's place, initial scale, under the pool's object, hidden.
  // Taking back a clone that is free already does no harm.
  void DestroyAPS(engine::Object* clone);
  void DestroyAPS(engine::Object* clone, float waitTime);

  // A sound player that is not playing; a new one when all are busy.
  [[nodiscard]] engine::AudioSource* GetAudioSource();

 private:
  template <class Match>
  engine::Object* HandOut(Match matches);
  engine::Object* MakeClone(::SourceObjects& record, bool hidden);
  engine::AudioSource* MakeAudioSource(engine::Object& holder);
  engine::Ref<engine::Object> audioHolder_;
};

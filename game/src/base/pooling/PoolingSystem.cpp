/*
 * Hands out clones and sound players and takes clones back. Start fills the records and makes the
 * first audio sources. The InstantiateAPS overloads ask HandOut for a clone by key or by template
 * and then place it, and DestroyAPS resets a clone and hides it. No separate list of used clones
 * is kept: being active in the hierarchy is what marks one as taken, so code that hides a clone
 * itself makes it free for the next request.
 */
#include "game/base/pooling/PoolingSystem.h"

#include <engine/Object.h>
#include <engine/World.h>

#include "game/base/pooling/IPoolable.h"
#include "game/base/pooling/PoolObject.h"

// Clones are made once and kept for the life of the pool: they alternate between free (hidden,
// under the pool's object) and in use (active, wherever their user put them). Hand-outs walk the
// records in list order, so a designer may put a small fixed record before a growing one of the
// same key and have the growing one serve only the overflow.

namespace {

constexpr const char* kAudioHolderName = "AudioHolder";
constexpr const char* kPooledSourceName = "PooledSource";

// Only the first IPoolable in component order is told. TellDispose searches the same way, so both
// calls reach the same component as long as the clone's components stay as they are.
void TellInitilize(engine::Object& clone) {
  for (const auto& c : clone.Components())
    if (auto* p = dynamic_cast<IPoolable*>(c.get())) {
      p->Initilize();
      return;
    }
}

void TellDispose(engine::Object& clone) {
  for (const auto& c : clone.Components())
    if (auto* p = dynamic_cast<IPoolable*>(c.get())) {
      p->Dispose();
      return;
    }
}

}  // namespace

void PoolingSystem::Start() { InitilizePool(); }

void PoolingSystem::InitilizePool() {
  // The leading :: picks the struct, since inside this class the plain name means the member list.
  for (::SourceObjects& record : SourceObjects) {
    const int n = record.MinNumberOfObject != 0 ? record.MinNumberOfObject : DefaultCount;
    for (int i = 0; i < n; ++i)
      if (!MakeClone(record, true)) break;  // no template: the load has said so already
  }
  engine::World& world = GetWorld();
  engine::Object* holder = world.CreateObject(kAudioHolderName, &GetObject());
  holder->GetTransform().SetPosition(engine::Vec3(0.f));
  audioHolder_ = holder;
  for (int i = 0; i < kAudioSourceCount; ++i)
    pooledAudioSources.emplace_back(MakeAudioSource(*holder));
}

engine::Object* PoolingSystem::MakeClone(::SourceObjects& record, bool hidden) {
  if (!record.SourcePrefab) return nullptr;
  engine::Object* clone = GetWorld().Instantiate(record.SourcePrefab, &GetObject());
  if (!clone) return nullptr;
  if (hidden) clone->SetActive(false);
  // A template may bring its own PoolObject; a second one would answer the same events again.
  if (record.AutoDestroy && !clone->GetComponent<PoolObject>()) clone->AddComponent<PoolObject>();
  // Clones made by growth join the record too, so they are reused later and the record does not
  // shrink back.
  record.clones.emplace_back(clone);
  return clone;
}

template <class Match>
engine::Object* PoolingSystem::HandOut(Match matches) {
  for (::SourceObjects& record : SourceObjects) {
    if (!matches(record)) continue;
    for (const engine::Ref<engine::Object>& ref : record.clones) {
      engine::Object* clone = ref.Get();
      if (!clone || clone->IsDestroyed() || clone->ActiveInHierarchy()) continue;
      // A clone under a hidden parent also reads as inactive, so it can be told from a usable one
      // only after it has been switched on.
      clone->SetActive(true);
      if (!clone->ActiveInHierarchy()) continue;  // its holder is hidden: it cannot be used
      // This runs before the overloads set a position or rotation, so Initilize must not rely on
      // the final placement.
      TellInitilize(*clone);
      return clone;
    }
    // A fixed record passes the request on to the next match. With a fixed record of 3 before a
    // growing one of the same key, the fourth clone in use at once comes from the growing one.
    if (!record.AllowGrow) continue;
    if (engine::Object* clone = MakeClone(record, false)) {
      TellInitilize(*clone);
      return clone;
    }
  }
  return nullptr;
}

engine::Object* PoolingSystem::InstantiateAPS(const std::string& id) {
  return HandOut([&](const ::SourceObjects& r) { return r.ID == id; });
}

engine::Object* PoolingSystem::InstantiateAPS(const std::string& id, const engine::Vec3& position) {
  engine::Object* clone = InstantiateAPS(id);
  if (clone) clone->GetTransform().SetPosition(position);
  return clone;
}

engine::Object* PoolingSystem::InstantiateAPS(const std::string& id, const engine::Vec3& position,
                                              const engine::Quat& rotation) {
  engine::Object* clone = InstantiateAPS(id, position);
  if (clone) clone->GetTransform().SetRotation(rotation);
  return clone;
}

// Matches by the template itself and ignores the key, so records with different keys but the same
// template all serve this call.
engine::Object* PoolingSystem::InstantiateAPS(const engine::TemplateRef& templ) {
  if (!templ) return nullptr;
  return HandOut([&](const ::SourceObjects& r) { return r.SourcePrefab.Get() == templ.Get(); });
}

engine::Object* PoolingSystem::InstantiateAPS(const engine::TemplateRef& templ,
                                              const engine::Vec3& position) {
  engine::Object* clone = InstantiateAPS(templ);
  if (clone) clone->GetTransform().SetPosition(position);
  return clone;
}

void PoolingSystem::DestroyAPS(engine::Object* clone) {
  if (!clone || clone->IsDestroyed()) return;
  const engine::Transform& self = GetTransform();
  engine::Transform& t = clone->GetTransform();
  clone->SetParent(&GetObject(), true);
  t.SetPosition(self.Position());
  t.SetRotation(self.Rotation());
  // Only clones with a PoolObject have a recorded scale; others keep the scale their user left
  // them with.
  if (const PoolObject* p = clone->GetComponent<PoolObject>()) t.SetLocalScale(p->initScale);
  // Told before the clone is switched off, so Dispose comes ahead of anything that hiding sets
  // off.
  TellDispose(*clone);
  clone->SetActive(false);
}

void PoolingSystem::DestroyAPS(engine::Object* clone, float waitTime) {
  // A clone destroyed during the wait leaves the Ref empty, and DestroyAPS returns at once on
  // null.
  engine::Ref<engine::Object> ref = clone;
  DelayedCall(waitTime, [this, ref] { DestroyAPS(ref.Get()); });
}

engine::AudioSource* PoolingSystem::MakeAudioSource(engine::Object& holder) {
  engine::Object* o = GetWorld().CreateObject(kPooledSourceName, &holder);
  o->GetTransform().SetPosition(engine::Vec3(0.f));
  auto* source = o->AddComponent<engine::AudioSource>();
  source->playOnAwake = false;
  source->loop = false;
  return source;
}

engine::AudioSource* PoolingSystem::GetAudioSource() {
  // The source is not reserved: until the caller starts a sound on it, the next call can return
  // the same one.
  for (const engine::Ref<engine::AudioSource>& ref : pooledAudioSources)
    if (engine::AudioSource* s = ref.Get(); s && !s->IsPlaying()) return s;
  engine::Object* holder = audioHolder_.Get();
  // The holder is missing if a sound is asked for before InitilizePool has run, or if the holder
  // was destroyed; it is then made here.
  if (!holder) {
    holder = GetWorld().CreateObject(kAudioHolderName, &GetObject());
    holder->GetTransform().SetPosition(engine::Vec3(0.f));
    audioHolder_ = holder;
  }
  engine::AudioSource* source = MakeAudioSource(*holder);
  pooledAudioSources.emplace_back(source);
  return source;
}

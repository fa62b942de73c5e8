#include "engine/Event.h"

#include <string>

#include "engine/Log.h"
#include "engine/Object.h"
#include "engine/Scene.h"
#include "engine/SceneManager.h"
#include "engine/TypeRegistry.h"
#include "engine/World.h"

namespace engine {

namespace {

// The instance pointer of `type` in `c`, adjusted to the type that declares `operation` (it may
// be declared on a base type); null when `c` is no `type`.
void* Callee(const TypeInfo& type, const OperationInfo& operation, Component& c) {
  void* instance = type.fromComponent(&c);
  if (!instance) return nullptr;
  const TypeInfo* owner = nullptr;
  (void)type.FindOperation(operation.name, &owner);
  for (const TypeInfo* t = &type; t && t != owner; t = t->base) instance = t->toBase(instance);
  return instance;
}

// Counts the components of `type` on active objects under `o` (stops counting at two), keeping
// the first one found.
void CountLive(const Object& o, const TypeInfo& type, Component*& first, int& count) {
  if (!o.ActiveInHierarchy()) return;
  for (const auto& c : o.Components()) {
    if (!type.fromComponent(c.get())) continue;
    if (!first) first = c.get();
    if (++count >= 2) return;
  }
  for (const auto& child : o.Children()) {
    CountLive(*child, type, first, count);
    if (count >= 2) return;
  }
}

}  // namespace

void PersistentCall::Invoke() const {
  if (!type || !operation) return;
  if (byType) {
    // Looked up at every call: the instance may live in a scene loaded after this one, and a
    // scene change may replace it.
    Component* found = nullptr;
    int count = 0;
    if (World* world = World::Current()) {
      const SceneManager& scenes = world->Scenes();
      for (size_t i = 0; i < scenes.SceneCount() && count < 2; ++i)
        for (const auto& root : scenes.GetSceneAt(i)->Roots()) {
          CountLive(*root, *type, found, count);
          if (count >= 2) break;
        }
    }
    if (count != 1) {
      if (!warned_)
        Log::Warning(std::string(count == 0 ? "no live " : "more than one live ") + type->name +
                     " in the loaded scenes: the call " + type->name + "." + operation->name +
                     " bound in data does nothing");
      warned_ = true;
      return;
    }
    operation->invoke(Callee(*type, *operation, *found), arg);
    return;
  }
  Object* o = target.Get();
  if (!o) return;  // the target is gone: nothing to call
  if (type->kind == TypeKind::Object) {
    operation->invoke(o, arg);
    return;
  }
  for (const auto& c : o->Components())
    if (void* instance = Callee(*type, *operation, *c)) {
      operation->invoke(instance, arg);
      return;
    }
}

}  // namespace engine

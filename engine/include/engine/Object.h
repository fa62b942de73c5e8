#pragma once
#include <cstddef>
#include <cstdint>
#include <memory>
#include <new>
#include <string>
#include <string_view>
#include <vector>

#include "engine/Component.h"
#include "engine/Handle.h"
#include "engine/ObjectStorage.h"
#include "engine/Transform.h"

namespace engine {

class Object;
class Scene;
class World;

// An object's children (or a scene's roots) and its components. Their room comes from the
// engine's recycled storage like the objects themselves: a stack filling up or a spawn's
// component list takes the room a removed object's list left, not the heap's.
using ObjectList = std::vector<std::unique_ptr<Object>, StorageAllocator<std::unique_ptr<Object>>>;
using ComponentList =
    std::vector<std::unique_ptr<Component>, StorageAllocator<std::unique_ptr<Component>>>;

// A scene object: a name, a tag, a layer, an active flag, a transform, components, children.
// Objects are created and destroyed through the World; children are owned by their parent and
// scene roots by their scene, so removing an object removes everything parented to it.
class Object {
 public:
  Object(World& world, std::string name);
  ~Object();
  Object(const Object&) = delete;
  Object& operator=(const Object&) = delete;
  // Storage comes from the engine's recycled blocks (ObjectStorage), not the heap each time.
  static void* operator new(std::size_t size);
  static void* operator new(std::size_t size, std::align_val_t align);
  static void operator delete(void* block, std::size_t size) noexcept;
  static void operator delete(void* block, std::size_t size, std::align_val_t align) noexcept;

  [[nodiscard]] const std::string& Name() const { return name_; }
  void SetName(std::string name) { name_ = std::move(name); }
  [[nodiscard]] const std::string& Tag() const { return tag_; }
  void SetTag(std::string tag) { tag_ = std::move(tag); }
  [[nodiscard]] bool CompareTag(std::string_view tag) const { return tag_ == tag; }
  [[nodiscard]] int Layer() const { return layer_; }
  void SetLayer(int layer) {
    if (layer == layer_) return;
    layer_ = layer;
    ++changeClock_;
  }
  // One clock for all objects, ticked whenever one changes layer, gains a component or is
  // destroyed: systems that keep a copy of those (physics) look again only when it has moved.
  [[nodiscard]] static uint64_t ChangeClock() { return changeClock_; }

  [[nodiscard]] bool ActiveSelf() const { return activeSelf_; }
  [[nodiscard]] bool ActiveInHierarchy() const { return activeInHierarchy_; }
  void SetActive(bool active);

  [[nodiscard]] Transform& GetTransform() { return transform_; }
  [[nodiscard]] const Transform& GetTransform() const { return transform_; }
  // The world that made the object; it outlives the object. The scene holding it is owned by
  // the world's scene manager and lives until it is unloaded, which destroys the object.
  [[nodiscard]] World& GetWorld() const { return *world_; }
  [[nodiscard]] Scene* GetScene() const { return scene_; }
  [[nodiscard]] HandleId Id() const { return id_; }
  // True from Destroy until the end of the frame, when the object is removed.
  [[nodiscard]] bool IsDestroyed() const { return destroyed_; }

  // Children are owned by their parent: a child pointer is valid until the child is destroyed
  // (removed at the end of the frame of Destroy) or moved out from under this object.
  [[nodiscard]] Object* Parent() const { return parent_; }
  [[nodiscard]] size_t ChildCount() const { return children_.size(); }
  [[nodiscard]] Object* GetChild(size_t i) const { return children_[i].get(); }
  [[nodiscard]] const ObjectList& Children() const { return children_; }
  // Re-parents (nullptr: a root of its scene). With worldPositionStays the world position,
  // rotation and scale are kept; otherwise the local values are kept.
  void SetParent(Object* parent, bool worldPositionStays = true);
  [[nodiscard]] bool IsChildOf(const Object& ancestor) const;
  // A descendant by a path of names separated by '/', relative to this object.
  [[nodiscard]] Object* FindChild(std::string_view path) const;
  [[nodiscard]] std::string Path() const;  // names from the scene root, '/'-separated

  // Change stamps of whole subtrees, for a system that keeps what it last read beneath an
  // object (a canvas's layout) and looks again only after something there changed. A change of
  // activity, parent, children or components of an object, of a component's enabled flag, or
  // one a component or watched transform reports (NoteTreeChange) gives that object and every
  // ancestor the stamp of the current tick. Reading a stamp ends the tick that gave it, so a
  // later change anywhere beneath gives a different one. A mark stops at the first ancestor
  // stamped in the current tick: every ancestor of one so stamped was stamped with it.
  [[nodiscard]] uint64_t TreeStamp() const {
    if (treeStamp_ == treeClock_) ++treeClock_;
    return treeStamp_;
  }
  void NoteTreeChange() {
    for (Object* o = this; o && o->treeStamp_ != treeClock_; o = o->parent_)
      o->treeStamp_ = treeClock_;
  }

  // Components are owned by their object: a pointer stays valid until the component or the
  // object is destroyed (removed at the end of that frame). Hold a Ref across frames.
  template <class T, class... A>
  T* AddComponent(A&&... args);
  [[nodiscard]] const ComponentList& Components() const { return components_; }

  template <class T>
  [[nodiscard]] T* GetComponent() const;
  template <class T>
  void GetComponents(std::vector<T*>& out) const;
  // On this object or the nearest ancestor that has one.
  template <class T>
  [[nodiscard]] T* GetComponentInParent(bool includeInactive = false) const;
  // On this object or a descendant, depth first.
  template <class T>
  [[nodiscard]] T* GetComponentInChildren(bool includeInactive = false) const;
  template <class T>
  void GetComponentsInChildren(std::vector<T*>& out, bool includeInactive = false) const;

 private:
  friend class World;
  friend class Scene;
  friend class Component;
  friend class SceneBuilder;
  void AttachComponent(std::unique_ptr<Component> c, uint8_t hooks, TypeId type);
  void UpdateActiveInHierarchy(bool parentActive);
  void Settle(bool parentActive);  // activation, first pass: the flags
  void Sync();                     // second pass: the components' calls
  void SetSceneRecursive(Scene* scene);
  template <class T>
  T* FindInChildren(bool includeInactive) const;
  template <class T>
  void CollectInChildren(std::vector<T*>& out, bool includeInactive) const;

  inline static uint64_t treeClock_ = 1;  // main thread only, like the rest of the scene
  inline static uint64_t changeClock_ = 0;
  World* world_;
  Scene* scene_ = nullptr;
  Object* parent_ = nullptr;
  std::string name_;
  std::string tag_ = "Untagged";
  int layer_ = 0;
  bool activeSelf_ = true;
  bool activeInHierarchy_ = false;
  bool destroyed_ = false;
  bool constructing_ = false;  // built by a loader: lifecycle waits until the whole set is ready
  bool syncPending_ = false;   // its state changed; its components have not heard yet
  // Where it last was among its parent's children (or its scene's roots): the world's ordered
  // lookups start there. A guess, checked before use.
  mutable uint32_t siblingHint_ = 0;
  HandleId id_{};
  uint64_t treeStamp_ = 0;  // see TreeStamp
  Transform transform_;
  ComponentList components_;
  ObjectList children_;
};

template <class T, class... A>
T* Object::AddComponent(A&&... args) {
  static_assert(std::is_base_of_v<Component, T>);
  auto c = std::make_unique<T>(std::forward<A>(args)...);
  T* raw = c.get();
  AttachComponent(std::move(c), HookMaskOf<T>(), TypeIdOf<T>());
  return raw;
}

// By the components' type numbers (see TypeIndex.h): a base or an interface finds every
// component that is one, as dynamic_cast would, without its cost per component.
template <class T>
T* Object::GetComponent() const {
  for (const auto& c : components_)
    if (auto* t = CastTo<T>(c.get(), c->typeId_)) return t;
  return nullptr;
}

template <class T>
void Object::GetComponents(std::vector<T*>& out) const {
  for (const auto& c : components_)
    if (auto* t = CastTo<T>(c.get(), c->typeId_)) out.push_back(t);
}

template <class T>
T* Object::GetComponentInParent(bool includeInactive) const {
  for (const Object* o = this; o; o = o->parent_) {
    if (!includeInactive && !o->activeInHierarchy_) continue;
    if (T* t = o->GetComponent<T>()) return t;
  }
  return nullptr;
}

template <class T>
T* Object::FindInChildren(bool includeInactive) const {
  if (!includeInactive && !activeInHierarchy_) return nullptr;
  if (T* t = GetComponent<T>()) return t;
  for (const auto& child : children_)
    if (T* t = child->FindInChildren<T>(includeInactive)) return t;
  return nullptr;
}

template <class T>
T* Object::GetComponentInChildren(bool includeInactive) const {
  return FindInChildren<T>(includeInactive);
}

template <class T>
void Object::CollectInChildren(std::vector<T*>& out, bool includeInactive) const {
  if (!includeInactive && !activeInHierarchy_) return;
  GetComponents<T>(out);
  for (const auto& child : children_) child->CollectInChildren<T>(out, includeInactive);
}

template <class T>
void Object::GetComponentsInChildren(std::vector<T*>& out, bool includeInactive) const {
  CollectInChildren<T>(out, includeInactive);
}

}  // namespace engine

#include "engine/Object.h"

#include <algorithm>
#include <iterator>
#include <mutex>

#include "engine/Assert.h"
#include "engine/Scene.h"
#include "engine/ObjectStorage.h"
#include "ObjectSpares.h"
#include "engine/World.h"

namespace engine {

HandleId HandleOf(const Object* object) { return object->Id(); }

void* Object::operator new(std::size_t size) { return ObjectStorage::Allocate(size); }
// Over-aligned types are rare: the heap serves them.
void* Object::operator new(std::size_t size, std::align_val_t align) {
  return ::operator new(size, align);
}
void Object::operator delete(void* block, std::size_t size) noexcept {
  ObjectStorage::Free(block, size);
}
void Object::operator delete(void* block, std::size_t, std::align_val_t align) noexcept {
  ::operator delete(block, align);
}

Object::Object(World& world, std::string name)
    : world_(&world), name_(std::move(name)), transform_(*this) {
  id_ = HandleTable::Get().Acquire(this, HandleKind::Object, world.Id());
}

Object::~Object() {
  // Children first, then components in reverse order of addition.
  children_.clear();
  while (!components_.empty()) components_.pop_back();
  HandleTable::Get().Release(id_);
  // Its name's room serves the objects made next (the lists' room goes back to the storage).
  spares::Keep(std::move(name_));
}

namespace spares {
namespace {

// Never destroyed: objects may be removed while static storage ends. One lock: any thread may
// build (a loader on a worker).
struct Spares {
  std::mutex lock;
  std::vector<std::string> names;
};
Spares& TheSpares() {
  static Spares* spares = new Spares;
  return *spares;
}

constexpr size_t kMostKept = 4096;  // beyond, room goes back to the heap

}  // namespace

void Assign(std::string& name, const std::string& text) {
  if (name.capacity() < text.size()) {
    std::lock_guard<std::mutex> guard(TheSpares().lock);
    std::vector<std::string>& kept = TheSpares().names;
    // A kept text with room enough, from the most recent.
    for (size_t i = kept.size(); i-- > 0;)
      if (kept[i].capacity() >= text.size()) {
        name.swap(kept[i]);
        kept.erase(kept.begin() + static_cast<std::ptrdiff_t>(i));
        break;
      }
  }
  name.assign(text.data(), text.size());
}
void Keep(std::string&& name) {
  if (name.capacity() <= std::string().capacity()) return;  // held in place, no room to keep
  name.clear();
  try {
    std::lock_guard<std::mutex> guard(TheSpares().lock);
    std::vector<std::string>& kept = TheSpares().names;
    if (kept.size() < kMostKept) kept.push_back(std::move(name));
  } catch (...) {  // no room to keep it: it goes back to the heap
  }
}

}  // namespace spares

void Object::AttachComponent(std::unique_ptr<Component> c, uint8_t hooks, TypeId type) {
  Component& ref = *c;
  ref.object_ = this;
  ref.hooks_ = hooks;
  ref.typeId_ = type;
  ++changeClock_;
  ref.id_ = HandleTable::Get().Acquire(&ref, HandleKind::Component, world_->Id());
  components_.push_back(std::move(c));
  NoteTreeChange();
  world_->ListComponent(ref);
  if (constructing_ || !activeInHierarchy_) return;
  ref.awoken_ = true;
  ref.Awake();
  if (ref.enabled_ && activeInHierarchy_ && !ref.live_ && !ref.destroyed_) {
    ref.live_ = true;
    world_->OnComponentLive(ref);
    ref.OnEnable();
  }
}

void Object::SetActive(bool active) {
  if (activeSelf_ == active) return;
  activeSelf_ = active;
  if (constructing_) return;
  UpdateActiveInHierarchy(parent_ ? parent_->activeInHierarchy_ : scene_ != nullptr);
}

// Two passes, so that every callback sees the whole subtree in its new state (a component's
// Awake finds its active descendants; its OnDisable sees them inactive already): first the
// flags of every object whose state changes, then their components hear of it.
void Object::UpdateActiveInHierarchy(bool parentActive) {
  const bool nowActive = parentActive && activeSelf_;
  // An object still waiting for the second pass (moved by a callback) is told now.
  if (nowActive == activeInHierarchy_ && !syncPending_) return;
  Settle(parentActive);
  Sync();
}

void Object::Settle(bool parentActive) {
  const bool nowActive = parentActive && activeSelf_;
  if (nowActive != activeInHierarchy_) {
    activeInHierarchy_ = nowActive;
    syncPending_ = true;
    NoteTreeChange();
  }
  // A child inactive by its own flag stays inactive with everything below it.
  for (auto& child : children_)
    if (child->activeSelf_) child->Settle(activeInHierarchy_);
}

void Object::Sync() {
  syncPending_ = false;
  const bool active = activeInHierarchy_;
  // A callback that changes this object's state again tells everything itself; stop then.
  for (size_t i = 0; i < components_.size() && activeInHierarchy_ == active; ++i) {
    Component& c = *components_[i];
    if (c.destroyed_) continue;
    if (active) {
      if (!c.awoken_) {
        c.awoken_ = true;
        c.Awake();
      }
      if (c.enabled_ && activeInHierarchy_ && !c.live_) {
        c.live_ = true;
        world_->OnComponentLive(c);
        c.OnEnable();
      }
    } else {
      world_->Routines().StopAllOf(c, false);
      if (c.live_) {
        c.live_ = false;
        world_->OnComponentDead(c);
        c.OnDisable();
      }
    }
  }
  for (size_t i = 0; i < children_.size() && activeInHierarchy_ == active; ++i)
    if (children_[i]->syncPending_) children_[i]->Sync();
}

void Object::SetSceneRecursive(Scene* scene) {
  scene_ = scene;
  for (auto& c : children_) c->SetSceneRecursive(scene);
}

bool Object::IsChildOf(const Object& ancestor) const {
  for (const Object* p = parent_; p; p = p->parent_)
    if (p == &ancestor) return true;
  return false;
}

void Object::SetParent(Object* parent, bool worldPositionStays) {
  if (parent == parent_) return;
  ENGINE_ASSERT(parent != this && (!parent || !parent->IsChildOf(*this)),
                "an object cannot be parented to itself or its descendant");
  const Vec3 pos = transform_.Position();
  const Quat rot = transform_.Rotation();
  const Vec3 scale = transform_.LossyScale();

  // Take the object out of its current holder. The search runs from the back: what moves most
  // (items handed from pile to carrier and back) was put there last, and a holder such as the
  // scene root may hold thousands, so a search from the front would cost what the level has.
  ObjectList& from = parent_ ? parent_->children_ : scene_->roots_;
  const auto rit =
      std::find_if(from.rbegin(), from.rend(), [&](auto& p) { return p.get() == this; });
  ENGINE_ASSERT(rit != from.rend(), "object missing from its holder");
  const auto it = std::prev(rit.base());
  std::unique_ptr<Object> self = std::move(*it);
  from.erase(it);
  if (parent_) parent_->NoteTreeChange();

  parent_ = parent;
  transform_.Touch();  // the world pose is now composed through other parents
  if (parent) {
    parent->children_.push_back(std::move(self));
    parent->NoteTreeChange();
    if (parent->scene_ != scene_) SetSceneRecursive(parent->scene_);
  } else {
    scene_->roots_.push_back(std::move(self));
  }

  if (worldPositionStays) {
    transform_.SetPosition(pos);
    transform_.SetRotation(rot);
    const Vec3 parentScale = parent ? parent->transform_.LossyScale() : Vec3(1.f);
    auto div = [](float a, float b) { return b != 0.f ? a / b : a; };
    transform_.SetLocalScale(
        {div(scale.x, parentScale.x), div(scale.y, parentScale.y), div(scale.z, parentScale.z)});
  }
  if (!constructing_) UpdateActiveInHierarchy(parent ? parent->activeInHierarchy_ : true);
}

Object* Object::FindChild(std::string_view path) const {
  const Object* current = this;
  while (!path.empty()) {
    const size_t slash = path.find('/');
    const std::string_view name = path.substr(0, slash);
    const Object* next = nullptr;
    for (const auto& c : current->children_)
      if (c->name_ == name) {
        next = c.get();
        break;
      }
    if (!next) return nullptr;
    current = next;
    path = slash == std::string_view::npos ? std::string_view{} : path.substr(slash + 1);
  }
  return const_cast<Object*>(current);
}

std::string Object::Path() const {
  std::string p = name_;
  for (const Object* o = parent_; o; o = o->parent_) p = o->name_ + "/" + p;
  return p;
}

}  // namespace engine

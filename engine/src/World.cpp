#include "engine/World.h"

#include <algorithm>

#include "engine/AssetDatabase.h"
#include "engine/Assert.h"
#include "engine/Log.h"
#include "engine/Prefs.h"
#include "engine/SceneBuilder.h"
#include "engine/TweenManager.h"
#include "engine/TypeRegistry.h"

namespace engine {

namespace {
// Live worlds in the order they were made; the current one is the newest. Worlds may end in any
// order: the current one is then the newest still alive, never one that has gone.
std::vector<World*>& LiveWorlds() {
  static std::vector<World*> live;
  return live;
}
World* g_current = nullptr;

// The smallest number no live world carries.
WorldId FreeWorldId() {
  for (WorldId id = 1; id != 0; ++id) {
    bool taken = false;
    for (const World* w : LiveWorlds()) taken = taken || w->Id() == id;
    if (!taken) return id;
  }
  ENGINE_ASSERT(false, "too many live worlds");
  return 0;
}
}  // namespace

World* World::Current() {
  if (const WorldId inUse = HandleTable::Get().InUse(); inUse != 0)
    for (World* w : LiveWorlds())
      if (w->id_ == inUse) return w;
  return g_current;
}

World::World(WorldConfig config)
    : id_(FreeWorldId()), config_(std::move(config)), random_(config_.seed), routines_(time_) {
  LiveWorlds().push_back(this);
  g_current = this;
  tweens_ = std::make_unique<TweenManager>(*this);
  prefs_ = std::make_unique<Prefs>(config_.dataDir);
  registry_ = std::make_unique<TypeRegistry>();
  assets_ = std::make_unique<AssetDatabase>(*registry_, this);
  scenes_ = std::make_unique<SceneManager>(*this);
  for (auto& l : lists_) l.reserve(256);
  pendingStart_.reserve(256);
}

World::~World() {
  HandleTable::Scope use(id_);
  // Objects go first (their OnDisable and OnDestroy may still use the services), then systems.
  scenes_->UnloadAll();
  ProcessDestroyQueue();
  systems_.clear();
  tweens_.reset();
  std::vector<World*>& live = LiveWorlds();
  live.erase(std::remove(live.begin(), live.end(), this), live.end());
  g_current = live.empty() ? nullptr : live.back();
}

Object* World::CreateObject(std::string name, Object* parent) {
  Scene* scene = parent ? parent->scene_ : scenes_->ActiveScene();
  if (!scene) scene = &scenes_->CreateScene("Untitled");
  auto owned = std::make_unique<Object>(*this, std::move(name));
  Object* o = owned.get();
  o->scene_ = scene;
  o->parent_ = parent;
  if (parent) {
    parent->children_.push_back(std::move(owned));
    parent->NoteTreeChange();
  } else {
    scene->roots_.push_back(std::move(owned));
  }
  o->UpdateActiveInHierarchy(parent ? parent->activeInHierarchy_ : true);
  return o;
}

void World::Activate(const std::vector<Object*>& builtRoots) {
  HandleTable::Scope use(id_);
  struct Clear {
    static void Run(Object& o) {
      o.constructing_ = false;
      o.activeInHierarchy_ = false;
      for (auto& c : o.children_) Run(*c);
    }
  };
  for (Object* r : builtRoots) Clear::Run(*r);
  // The whole set is active before the first Awake (which may look at any of it); then Awake
  // and OnEnable for the whole set, in hierarchy order, before any Start.
  for (Object* r : builtRoots)
    if (!r->destroyed_) r->Settle(r->parent_ ? r->parent_->activeInHierarchy_ : true);
  // By handle: a callback may remove a root at once. The handles wait on a stack kept from one
  // activation to the next (spawns activate every frame); an activation inside a callback
  // stacks above this one's and is gone again before this one goes on.
  thread_local std::vector<HandleId> handles;
  const size_t from = handles.size();
  for (Object* r : builtRoots) handles.push_back(r->Id());
  const size_t to = handles.size();
  struct Pop {
    size_t size;
    ~Pop() { handles.resize(size); }
  } pop{from};
  for (size_t i = from; i < to; ++i) {
    auto* r = static_cast<Object*>(HandleTable::Get().Resolve(handles[i], HandleKind::Object));
    if (r && !r->destroyed_ && r->syncPending_) r->Sync();
  }
}

Object* World::Instantiate(const Object& original, Object* parent) {
  HandleTable::Scope use(id_);
  WriteContext ctx{*registry_, WriteContext::Mode::Clone, &original};
  const Json desc = SceneBuilder::Write(original, ctx);
  Scene* scene = parent ? parent->scene_ : scenes_->ActiveScene();
  if (!scene) scene = &scenes_->CreateScene("Untitled");
  try {
    SceneBuilder builder(*this);
    Object* o = builder.BuildClone(desc, original.Name(), *scene, parent);
    if (!parent) {
      // A loose copy stands where the original stands in the world.
      o->GetTransform().SetPosition(original.GetTransform().Position());
      o->GetTransform().SetRotation(original.GetTransform().Rotation());
    }
    Activate({o});
    return o;
  } catch (const DataError& e) {
    Log::Error(std::string("cannot copy \"") + original.Name() + "\": " + e.what());
    return nullptr;
  }
}

Object* World::Instantiate(const TemplateRef& templ, Object* parent) {
  if (!templ) return nullptr;
  HandleTable::Scope use(id_);
  Scene* scene = parent ? parent->scene_ : scenes_->ActiveScene();
  if (!scene) scene = &scenes_->CreateScene("Untitled");
  try {
    SceneBuilder builder(*this);
    Object* o = builder.BuildTemplate(*templ.Get(), *scene, parent);
    // In room kept for the next spawn. Activate has read its list before any callback runs, so
    // a spawn inside one may take the room over.
    thread_local std::vector<Object*> root;
    root.assign(1, o);
    Activate(root);
    return o;
  } catch (const DataError& e) {
    Log::Error(std::string("cannot build template \"") + templ.Get()->name + "\": " + e.what());
    return nullptr;
  }
}

// ---- lifecycle bookkeeping ----

void World::OnComponentLive(Component& c) {
  for (int k = 0; k < 3; ++k) {
    if (!(c.hooks_ & (1u << k))) continue;
    c.listIndex_[k] = static_cast<int32_t>(lists_[k].size());
    lists_[k].push_back(&c);
  }
  if (!c.started_) QueueStart(c);
}

void World::OnComponentDead(Component& c) {
  for (int k = 0; k < 3; ++k) {
    if (c.listIndex_[k] < 0) continue;
    lists_[k][static_cast<size_t>(c.listIndex_[k])] = nullptr;
    c.listIndex_[k] = -1;
    listDirty_[k] = true;
  }
}

void World::QueueStart(Component& c) {
  if (c.queuedForStart_) return;
  c.queuedForStart_ = true;
  pendingStart_.push_back(&c);
}

void World::RunStarts() {
  // Start may enable further components; they start in this same pass.
  for (size_t i = 0; i < pendingStart_.size(); ++i) {
    Component* c = pendingStart_[i];
    if (!c) continue;
    c->queuedForStart_ = false;
    if (c->started_ || !c->live_) continue;
    c->started_ = true;
    c->Start();
  }
  pendingStart_.clear();
}

void World::RunList(int k) {
  iterating_ = k;
  const size_t n = lists_[k].size();  // components enabled during the pass wait for the next
  for (size_t i = 0; i < n; ++i) {
    Component* c = lists_[k][i];
    if (!c || !c->started_) continue;
    switch (k) {
      case 0:
        c->FixedUpdate();
        break;
      case 1:
        c->Update();
        break;
      default:
        c->LateUpdate();
        break;
    }
  }
  iterating_ = -1;
}

void World::CompactList(int k) {
  if (!listDirty_[k]) return;
  auto& l = lists_[k];
  size_t w = 0;
  for (size_t r = 0; r < l.size(); ++r) {
    if (!l[r]) continue;
    l[r]->listIndex_[k] = static_cast<int32_t>(w);
    l[w++] = l[r];
  }
  l.resize(w);
  listDirty_[k] = false;
}

// ---- the frame ----

void World::Step(float seconds) {
  HandleTable::Scope use(id_);
  time_.deltaTime = seconds;
  time_.time += seconds;
  ++time_.frameCount;

  for (auto& s : systems_) s->OnFrameBegin();
  RunStarts();

  fixedAccumulator_ += seconds;
  const double step = time_.fixedDeltaTime;
  while (fixedAccumulator_ + 1e-9 >= step) {
    fixedAccumulator_ -= step;
    time_.fixedTime += step;
    time_.deltaTime = time_.fixedDeltaTime;
    RunList(0);
    for (auto& s : systems_) s->OnFixedStep(time_.fixedDeltaTime);
    time_.deltaTime = seconds;
  }

  RunList(1);
  routines_.Tick();
  tweens_->Update(seconds);
  RunList(2);

  scenes_->ProcessPending();
  ProcessDestroyQueue();
  for (int k = 0; k < 3; ++k) CompactList(k);
  for (auto& s : systems_) s->OnFrameEnd();
}

void World::SetPaused(bool paused) {
  HandleTable::Scope use(id_);
  paused_ = paused;
  std::vector<Component*> all;
  FindObjectsOfType<Component>(all, false);
  for (Component* c : all)
    if (c->live_) c->OnApplicationPause(paused);
}

void World::Quit() {
  if (quitSent_) return;
  HandleTable::Scope use(id_);
  quitSent_ = true;
  quitRequested_ = true;
  std::vector<Component*> all;
  FindObjectsOfType<Component>(all, false);
  for (Component* c : all)
    if (c->live_) c->OnApplicationQuit();
}

// ---- lookups by type ----
//
// FindObjectsOfType answers in the order of a walk of the hierarchy (scenes in order, each tree
// depth first, an object's components before its children) without walking it: the components
// of the matching concrete types are taken from their lists and sorted by their place in that
// walk. A place is the path from the scene down, as a row of numbers: the scene's index, the
// root's index among the scene's roots, each child's index among its parent's children, then
// the component's index on its object. Child indices carry kChild, so that at the point where
// two rows part an object's component (small) sorts before its children (large), as the walk
// visits them. Indices are found from each object's hint, its place when last looked at; a
// wrong hint is searched around (a removal before it moves it down by one or more). A component
// whose object the walk would not reach (a parent that no longer holds it, a scene not in the
// manager's list, an inactive object on the way without includeInactive) is left out, as the
// walk leaves it out.

namespace {
constexpr uint32_t kChild = 0x80000000u;

// The index of `o` in `holder`, from its hint; false when `holder` does not hold it.
bool PlaceIn(const ObjectList& holder, const Object& o, uint32_t& hint) {
  const size_t n = holder.size();
  if (n == 0) return false;
  if (hint < n && holder[hint].get() == &o) return true;
  const size_t start = hint < n ? hint : n - 1;
  for (size_t i = start + 1; i-- > 0;)
    if (holder[i].get() == &o) {
      hint = static_cast<uint32_t>(i);
      return true;
    }
  for (size_t i = start + 1; i < n; ++i)
    if (holder[i].get() == &o) {
      hint = static_cast<uint32_t>(i);
      return true;
    }
  return false;
}
}  // namespace

void World::ListComponent(Component& c) {
  if (c.typeId_ >= byType_.size()) byType_.resize(c.typeId_ + 1);
  auto& list = byType_[c.typeId_];
  if (list.empty()) ++typesVersion_;
  c.indexSlot_ = static_cast<int32_t>(list.size());
  list.push_back(&c);
}

void World::UnlistComponent(Component& c) {
  auto& list = byType_[c.typeId_];
  const auto slot = static_cast<size_t>(c.indexSlot_);
  list[slot] = list.back();
  list[slot]->indexSlot_ = static_cast<int32_t>(slot);
  list.pop_back();
  c.indexSlot_ = -1;
}

bool World::AppendOrderKey(const Component& c, bool includeInactive) const {
  const size_t begin = orderKeys_.size();
  const Object* o = c.object_;
  const auto& comps = o->components_;
  size_t ci = 0;
  while (ci < comps.size() && comps[ci].get() != &c) ++ci;
  if (ci == comps.size()) return false;
  orderKeys_.push_back(static_cast<uint32_t>(ci));
  for (;;) {
    if (!includeInactive && !o->activeInHierarchy_) return false;
    const Object* parent = o->parent_;
    if (parent) {
      if (!PlaceIn(parent->children_, *o, o->siblingHint_)) return false;
      orderKeys_.push_back(kChild | o->siblingHint_);
      o = parent;
      continue;
    }
    size_t si = 0;
    while (si < scenes_->SceneCount() && scenes_->GetSceneAt(si) != o->scene_) ++si;
    if (si == scenes_->SceneCount()) return false;
    if (!PlaceIn(o->scene_->roots_, *o, o->siblingHint_)) return false;
    orderKeys_.push_back(kChild | o->siblingHint_);
    orderKeys_.push_back(static_cast<uint32_t>(si));
    break;
  }
  std::reverse(orderKeys_.begin() + static_cast<std::ptrdiff_t>(begin), orderKeys_.end());
  return true;
}

const std::vector<Component*>& World::FindOrdered(TypeMatch match, bool includeInactive,
                                                  bool firstOnly) const {
  found_.clear();
  ordered_.clear();
  orderKeys_.clear();
  auto cache = std::find_if(matchCaches_.begin(), matchCaches_.end(),
                            [match](const MatchCache& m) { return m.match == match; });
  if (cache == matchCaches_.end()) {
    matchCaches_.push_back({match, 0, {}});
    cache = matchCaches_.end() - 1;
  }
  if (cache->version != typesVersion_) {
    cache->types.clear();
    for (size_t k = 1; k < byType_.size(); ++k)
      if (!byType_[k].empty() && match(byType_[k].front()))
        cache->types.push_back(static_cast<TypeId>(k));
    cache->version = typesVersion_;
  }
  for (const TypeId k : cache->types) {
    for (Component* c : byType_[k]) {
      const size_t begin = orderKeys_.size();
      if (!AppendOrderKey(*c, includeInactive)) {
        orderKeys_.resize(begin);
        continue;
      }
      ordered_.push_back(
          {c, static_cast<uint32_t>(begin), static_cast<uint32_t>(orderKeys_.size() - begin)});
    }
  }
  const uint32_t* keys = orderKeys_.data();
  auto before = [keys](const OrderedEntry& a, const OrderedEntry& b) {
    return std::lexicographical_compare(keys + a.keyBegin, keys + a.keyBegin + a.keyLength,
                                        keys + b.keyBegin, keys + b.keyBegin + b.keyLength);
  };
  if (firstOnly) {
    if (!ordered_.empty())
      found_.push_back(std::min_element(ordered_.begin(), ordered_.end(), before)->component);
    return found_;
  }
  std::sort(ordered_.begin(), ordered_.end(), before);
  for (const OrderedEntry& e : ordered_) found_.push_back(e.component);
  return found_;
}

// ---- destruction ----

void World::MarkDestroyed(Object& o) {
  o.destroyed_ = true;
  for (auto& c : o.components_) c->destroyed_ = true;
  for (auto& ch : o.children_) MarkDestroyed(*ch);
}

void World::Destroy(Object* object) {
  if (!object || object->destroyed_) return;
  ++Object::changeClock_;
  MarkDestroyed(*object);
  destroyObjects_.push_back(object->Id());
}

void World::Destroy(Component* component) {
  if (!component || component->destroyed_) return;
  component->destroyed_ = true;
  destroyComponents_.push_back(component->Id());
}

void World::CallDisableRecursive(Object& o) {
  for (auto& c : o.components_) {
    routines_.StopAllOf(*c, true);
    if (c->live_) {
      c->live_ = false;
      OnComponentDead(*c);
      c->OnDisable();
    }
  }
  for (auto& ch : o.children_) CallDisableRecursive(*ch);
}

void World::CallDestroyRecursive(Object& o) {
  for (auto& c : o.components_) {
    if (c->awoken_) c->OnDestroy();
    routines_.StopAllOf(*c, true);
    if (c->queuedForStart_)
      std::replace(pendingStart_.begin(), pendingStart_.end(), c.get(),
                   static_cast<Component*>(nullptr));
  }
  for (auto& ch : o.children_) CallDestroyRecursive(*ch);
}

void World::FinalizeDestroy(Object* object) {
  const HandleId id = object->Id();
  CallDisableRecursive(*object);
  CallDestroyRecursive(*object);
  // The callbacks may have re-parented or removed it already.
  Object* o = static_cast<Object*>(HandleTable::Get().Resolve(id, HandleKind::Object));
  if (!o) return;
  auto& holder = o->parent_ ? o->parent_->children_ : o->scene_->roots_;
  auto it = std::find_if(holder.begin(), holder.end(), [&](auto& p) { return p.get() == o; });
  if (it == holder.end()) return;
  std::unique_ptr<Object> doomed = std::move(*it);
  holder.erase(it);
  if (o->parent_) o->parent_->NoteTreeChange();
  doomed.reset();
}

void World::DestroyImmediate(Object* object) {
  if (!object) return;
  HandleTable::Scope use(id_);
  MarkDestroyed(*object);
  FinalizeDestroy(object);
}

void World::ProcessDestroyQueue() {
  // Destroying may queue more; keep going until the queues are empty. Each pass trades the
  // queues for spare lists kept from earlier passes (on this thread; a world ending inside a
  // callback takes its own), so a frame that removes things asks the heap for nothing once warm.
  thread_local std::vector<std::vector<HandleId>> spare;
  auto take = [] {
    std::vector<HandleId> list;
    if (!spare.empty()) {
      list.swap(spare.back());
      spare.pop_back();
    }
    list.clear();
    return list;
  };
  while (!destroyObjects_.empty() || !destroyComponents_.empty()) {
    std::vector<HandleId> objects = take();
    objects.swap(destroyObjects_);
    std::vector<HandleId> comps = take();
    comps.swap(destroyComponents_);
    struct Keep {
      std::vector<HandleId>& list;
      ~Keep() {
        if (list.capacity() == 0) return;
        try {
          spare.push_back(std::move(list));
        } catch (...) {  // no room to keep it: it goes back to the heap
        }
      }
    } keepObjects{objects}, keepComps{comps};

    for (HandleId id : comps) {
      auto* c = static_cast<Component*>(HandleTable::Get().Resolve(id, HandleKind::Component));
      if (!c) continue;
      routines_.StopAllOf(*c, true);
      if (c->live_) {
        c->live_ = false;
        OnComponentDead(*c);
        c->OnDisable();
      }
      if (c->awoken_) c->OnDestroy();
      if (c->queuedForStart_)
        std::replace(pendingStart_.begin(), pendingStart_.end(), c,
                     static_cast<Component*>(nullptr));
      auto* still = static_cast<Component*>(HandleTable::Get().Resolve(id, HandleKind::Component));
      if (!still) continue;
      Object* owner = still->object_;  // the erase below frees the component
      auto& v = owner->components_;
      v.erase(std::find_if(v.begin(), v.end(), [&](auto& p) { return p.get() == still; }));
      owner->NoteTreeChange();
    }
    for (HandleId id : objects) {
      auto* o = static_cast<Object*>(HandleTable::Get().Resolve(id, HandleKind::Object));
      if (o) FinalizeDestroy(o);
    }
  }
}

}  // namespace engine

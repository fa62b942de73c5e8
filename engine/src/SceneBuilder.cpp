#include "engine/SceneBuilder.h"

#include <algorithm>
#include <charconv>

#include "engine/AssetDatabase.h"
#include "engine/Object.h"
#include "engine/Scene.h"
#include "engine/TypeRegistry.h"
#include "engine/World.h"

#include "ObjectSpares.h"

namespace engine {

// Paths in a description resolve inside a scope: a scene file's paths start at the scene's
// roots; a template's (or a clone's) start at its own root, named by the root's name.
struct SceneBuilder::Scope {
  std::string_view file;  // the caller's, for the length of the build
  Scene* scene = nullptr;
  std::vector<Object*> roots;
  std::string_view rootName;
  Object* root = nullptr;
  bool rooted = false;
};

struct SceneBuilder::Pending {
  Component* component;
  const TypeInfo* type;
  const Json* desc;
  Scope* scope;
  size_t object;  // the object's path of names, for errors: a slot of the build's texts
};

namespace {

// Scratch room a build keeps for the next one on this thread: the texts that name objects in
// errors and the components waiting for their fields. Templates are built on every spawn, and a
// spawn asks the heap for nothing of this once the shapes have been seen. Both are stacks: a
// build inside a build (a template that places another) takes what lies above the outer one's
// and gives it back before the outer one goes on.
struct Scratch {
  std::vector<std::string> texts;  // [0, textsUsed) in use; beyond: room kept for reuse
  size_t textsUsed = 0;
  size_t Text() {
    if (textsUsed == texts.size()) texts.emplace_back();
    texts[textsUsed].clear();
    return textsUsed++;
  }
};
Scratch& TheScratch() {
  thread_local Scratch scratch;
  return scratch;
}

// Lends the text of a scratch slot to `text` (a context's file or object name) for the guard's
// lifetime, so that the context writes into room kept from the last build.
class BorrowedText {
 public:
  BorrowedText(std::string& text, size_t slot) : text_(text), slot_(slot) {
    text_.swap(TheScratch().texts[slot_]);
  }
  ~BorrowedText() { text_.swap(TheScratch().texts[slot_]); }
  BorrowedText(const BorrowedText&) = delete;
  BorrowedText& operator=(const BorrowedText&) = delete;

 private:
  std::string& text_;
  size_t slot_;
};

// Gives the texts and the pending entries taken after it back when the build ends, however.
template <class P>
class ScratchMark {
 public:
  explicit ScratchMark(std::vector<P>& pending)
      : pending_(pending), texts_(TheScratch().textsUsed), entries_(pending.size()) {}
  ~ScratchMark() {
    TheScratch().textsUsed = texts_;
    pending_.resize(entries_);
  }
  ScratchMark(const ScratchMark&) = delete;
  ScratchMark& operator=(const ScratchMark&) = delete;
  [[nodiscard]] size_t Entries() const { return entries_; }

 private:
  std::vector<P>& pending_;
  size_t texts_;
  size_t entries_;
};

constexpr int kMaxTemplateDepth = 16;

Object* ResolveIn(const Json& ref, std::string_view rootName, Object* root, bool rooted,
                  const std::vector<Object*>& roots, const Scene* scene) {
  if (ref.is_object()) {
    // A clone's reference inside the copy: child positions from its root (sibling names may
    // repeat).
    if (auto it = ref.find("$child"); it != ref.end()) {
      if (!rooted || !root || !it->is_array()) return nullptr;
      Object* o = root;
      for (const Json& step : *it) {
        if (!step.is_number_unsigned() || step.get<size_t>() >= o->ChildCount()) return nullptr;
        o = o->GetChild(step.get<size_t>());
      }
      return o;
    }
    // A clone's reference to something outside the copy.
    auto it = ref.find("$id");
    if (it == ref.end() || !it->is_array() || it->size() != 2 || !(*it)[0].is_number_unsigned() ||
        !(*it)[1].is_number_unsigned())
      return nullptr;
    HandleId id{(*it)[0].get<uint32_t>(), (*it)[1].get<uint32_t>()};
    // Only an object of this world: data naming a component or another world's object finds
    // nothing.
    return Ref<Object>::FromId(id).Get();
  }
  if (!ref.is_string()) return nullptr;
  const std::string_view path = ref.get_ref<const std::string&>();
  const size_t slash = path.find('/');
  const std::string_view first = path.substr(0, slash);
  Object* base = nullptr;
  if (rooted) {
    if (first == rootName) base = root;
  } else {
    for (Object* r : roots)
      if (r->Name() == first) {
        base = r;
        break;
      }
    if (!base && scene) base = scene->FindRoot(first);
  }
  if (!base || slash == std::string_view::npos) return base;
  return base->FindChild(path.substr(slash + 1));
}

// How an object is named in errors: its own name, a template copy's name, or, for an object the
// file leaves unnamed, its position among its siblings ("#1"). Written into `out`.
void Segment(const Json& desc, size_t index, const AssetDatabase& assets, std::string& out) {
  auto named = [](const Json& d) -> std::string_view {
    if (!d.is_object()) return {};
    auto n = d.find("name");
    if (n == d.end() || !n->is_string()) return {};
    const std::string& s = n->get_ref<const std::string&>();
    return s.find('/') == std::string::npos ? std::string_view(s) : std::string_view();
  };
  std::string_view name = named(desc);
  if (name.empty() && desc.is_object())
    if (auto t = desc.find("template"); t != desc.end() && t->is_string())
      if (const Template* templ = assets.FindTemplate(t->get_ref<const std::string&>()))
        name = named(templ->description);
  if (!name.empty()) {
    out.append(name);
    return;
  }
  char digits[24];
  const auto end = std::to_chars(digits, digits + sizeof digits, index).ptr;
  out.push_back('#');
  out.append(digits, static_cast<size_t>(end - digits));
}

// Names the object being read (a slot of the build's texts) for the lifetime of the guard; the
// place starts afresh inside it. The name it replaces waits in a slot of its own.
class Naming {
 public:
  Naming(ReadContext& c, size_t object)
      : c_(c), saved_(TheScratch().Text()), hidden_(c.place.Hide()) {
    std::vector<std::string>& texts = TheScratch().texts;
    texts[saved_].swap(c_.object);
    c_.object.assign(texts[object]);
  }
  ~Naming() {
    c_.object.swap(TheScratch().texts[saved_]);
    c_.place.Show(hidden_);
  }
  Naming(const Naming&) = delete;
  Naming& operator=(const Naming&) = delete;

 private:
  ReadContext& c_;
  size_t saved_;
  size_t hidden_;
};

void CheckKeys(const Json& desc, ReadContext& ctx) {
  static const char* const kKeys[] = {
      "name",  "tag",        "layer",    "active",   "position",          "rotation",
      "scale", "components", "children", "template", "activeInHierarchy", "worldPosition"};
  for (auto it = desc.begin(); it != desc.end(); ++it) {
    if (std::find_if(std::begin(kKeys), std::end(kKeys),
                     [&](const char* k) { return it.key() == k; }) == std::end(kKeys)) {
      ReadContext::At at(ctx, it.key());
      ctx.Fail("unknown member \"" + it.key() +
               "\" of an object (name, tag, layer, active, position, rotation, scale, "
               "components, children, template)");
    }
  }
}

}  // namespace

void SceneBuilder::ApplyObjectFields(Object& o, const Json& desc, ReadContext& ctx) {
  if (auto it = desc.find("name"); it != desc.end()) {
    ReadContext::At at(ctx, "name");
    const size_t slot = TheScratch().Text();
    Codec<std::string>::Read(*it, TheScratch().texts[slot], ctx);
    const std::string& n = TheScratch().texts[slot];
    if (n.find('/') != std::string::npos) ctx.Fail("an object name cannot contain '/'");
    spares::Assign(o.name_, n);
  }
  if (auto it = desc.find("tag"); it != desc.end()) {
    ReadContext::At at(ctx, "tag");
    std::string t;
    Codec<std::string>::Read(*it, t, ctx);
    o.SetTag(std::move(t));
  }
  if (auto it = desc.find("layer"); it != desc.end()) {
    ReadContext::At at(ctx, "layer");
    int layer = 0;
    Codec<int>::Read(*it, layer, ctx);
    if (layer < 0 || layer > 31) ctx.Fail("a layer is 0 to 31");
    o.SetLayer(layer);
  }
  if (auto it = desc.find("active"); it != desc.end()) {
    ReadContext::At at(ctx, "active");
    bool a = true;
    Codec<bool>::Read(*it, a, ctx);
    o.SetActive(a);
  }
  Transform& t = o.GetTransform();
  if (auto it = desc.find("position"); it != desc.end()) {
    ReadContext::At at(ctx, "position");
    Vec3 p;
    Codec<Vec3>::Read(*it, p, ctx);
    t.SetLocalPosition(p);
  }
  if (auto it = desc.find("rotation"); it != desc.end()) {
    ReadContext::At at(ctx, "rotation");
    Quat q;
    Codec<Quat>::Read(*it, q, ctx);
    t.SetLocalRotation(q);
  }
  if (auto it = desc.find("scale"); it != desc.end()) {
    ReadContext::At at(ctx, "scale");
    Vec3 s;
    Codec<Vec3>::Read(*it, s, ctx);
    t.SetLocalScale(s);
  }
}

Object* SceneBuilder::CreateNode(const Json& desc, Scope& scope, Scene& scene, Object* parent,
                                 size_t parentPath, size_t index, ReadContext& ctx,
                                 std::vector<Pending>& pending) {
  // Slots of the texts, not references: a build inside this one may move them.
  const size_t path = TheScratch().Text();
  {
    std::vector<std::string>& texts = TheScratch().texts;
    if (!texts[parentPath].empty()) {
      texts[path].append(texts[parentPath]);
      texts[path].push_back('/');
    }
    Segment(desc, index, world_.Assets(), texts[path]);
  }
  Naming naming(ctx, path);
  if (!desc.is_object()) ctx.Fail("expected an object description, got " + JsonTypeName(desc));
  CheckKeys(desc, ctx);
  Object* o = nullptr;

  if (auto tit = desc.find("template"); tit != desc.end()) {
    ReadContext::At at(ctx, "template");
    if (!tit->is_string()) ctx.Fail("expected a template name, got " + JsonTypeName(*tit));
    const Template* t = world_.Assets().FindTemplate(tit->get_ref<const std::string&>());
    if (!t) ctx.Fail("no template named \"" + tit->get<std::string>() + "\"");
    o = BuildTemplate(*t, scene, parent);  // throws with the template's own file and place
  } else {
    auto owned = std::make_unique<Object>(world_, "Object");
    o = owned.get();
    o->constructing_ = true;
    o->scene_ = &scene;
    o->parent_ = parent;
    if (parent) {
      parent->children_.push_back(std::move(owned));
      parent->NoteTreeChange();
    } else {
      scene.roots_.push_back(std::move(owned));
    }
  }
  if (!scope.rooted && parent == nullptr) scope.roots.push_back(o);
  ApplyObjectFields(*o, desc, ctx);

  if (auto cit = desc.find("components"); cit != desc.end()) {
    ReadContext::At at(ctx, "components");
    if (!cit->is_array()) ctx.Fail("expected an array of components, got " + JsonTypeName(*cit));
    o->components_.reserve(o->components_.size() + cit->size());
    for (size_t i = 0; i < cit->size(); ++i) {
      ReadContext::At ai(ctx, i);
      const Json& entry = (*cit)[i];
      if (!entry.is_object() || !entry.contains("type") || !entry["type"].is_string())
        ctx.Fail("a component needs a \"type\"");
      const std::string& typeName = entry["type"].get_ref<const std::string&>();
      const TypeInfo* type = world_.Registry().Find(typeName);
      if (!type || type->kind != TypeKind::Component) {
        ReadContext::At k(ctx, "type");
        ctx.Fail("unknown component type \"" + typeName + "\"");
      }
      // On a template copy, an entry of a type the template already has sets its fields.
      Component* c = nullptr;
      if (desc.contains("template"))
        for (const auto& existing : o->Components())
          if (world_.Registry().TypeOf(*existing) == type) c = existing.get();
      if (!c) {
        if (!type->addTo) ctx.Fail(typeName + " cannot be added from data");
        c = type->addTo(*o);
      }
      pending.push_back({c, type, &entry, &scope, path});
    }
  }

  if (auto chit = desc.find("children"); chit != desc.end()) {
    ReadContext::At at(ctx, "children");
    if (!chit->is_array()) ctx.Fail("expected an array of children, got " + JsonTypeName(*chit));
    o->children_.reserve(o->children_.size() + chit->size());
    for (size_t i = 0; i < chit->size(); ++i) {
      CreateNode((*chit)[i], scope, scene, o, path, i, ctx, pending);
    }
  }
  return o;
}

void SceneBuilder::ReadFields(std::vector<Pending>& pending, size_t from) {
  // Every object of the set exists by now, so references resolve in any order; only to objects
  // of this world. One context serves the whole set: its texts keep their room from one
  // component to the next.
  HandleTable::Scope use(world_.Id());
  const Scope* scope = nullptr;
  ReadContext c{world_.Registry(), &world_.Assets(), {}, {}, nullptr, {}, checkLimits_};
  const size_t mark = TheScratch().textsUsed;
  const BorrowedText file(c.file, TheScratch().Text());
  const BorrowedText object(c.object, TheScratch().Text());
  struct Release {
    size_t mark;
    ~Release() { TheScratch().textsUsed = mark; }
  } const release{mark};
  auto name = [&c](const Pending& p) {
    c.file.assign(p.scope->file);
    c.place.clear();
    c.place.push_back(p.type->name);
    c.object.assign(TheScratch().texts[p.object]);
  };
  // By index: reading may build further sets into `pending` (a field naming a template does
  // not, but nothing here relies on that).
  for (size_t i = from; i < pending.size(); ++i) {
    const Pending& p = pending[i];
    name(p);
    if (p.scope != scope) {
      scope = p.scope;
      c.resolve = [s = p.scope](const Json& ref) {
        return ResolveIn(ref, s->rootName, s->root, s->rooted, s->roots, s->scene);
      };
    }
    void* instance = p.type->fromComponent(p.component);
    world_.Registry().ReadFields(*p.type, instance, *p.desc, c, {"type", "enabled"});
    if (auto e = p.desc->find("enabled"); e != p.desc->end()) {
      ReadContext::At at(c, "enabled");
      bool en = true;
      Codec<bool>::Read(*e, en, c);
      p.component->enabled_ = en;
    }
  }
  if (!checkLimits_) return;
  // Rules that read other objects of the set, now that all of them have their fields.
  c.resolve = nullptr;
  c.checkLimits = true;
  for (size_t i = from; i < pending.size(); ++i) {
    const Pending& p = pending[i];
    name(p);
    world_.Registry().CheckLinked(*p.type, p.type->fromComponent(p.component), c);
  }
}

std::vector<Object*> SceneBuilder::Build(const Json& objects, const std::string& file,
                                         const std::string& pointer, Scene& scene, Object* parent) {
  Scope scope;
  scope.file = file;
  scope.scene = &scene;
  ReadContext ctx{world_.Registry(), &world_.Assets(), file, {}, {}};
  if (!pointer.empty()) ctx.place.push_back(pointer);
  std::vector<Pending> pending;
  const ScratchMark<Pending> mark(pending);
  std::vector<Object*> built;
  auto& holder = parent ? parent->children_ : scene.roots_;
  const size_t before = holder.size();
  try {
    if (!objects.is_array()) ctx.Fail("expected an array of objects, got " + JsonTypeName(objects));
    const size_t parentPath = TheScratch().Text();
    if (parent) TheScratch().texts[parentPath] = parent->Path();
    for (size_t i = 0; i < objects.size(); ++i)
      built.push_back(CreateNode(objects[i], scope, scene, parent, parentPath, i, ctx, pending));
    ReadFields(pending, 0);
  } catch (...) {
    // Nothing half-built stays behind.
    while (holder.size() > before) holder.pop_back();
    throw;
  }
  return built;
}

Object* SceneBuilder::BuildTemplate(const Template& t, Scene& scene, Object* parent) {
  // A template's own fields resolve inside the template; it is built in full, fields included.
  if (depth_ >= kMaxTemplateDepth)
    throw DataError(t.file + ": " + t.name +
                    ": templates nest too deep (does a template contain itself?)");
  struct Depth {
    int& d;
    explicit Depth(int& x) : d(x) { ++d; }
    ~Depth() { --d; }
  } depth(depth_);
  Scope scope;
  scope.file = t.file;
  scope.scene = &scene;
  scope.rooted = true;
  if (t.description.is_object()) {
    const auto n = t.description.find("name");
    if (n == t.description.end())
      scope.rootName = "Object";
    else if (n->is_string())
      scope.rootName = n->get_ref<const std::string&>();
    else
      (void)t.description.value("name", std::string("Object"));  // throws, as it always has
  }
  // Shared by every template build on this thread, nested ones included; see Scratch.
  thread_local std::vector<Pending> pending;
  const ScratchMark<Pending> mark(pending);
  // The file's text lives in a slot of the scratch texts while the build reads.
  ReadContext ctx{world_.Registry(), &world_.Assets(), {}, {}, {}};
  const BorrowedText file(ctx.file, TheScratch().Text());
  ctx.file.assign(t.file);
  Object* root = nullptr;
  auto& holder = parent ? parent->children_ : scene.roots_;
  const size_t before = holder.size();
  try {
    root = CreateNode(t.description, scope, scene, parent, TheScratch().Text(), 0, ctx, pending);
    scope.root = root;
    ReadFields(pending, mark.Entries());
  } catch (...) {
    while (holder.size() > before) holder.pop_back();
    throw;
  }
  return root;
}

Object* SceneBuilder::BuildClone(const Json& description, const std::string& rootName, Scene& scene,
                                 Object* parent) {
  // A live object's values are what play made of them, not data: the limits of the data files
  // do not apply to a copy.
  Template t{rootName, "<copy of " + rootName + ">", description};
  const bool check = checkLimits_;
  checkLimits_ = false;
  try {
    Object* o = BuildTemplate(t, scene, parent);
    checkLimits_ = check;
    return o;
  } catch (...) {
    checkLimits_ = check;
    throw;
  }
}

Json SceneBuilder::Write(const Object& o, WriteContext& ctx) {
  Json j = Json::object();
  j["name"] = o.Name();
  j["tag"] = o.Tag();
  j["layer"] = o.Layer();
  j["active"] = o.ActiveSelf();
  j["activeInHierarchy"] = o.ActiveInHierarchy();
  const Transform& t = o.GetTransform();
  WriteContext& w = ctx;
  j["position"] = Codec<Vec3>::Write(t.LocalPosition(), w);
  j["rotation"] = Codec<Quat>::Write(t.LocalRotation(), w);
  j["scale"] = Codec<Vec3>::Write(t.LocalScale(), w);
  if (ctx.mode == WriteContext::Mode::Dump)
    j["worldPosition"] = Codec<Vec3>::Write(t.Position(), w);
  Json comps = Json::array();
  for (const auto& c : o.Components()) {
    const TypeInfo* type = ctx.registry.TypeOf(*c);
    if (!type) continue;  // engine-internal, not part of the data
    Json cj = Json::object();
    cj["type"] = type->name;
    if (!c->Enabled()) cj["enabled"] = false;
    ctx.registry.WriteFields(*type, type->fromComponent(c.get()), cj, ctx);
    comps.push_back(std::move(cj));
  }
  j["components"] = std::move(comps);
  Json children = Json::array();
  for (const auto& child : o.Children()) children.push_back(Write(*child, ctx));
  j["children"] = std::move(children);
  return j;
}

}  // namespace engine

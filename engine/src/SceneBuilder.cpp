#include "engine/SceneBuilder.h"

#include <algorithm>
#include <deque>

#include "engine/AssetDatabase.h"
#include "engine/Object.h"
#include "engine/Scene.h"
#include "engine/TypeRegistry.h"
#include "engine/World.h"

namespace engine {

// Paths in a description resolve inside a scope: a scene file's paths start at the scene's
// roots; a template's (or a clone's) start at its own root, named by the root's name.
struct SceneBuilder::Scope {
  std::string file;
  Scene* scene = nullptr;
  std::vector<Object*> roots;
  std::string rootName;
  Object* root = nullptr;
  bool rooted = false;
};

struct SceneBuilder::Pending {
  Component* component;
  const TypeInfo* type;
  const Json* desc;
  Scope* scope;
  std::string object;  // the object's path of names, for errors
};

namespace {

constexpr int kMaxTemplateDepth = 16;

Object* ResolveIn(const Json& ref, const std::string& rootName, Object* root, bool rooted,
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
  const std::string path = ref.get<std::string>();
  const size_t slash = path.find('/');
  const std::string first = path.substr(0, slash);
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
  if (!base || slash == std::string::npos) return base;
  return base->FindChild(path.substr(slash + 1));
}

// How an object is named in errors: its own name, a template copy's name, or, for an object the
// file leaves unnamed, its position among its siblings ("#1").
std::string Segment(const Json& desc, size_t index, const AssetDatabase& assets) {
  auto named = [](const Json& d) -> std::string {
    if (!d.is_object()) return {};
    auto n = d.find("name");
    if (n == d.end() || !n->is_string()) return {};
    std::string s = n->get<std::string>();
    return s.find('/') == std::string::npos ? s : std::string();
  };
  std::string name = named(desc);
  if (name.empty() && desc.is_object())
    if (auto t = desc.find("template"); t != desc.end() && t->is_string())
      if (const Template* templ = assets.FindTemplate(t->get<std::string>()))
        name = named(templ->description);
  return name.empty() ? "#" + std::to_string(index) : name;
}

// Names the object being read for the lifetime of the guard.
class Naming {
 public:
  Naming(ReadContext& c, std::string object)
      : c_(c), object_(std::move(c.object)), place_(std::move(c.place)) {
    c_.object = std::move(object);
    c_.place.clear();
  }
  ~Naming() {
    c_.object = std::move(object_);
    c_.place = std::move(place_);
  }
  Naming(const Naming&) = delete;
  Naming& operator=(const Naming&) = delete;

 private:
  ReadContext& c_;
  std::string object_;
  std::vector<std::string> place_;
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
    std::string n;
    Codec<std::string>::Read(*it, n, ctx);
    if (n.find('/') != std::string::npos) ctx.Fail("an object name cannot contain '/'");
    o.SetName(std::move(n));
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
                                 const std::string& parentPath, size_t index, ReadContext& ctx,
                                 std::vector<Pending>& pending) {
  const std::string segment = Segment(desc, index, world_.Assets());
  const std::string path = parentPath.empty() ? segment : parentPath + "/" + segment;
  Naming naming(ctx, path);
  if (!desc.is_object()) ctx.Fail("expected an object description, got " + JsonTypeName(desc));
  CheckKeys(desc, ctx);
  Object* o = nullptr;

  if (auto tit = desc.find("template"); tit != desc.end()) {
    ReadContext::At at(ctx, "template");
    if (!tit->is_string()) ctx.Fail("expected a template name, got " + JsonTypeName(*tit));
    const Template* t = world_.Assets().FindTemplate(tit->get<std::string>());
    if (!t) ctx.Fail("no template named \"" + tit->get<std::string>() + "\"");
    o = BuildTemplate(*t, scene, parent);  // throws with the template's own file and place
  } else {
    auto owned = std::make_unique<Object>(world_, "Object");
    o = owned.get();
    o->constructing_ = true;
    o->scene_ = &scene;
    o->parent_ = parent;
    if (parent)
      parent->children_.push_back(std::move(owned));
    else
      scene.roots_.push_back(std::move(owned));
  }
  if (!scope.rooted && parent == nullptr) scope.roots.push_back(o);
  ApplyObjectFields(*o, desc, ctx);

  if (auto cit = desc.find("components"); cit != desc.end()) {
    ReadContext::At at(ctx, "components");
    if (!cit->is_array()) ctx.Fail("expected an array of components, got " + JsonTypeName(*cit));
    for (size_t i = 0; i < cit->size(); ++i) {
      ReadContext::At ai(ctx, i);
      const Json& entry = (*cit)[i];
      if (!entry.is_object() || !entry.contains("type") || !entry["type"].is_string())
        ctx.Fail("a component needs a \"type\"");
      const std::string typeName = entry["type"].get<std::string>();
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
    for (size_t i = 0; i < chit->size(); ++i) {
      CreateNode((*chit)[i], scope, scene, o, path, i, ctx, pending);
    }
  }
  return o;
}

void SceneBuilder::ReadFields(std::vector<Pending>& pending) {
  // Every object of the set exists by now, so references resolve in any order; only to objects
  // of this world.
  HandleTable::Scope use(world_.Id());
  for (Pending& p : pending) {
    ReadContext c{world_.Registry(),
                  &world_.Assets(),
                  p.scope->file,
                  {p.type->name},
                  [s = p.scope](const Json& ref) {
                    return ResolveIn(ref, s->rootName, s->root, s->rooted, s->roots, s->scene);
                  },
                  p.object,
                  checkLimits_};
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
  for (Pending& p : pending) {
    ReadContext c{world_.Registry(), &world_.Assets(), p.scope->file, {p.type->name},
                  nullptr,           p.object,         true};
    world_.Registry().CheckLinked(*p.type, p.type->fromComponent(p.component), c);
  }
}

std::vector<Object*> SceneBuilder::Build(const Json& objects, const std::string& file,
                                         const std::string& pointer, Scene& scene, Object* parent) {
  std::deque<Scope> scopes;
  Scope& scope = scopes.emplace_back();
  scope.file = file;
  scope.scene = &scene;
  ReadContext ctx{world_.Registry(), &world_.Assets(), file, {}, {}};
  if (!pointer.empty()) ctx.place.push_back(pointer);
  std::vector<Pending> pending;
  std::vector<Object*> built;
  auto& holder = parent ? parent->children_ : scene.roots_;
  const size_t before = holder.size();
  try {
    if (!objects.is_array()) ctx.Fail("expected an array of objects, got " + JsonTypeName(objects));
    const std::string parentPath = parent ? parent->Path() : std::string();
    for (size_t i = 0; i < objects.size(); ++i)
      built.push_back(CreateNode(objects[i], scope, scene, parent, parentPath, i, ctx, pending));
    ReadFields(pending);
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
  std::deque<Scope> scopes;
  Scope& scope = scopes.emplace_back();
  scope.file = t.file;
  scope.scene = &scene;
  scope.rooted = true;
  scope.rootName = t.description.is_object() ? t.description.value("name", std::string("Object"))
                                             : std::string();
  ReadContext ctx{world_.Registry(), &world_.Assets(), t.file, {}, {}};
  std::vector<Pending> pending;
  Object* root = nullptr;
  auto& holder = parent ? parent->children_ : scene.roots_;
  const size_t before = holder.size();
  try {
    root = CreateNode(t.description, scope, scene, parent, std::string(), 0, ctx, pending);
    scope.root = root;
    ReadFields(pending);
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

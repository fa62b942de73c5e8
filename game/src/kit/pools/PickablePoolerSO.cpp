#include "game/kit/pools/PickablePoolerSO.h"

#include <string>

#include <engine/AssetDatabase.h>
#include <engine/TypeRegistry.h>
#include <engine/World.h>

#include "game/kit/pickables/PickableData.h"

namespace Tillwork::Pools {

namespace {

constexpr int kMaxTemplateDepth = 16;  // templates built on templates; guards a cycle

// The asset name that a template description gives the Pickable's `_pickableData`: an entry
// of the description itself wins over the template it is built on, as when the copy is built.
const std::string* DataNameIn(const engine::Json& desc, const engine::AssetDatabase& assets,
                              int depth) {
  if (!desc.is_object() || depth > kMaxTemplateDepth) return nullptr;
  if (auto comps = desc.find("components"); comps != desc.end() && comps->is_array()) {
    for (const engine::Json& entry : *comps) {
      if (!entry.is_object()) continue;
      auto type = entry.find("type");
      auto data = entry.find("_pickableData");
      if (type != entry.end() && *type == "Pickable" && data != entry.end() && data->is_string())
        return data->get_ptr<const std::string*>();
    }
  }
  if (auto base = desc.find("template"); base != desc.end() && base->is_string())
    if (const engine::Template* t = assets.FindTemplate(base->get<std::string>()))
      return DataNameIn(t->description, assets, depth + 1);
  return nullptr;
}

// The value a template description gives the Pickable's `field`, looked up as DataNameIn does.
const engine::Json* PickableFieldIn(const engine::Json& desc, const engine::AssetDatabase& assets,
                                    const char* field, int depth) {
  if (!desc.is_object() || depth > kMaxTemplateDepth) return nullptr;
  if (auto comps = desc.find("components"); comps != desc.end() && comps->is_array()) {
    for (const engine::Json& entry : *comps) {
      if (!entry.is_object()) continue;
      auto type = entry.find("type");
      auto value = entry.find(field);
      if (type != entry.end() && *type == "Pickable" && value != entry.end()) return &*value;
    }
  }
  if (auto base = desc.find("template"); base != desc.end() && base->is_string())
    if (const engine::Template* t = assets.FindTemplate(base->get<std::string>()))
      return PickableFieldIn(t->description, assets, field, depth + 1);
  return nullptr;
}

}  // namespace

Pickables::Pickable* PickablePoolerSO::TakeFromPool() {
  if (Pickables::Pickable* idle = TakeIdle()) return idle;
  Pickables::Pickable* fresh = Clone();
  if (fresh) fresh->SetPool(this);
  return fresh;
}

Pickables::PickableData* PickablePoolerSO::PeekData() const {
  // Read from the template's description, so no item has to exist; kept once found.
  const engine::Template* t = _behaviour.Get();
  if (t == _peeked && _peekedData) return _peekedData;
  engine::World* world = GetWorld();
  if (!t || !world) return nullptr;
  const engine::AssetDatabase& assets = world->Assets();
  const std::string* name = DataNameIn(t->description, assets, 0);
  _peeked = t;
  _peekedData = name ? assets.Find<Pickables::PickableData>(*name) : nullptr;
  return _peekedData;
}

bool PickablePoolerSO::PeekKind(Pickables::PickableTypes& kind) const {
  const engine::Template* t = _behaviour.Get();
  engine::World* world = GetWorld();
  if (!t || !world) return false;
  const engine::Json* v = PickableFieldIn(t->description, world->Assets(), "PickableTypes", 0);
  if (!v) return false;
  // Written as the value's name or its integer, as every enumeration in data.
  const engine::TypeRegistry& registry = world->Registry();
  if (v->is_number_integer()) {
    kind = static_cast<Pickables::PickableTypes>(v->get<int>());
    return true;
  }
  if (!v->is_string()) return false;
  if (const engine::EnumInfo* e = registry.FindEnum(typeid(Pickables::PickableTypes)))
    for (const auto& [name, value] : e->values)
      if (name == v->get<std::string>()) {
        kind = static_cast<Pickables::PickableTypes>(value);
        return true;
      }
  return false;
}

}  // namespace Tillwork::Pools

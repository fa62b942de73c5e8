/*
 * Describes the registered types and enums as one JSON object whose "types" list is sorted by
 * name. DescribeType makes a default instance where it can, and DescribeField writes each field's
 * default from it beside the merged limits. Enums carry the same keys as other types, with empty
 * fields and operations, and add their value names.
 */
#include "engine/TypeReference.h"

#include <algorithm>
#include <charconv>
#include <cmath>
#include <limits>

#include "engine/TypeRegistry.h"

namespace engine {

namespace {

const char* KindName(TypeKind k) {
  switch (k) {
    case TypeKind::Component:
      return "component";
    case TypeKind::Asset:
      return "asset";
    case TypeKind::Struct:
      return "struct";
    case TypeKind::Object:
      return "object";
  }
  return "struct";
}

const char* ArgName(CallArg::Kind k) {
  switch (k) {
    case CallArg::Kind::None:
      return "none";
    case CallArg::Kind::Bool:
      return "bool";
    case CallArg::Kind::Int:
      return "int";
    case CallArg::Kind::Float:
      return "float";
    case CallArg::Kind::String:
      return "text";
    case CallArg::Kind::Object:
      return "object";
  }
  return "none";
}

// Fields are single-precision: 0.1f would print as 0.10000000149011612. A number that a float
// holds exactly is written in the shortest form that reads back as that float.
void TidyFloats(Json& v) {
  if (v.is_number_float()) {
    const double d = v.get<double>();
    if (!std::isfinite(d)) return;
    const float f = static_cast<float>(d);
    // A double that no float holds exactly stays as it is. The float 0.1f, widened to
    // 0.10000000149011612, passes this test and ends up as 0.1.
    if (static_cast<double>(f) != d) return;
    char buf[32];
    auto r = std::to_chars(buf, buf + sizeof buf, f);
    double shortest = d;
    std::from_chars(buf, r.ptr, shortest);
    v = shortest;
  } else if (v.is_array() || v.is_object()) {
    for (auto& e : v) TidyFloats(e);
  }
}

// 30.0 becomes 30 and 2.5 stays a double. Whole numbers from 1e15 up stay doubles too, which keeps
// the cast inside the range of long long.
Json Number(double d) {
  Json j = d;
  // Integers print as integers (a limit of 30, not 30.0).
  if (std::abs(d) < 1e15 && std::floor(d) == d) j = static_cast<long long>(d);
  return j;
}

// Folds the field's limits into one range, the narrowest that they allow together. With a null
// instance the default is written as null.
Json DescribeField(const TypeRegistry& registry, const FieldInfo& f, const void* instance,
                   WriteContext& ctx) {
  double low = -std::numeric_limits<double>::infinity();
  double high = std::numeric_limits<double>::infinity();
  bool exclusive = false, required = false;
  for (const FieldLimit& l : f.limits) {
    switch (l.kind) {
      case FieldLimit::Kind::AtLeast:
      case FieldLimit::Kind::GreaterThan:
        // The highest lower bound wins, and at equal values the exclusive one does: AtLeast 0 with
        // GreaterThan 0 gives min 0 and exclusiveMin true, in either order.
        if (l.low > low || (l.low == low && l.kind == FieldLimit::Kind::GreaterThan)) {
          low = l.low;
          exclusive = l.kind == FieldLimit::Kind::GreaterThan;
        }
        break;
      case FieldLimit::Kind::AtMost:
        high = std::min(high, l.high);
        break;
      case FieldLimit::Kind::Between:
        // Between includes its ends, so at an equal value an earlier GreaterThan stays in force.
        if (l.low > low) {
          low = l.low;
          exclusive = false;
        }
        high = std::min(high, l.high);
        break;
      case FieldLimit::Kind::NotEmpty:
      case FieldLimit::Kind::Required:
        required = true;
        break;
    }
  }
  Json j = Json::object();
  j["name"] = f.name;
  j["type"] = f.typeName ? f.typeName(registry) : std::string("value");
  j["unit"] = f.unit;
  // An infinite bound means that no limit was set on that side; JSON has no number for it, hence
  // null.
  j["min"] = std::isfinite(low) ? Number(low) : Json(nullptr);
  j["max"] = std::isfinite(high) ? Number(high) : Json(nullptr);
  j["exclusiveMin"] = exclusive;
  j["required"] = required;
  Json def = nullptr;
  if (instance) {
    def = f.write(instance, ctx);
    TidyFloats(def);
  }
  j["default"] = std::move(def);
  j["doc"] = f.doc;
  return j;
}

Json DescribeType(const TypeRegistry& registry, const TypeInfo& t) {
  Json j = Json::object();
  j["name"] = t.name;
  j["kind"] = KindName(t.kind);
  j["doc"] = t.doc;
  j["base"] = t.base ? Json(t.base->name) : Json(nullptr);
  // The type's own fields, read from a fresh instance. A base that cannot be made alone (an
  // abstract station base) is read from the first type built on it that can.
  std::shared_ptr<void> instance;
  // A bare pointer into instance, which must outlive the field loop below. It stays null when
  // neither this type nor a type built on it can be made.
  void* self = nullptr;
  if (t.makeDefault) {
    instance = t.makeDefault();
    self = instance.get();
  } else {
    for (const auto& d : registry.Types()) {
      if (!d->makeDefault || d.get() == &t) continue;
      // Climbs from d through its bases; up ends as null when t is not among them.
      const TypeInfo* up = d.get();
      while (up && up != &t) up = up->base;
      if (!up) continue;
      instance = d->makeDefault();
      self = instance.get();
      // Each toBase goes up one level only, so the pointer passes through every type between: with
      // d on b on t, first d's cast, then b's.
      for (const TypeInfo* s = d.get(); s != &t; s = s->base) self = s->toBase(self);
      break;
    }
  }
  WriteContext ctx{registry};
  Json fields = Json::array();
  for (const FieldInfo& f : t.fields) fields.push_back(DescribeField(registry, f, self, ctx));
  j["fields"] = std::move(fields);
  Json ops = Json::array();
  for (const OperationInfo& o : t.operations)
    ops.push_back({{"name", o.name}, {"arg", ArgName(o.arg)}, {"doc", o.doc}});
  j["operations"] = std::move(ops);
  return j;
}

}  // namespace

Json DescribeTypes(const TypeRegistry& registry) {
  std::vector<Json> types;
  for (const auto& t : registry.Types()) types.push_back(DescribeType(registry, *t));
  for (const EnumInfo* e : registry.Enums()) {
    Json values = Json::array();
    for (const auto& [name, value] : e->values) values.push_back(name);
    types.push_back({{"name", e->name},
                     {"kind", "enum"},
                     {"doc", e->doc},
                     {"base", nullptr},
                     {"fields", Json::array()},
                     {"operations", Json::array()},
                     {"values", std::move(values)}});
  }
  // By name, so that the page keeps its order whatever order the areas register in.
  std::stable_sort(types.begin(), types.end(), [](const Json& a, const Json& b) {
    return a["name"].get<std::string>() < b["name"].get<std::string>();
  });
  Json out = Json::object();
  out["types"] = Json(std::move(types));
  return out;
}

}  // namespace engine

/*
 * Keeps the table of types that data can name, and uses it to read, check and write their fields.
 * Add and SetBase build the table, and a base may be added before or after its subtypes.
 * ReadFields looks up each JSON key along the base chain, reads the value and then checks the
 * limits if the context asks for it. Every step from a type to its base also moves the instance
 * pointer with toBase, so that a field's functions get the object as the type that declares them.
 */
#include "engine/TypeRegistry.h"

#include <algorithm>
#include <charconv>
#include <cstdlib>
#if __has_include(<cxxabi.h>)
#include <cxxabi.h>
#endif

#include "engine/Assert.h"
#include "engine/Object.h"

namespace engine {

TypeRegistry::TypeRegistry() {
  // The object itself, so that calls bound in data can name its operations.
  TypeInfo& o = Add("Object", TypeKind::Object, typeid(Object));
  objectType_ = &o;
  // The cast from void* checks nothing, so the caller must pass a pointer to the Object itself.
  o.operations.push_back(
      {"SetActive", CallArg::Kind::Bool,
       [](void* instance, const CallArg& a) { static_cast<Object*>(instance)->SetActive(a.b); },
       "Switches the object (and with it its children) on or off."});
  o.doc = "A scene object itself; calls bound in data may switch it on or off.";
}

TypeInfo& TypeRegistry::Add(std::string name, TypeKind kind, std::type_index type) {
  ENGINE_ASSERT(!byName_.count(name) && !byType_.count(type), "a type is declared twice");
  // Held by pointer so that its address stays put while types_ grows: the maps, the base links and
  // the returned reference all point at it.
  auto info = std::make_unique<TypeInfo>();
  info->name = name;
  info->kind = kind;
  info->type = type;
  TypeInfo& ref = *info;
  types_.push_back(std::move(info));
  byName_[name] = &ref;
  byType_[type] = &ref;
  // Subtypes declared before this base find it now.
  for (const std::unique_ptr<TypeInfo>& t : types_)
    if (!t->base && t->baseType == type) t->base = &ref;
  return ref;
}

void TypeRegistry::SetBase(TypeInfo& type, std::type_index baseType,
                           std::function<void*(void*)> toBase) {
  type.baseType = baseType;
  type.toBase = std::move(toBase);
  // Null while the base is not added yet. The baseType stored above lets a later Add fill in the
  // link.
  type.base = Find(baseType);
}

namespace {
// The C++ name of a type, readable where the compiler can say it.
std::string CxxName(const std::type_index& type) {
#if __has_include(<cxxabi.h>)
  int status = 0;
  // The returned text is allocated with malloc and belongs to the caller, so it must go back
  // through free once copied.
  char* readable = abi::__cxa_demangle(type.name(), nullptr, nullptr, &status);
  if (status == 0 && readable) {
    std::string out(readable);
    std::free(readable);
    return out;
  }
  std::free(readable);
#endif
  return type.name();
}
}  // namespace

// A baseType of void counts as having no base. For any other, a null link means that the base has
// not been added so far, so ask once all types are declared.
std::vector<std::string> TypeRegistry::MissingBases() const {
  std::vector<std::string> missing;
  for (const std::unique_ptr<TypeInfo>& t : types_)
    if (!t->base && t->baseType != std::type_index(typeid(void)))
      missing.push_back(t->name + " (base " + CxxName(t->baseType) + ")");
  return missing;
}

const TypeInfo* TypeRegistry::Find(std::string_view name) const {
  // The key's text in room kept from the last look-up: templates name their types on every spawn.
  thread_local std::string key;
  key.assign(name);
  auto it = byName_.find(key);
  return it == byName_.end() ? nullptr : it->second;
}

const TypeInfo* TypeRegistry::Find(std::type_index type) const {
  auto it = byType_.find(type);
  return it == byType_.end() ? nullptr : it->second;
}

const EnumInfo* TypeRegistry::FindEnum(std::type_index type) const {
  auto it = enums_.find(type);
  return it == enums_.end() ? nullptr : &it->second;
}

std::vector<const EnumInfo*> TypeRegistry::Enums() const {
  std::vector<const EnumInfo*> out;
  out.reserve(enumOrder_.size());
  for (const std::type_index& t : enumOrder_) out.push_back(&enums_.at(t));
  return out;
}

// The match is exact, with no fallback to a registered base: the result is null when the
// component's own type is not in the table.
const TypeInfo* TypeRegistry::TypeOf(const engine::Component& c) const {
  return Find(std::type_index(typeid(c)));
}

// Searches this type first and then its bases, so a subtype's field hides a base field of the same
// name. On success instance is moved to the part that declares the field; on a miss it is left
// unchanged.
const FieldInfo* TypeInfo::FindField(std::string_view field, void*& instance) const {
  void* p = instance;
  for (const TypeInfo* t = this; t; t = t->base) {
    for (const FieldInfo& f : t->fields)
      if (f.name == field) {
        instance = p;
        return &f;
      }
    if (!t->base) break;
    p = t->toBase(p);
  }
  return nullptr;
}

namespace {
// Limits are written in code as plain numbers: the shortest form that reads back the same.
std::string ShowLimit(double v) {
  char buf[32];
  auto r = std::to_chars(buf, buf + sizeof buf, v);
  return std::string(buf, r.ptr);
}
}  // namespace

// Returns the message for the first broken limit in the order they are listed, or an empty string
// when all hold. A limit that the field has no count or number function for is passed over.
std::string FieldInfo::Check(const void* instance) const {
  for (const FieldLimit& l : limits) {
    if (l.kind == FieldLimit::Kind::NotEmpty || l.kind == FieldLimit::Kind::Required) {
      if (count && count(instance) == 0)
        return l.kind == FieldLimit::Kind::NotEmpty ? "must list at least one entry"
                                                    : "must be set";
      continue;
    }
    if (!number) continue;
    const double v = number(instance);
    // Values are compared with the narrowed limits, while messages print the limits as written. A
    // float field set to 0.1 holds 0.10000000149011612, which would count as above a plain 0.1.
    const double low = narrow(l.low), high = narrow(l.high);
    // Only a broken limit spells the value out.
    const auto got = [&] { return ", got " + show(v); };
    switch (l.kind) {
      case FieldLimit::Kind::AtLeast:
        // Written as a negated test so that NaN, which fails every comparison, breaks the limit
        // instead of passing; the other cases do the same.
        if (!(v >= low)) return "must be at least " + ShowLimit(l.low) + got();
        break;
      case FieldLimit::Kind::AtMost:
        if (!(v <= high)) return "must be at most " + ShowLimit(l.high) + got();
        break;
      case FieldLimit::Kind::Between:
        if (!(v >= low && v <= high))
          return "must be between " + ShowLimit(l.low) + " and " + ShowLimit(l.high) + got();
        break;
      case FieldLimit::Kind::GreaterThan:
        if (!(v > low)) return "must be greater than " + ShowLimit(l.low) + got();
        break;
      default:
        break;
    }
  }
  return {};
}

// The nearest declaration wins, as in FindField. The instance is not moved here: owner tells the
// caller which type the operation belongs to, and is left untouched on a miss.
const OperationInfo* TypeInfo::FindOperation(std::string_view op, const TypeInfo** owner) const {
  for (const TypeInfo* t = this; t; t = t->base)
    for (const OperationInfo& o : t->operations)
      if (o.name == op) {
        if (owner) *owner = t;
        return &o;
      }
  return nullptr;
}

// Members missing from the JSON leave their fields as the instance already had them. Limits are
// checked once after all members are read, over every field, so a required field that was left out
// is caught too.
void TypeRegistry::ReadFields(const TypeInfo& type, void* instance, const Json& members,
                              ReadContext& ctx,
                              std::initializer_list<std::string_view> skip) const {
  if (!members.is_object()) ctx.Fail("expected an object, got " + JsonTypeName(members));
  for (auto it = members.begin(); it != members.end(); ++it) {
    const std::string& key = it.key();
    if (std::find(skip.begin(), skip.end(), key) != skip.end()) continue;
    // Starts again from the whole object for each key, because FindField may move it to a base
    // part.
    void* target = instance;
    const FieldInfo* f = type.FindField(key, target);
    ReadContext::At at(ctx, key);
    // Fail must not return here, as the read below uses f.
    if (!f) ctx.Fail("unknown field \"" + key + "\" of " + type.name);
    f->read(target, it.value(), ctx);
  }
  if (ctx.checkLimits) CheckLimits(type, instance, ctx);
}

namespace {
// The type and each of its bases with the instance seen as that type, the root base first: the
// order in which fields are declared, checked and written. Kept on the stack: templates are read
// on every spawn.
struct BaseChain {
  static constexpr size_t kMax = 16;  // declared bases deep
  std::pair<const TypeInfo*, const void*> links[kMax];
  size_t size = 0;
  [[nodiscard]] const std::pair<const TypeInfo*, const void*>* begin() const { return links; }
  [[nodiscard]] const std::pair<const TypeInfo*, const void*>* end() const { return links + size; }
};

// Pointers can only be cast upwards, so the chain is gathered from the type to its root and then
// reversed: C on B on A is collected as C, B, A and returned as A, B, C.
BaseChain BaseFirst(const TypeInfo& type, const void* instance) {
  BaseChain chain;
  const void* p = instance;
  for (const TypeInfo* t = &type; t && chain.size < BaseChain::kMax; t = t->base) {
    chain.links[chain.size++] = {t, p};
    if (t->base) p = t->toBase(const_cast<void*>(p));
  }
  std::reverse(chain.links, chain.links + chain.size);
  return chain;
}
}  // namespace

// Within each type the field limits come before the type's own checks, so a check runs only after
// the limits of its type and of the bases above have been tested.
void TypeRegistry::CheckLimits(const TypeInfo& type, const void* instance, ReadContext& ctx) const {
  const auto chain = BaseFirst(type, instance);
  for (const auto& link : chain) {
    for (const FieldInfo& f : link.first->fields) {
      if (f.limits.empty()) continue;
      const std::string fault = f.Check(link.second);
      if (fault.empty()) continue;
      ReadContext::At at(ctx, f.name);
      ctx.Fail(fault);
    }
    for (const TypeCheck& c : link.first->checks) {
      const std::string fault = c.fault(link.second);
      if (fault.empty()) continue;
      ReadContext::At at(ctx, c.field);
      ctx.Fail(fault);
    }
  }
}

// Runs the linkedChecks, which ReadFields does not touch, so the caller has to ask for them
// separately.
void TypeRegistry::CheckLinked(const TypeInfo& type, const void* instance, ReadContext& ctx) const {
  const auto chain = BaseFirst(type, instance);
  for (const auto& link : chain)
    for (const TypeCheck& c : link.first->linkedChecks) {
      const std::string fault = c.fault(link.second);
      if (fault.empty()) continue;
      ReadContext::At at(ctx, c.field);
      ctx.Fail(fault);
    }
}

// When a subtype and its base share a field name, the subtype's value is written later and
// replaces the base's, which agrees with the field that FindField picks on reading.
void TypeRegistry::WriteFields(const TypeInfo& type, const void* instance, Json& out,
                               WriteContext& ctx) const {
  // Base fields first, in declaration order.
  const auto chain = BaseFirst(type, instance);
  for (const auto& link : chain)
    for (const FieldInfo& f : link.first->fields) out[f.name] = f.write(link.second, ctx);
}

}  // namespace engine

/*
 * Converts between JSON and typed field values: numbers, enumerations, records, references and the
 * calls that events make. The readers check a value's kind before using it and report problems
 * through ctx.Fail, which throws, so the lines after a check can rely on it. Names and types are
 * looked up in the registry, which must be filled before. Calls read here are later run by
 * PersistentCall::Invoke, and the writers produce the same members that the readers look for.
 */
#include "engine/FieldCodec.h"

#include "engine/AssetDatabase.h"
#include "engine/Object.h"
#include "engine/TypeRegistry.h"

namespace engine::codec {

float ReadNumber(ReadContext& ctx, const Json& v) {
  // Whole numbers pass as well: 3 reads as 3.0.
  if (!v.is_number()) ctx.Fail("expected a number, got " + JsonTypeName(v));
  const double d = v.get<double>();
  if (!std::isfinite(d)) ctx.Fail("expected a finite number");
  return static_cast<float>(d);
}

// The caller supplies fits to test for the field's asset type. The result is the base pointer, and
// a missing or unsuitable asset ends in an error, not in null.
DataAsset* FindAsset(ReadContext& ctx, const std::string& name, const char* wanted,
                     bool (*fits)(DataAsset*)) {
  if (!ctx.assets) ctx.Fail("asset references are not allowed here");
  DataAsset* a = ctx.assets->Find(name);
  if (!a) ctx.Fail("no asset named \"" + name + "\"");
  if (!fits(a)) {
    // Needed for the message alone. The loop does not stop at a match, so the last registered type
    // that accepts the asset gives the name.
    const TypeInfo* t = nullptr;
    for (const auto& type : ctx.registry.Types())
      if (type->kind == TypeKind::Asset && type->fromAsset && type->fromAsset(a)) t = type.get();
    ctx.Fail("asset \"" + name + "\" is a " + (t ? t->name : "different type") +
             ", not the kind this field takes");
  }
  (void)wanted;
  return a;
}

const Template* FindTemplate(ReadContext& ctx, const std::string& name) {
  if (!ctx.assets) ctx.Fail("template references are not allowed here");
  const Template* t = ctx.assets->FindTemplate(name);
  if (!t) ctx.Fail("no template named \"" + name + "\"");
  return t;
}

Object* ResolveObject(ReadContext& ctx, const Json& v) {
  // A reference is a path, or an object such as {"$child": [0, 2]} as WriteContext::ObjectRef
  // writes for copies. JSON null is refused here, so a field that may be empty has to deal with it
  // before calling.
  if (!v.is_string() && !v.is_object()) ctx.Fail("expected an object path, got " + JsonTypeName(v));
  if (!ctx.resolve) ctx.Fail("object references are not allowed here");
  Object* o = ctx.resolve(v);
  if (!o) ctx.Fail("no object at \"" + (v.is_string() ? v.get<std::string>() : v.dump()) + "\"");
  return o;
}

Component* ResolveComponent(ReadContext& ctx, const Json& v, const std::type_info& type,
                            bool (*fits)(Component*)) {
  Object* o = ResolveObject(ctx, v);
  // The first component that fits wins, in the object's own order.
  for (const auto& c : o->Components())
    if (fits(c.get())) return c.get();
  const TypeInfo* t = ctx.registry.Find(std::type_index(type));
  ctx.Fail("object \"" + o->Path() + "\" has no " + (t ? t->name : std::string("such")) +
           " component");
}

// Names just the object; the field's type picks the component again in ResolveComponent. The
// pointer must not be null.
Json ComponentRef(WriteContext& ctx, const Component* c) { return ctx.ObjectRef(&c->GetObject()); }

long long ReadEnum(ReadContext& ctx, const Json& v, std::type_index type) {
  const EnumInfo* e = ctx.registry.FindEnum(type);
  // A missing registration is a mistake in the program, not in the data, hence "internal".
  if (!e) ctx.Fail("internal: enumeration not registered");
  if (v.is_number_integer()) {
    const long long x = v.get<long long>();
    // A number must equal a listed value, so data cannot bring in a value the enumeration lacks.
    for (const auto& [n, value] : e->values)
      if (value == x) return x;
    ctx.Fail("integer " + std::to_string(x) + " is no value of " + e->name);
  }
  if (!v.is_string()) ctx.Fail("expected a value of " + e->name + ", got " + JsonTypeName(v));
  const std::string& s = v.get_ref<const std::string&>();
  for (const auto& [n, value] : e->values)
    if (n == s) return value;
  // Lists the accepted names, as in "A, B, C", to help whoever edits the data.
  std::string names;
  for (const auto& [n, value] : e->values) names += (names.empty() ? "" : ", ") + n;
  ctx.Fail("\"" + s + "\" is no value of " + e->name + " (" + names + ")");
}

Json WriteEnum(const TypeRegistry& reg, long long value, std::type_index type) {
  // If two names share a value, the first one listed is written. A value without a name, or of an
  // unregistered enumeration, is written as a number.
  if (const EnumInfo* e = reg.FindEnum(type))
    for (const auto& [n, v] : e->values)
      if (v == value) return n;
  return value;
}

void ReadStruct(ReadContext& ctx, const Json& v, void* instance, std::type_index type) {
  const TypeInfo* t = ctx.registry.Find(type);
  if (!t || t->kind != TypeKind::Struct) ctx.Fail("internal: record type not registered");
  ctx.registry.ReadFields(*t, instance, v, ctx);
}

Json WriteStruct(WriteContext& ctx, const void* instance, std::type_index type) {
  const TypeInfo* t = ctx.registry.Find(type);
  Json out = Json::object();
  // An unregistered type gives an empty object here, where ReadStruct reports an error.
  if (t) ctx.registry.WriteFields(*t, instance, out, ctx);
  return out;
}

void ReadCalls(ReadContext& ctx, const Json& v, std::vector<PersistentCall>& calls) {
  if (!v.is_array()) ctx.Fail("expected an array of calls, got " + JsonTypeName(v));
  // Cleared after the kind check, so a value that is no array leaves the old calls in place. An
  // error further on leaves the calls read up to then.
  calls.clear();
  for (size_t i = 0; i < v.size(); ++i) {
    ReadContext::At at(ctx, i);
    const Json& c = v[i];
    if (!c.is_object()) ctx.Fail("expected a call object, got " + JsonTypeName(c));
    // Unknown members are errors, so that a misspelt "agr" is reported and not silently ignored.
    for (auto it = c.begin(); it != c.end(); ++it)
      if (it.key() != "target" && it.key() != "type" && it.key() != "call" && it.key() != "arg" &&
          it.key() != "instanceOf" && it.key() != "afterListeners") {
        ReadContext::At k(ctx, it.key());
        ctx.Fail("unknown member \"" + it.key() +
                 "\" of a call (target, type, instanceOf, call, arg, afterListeners)");
      }
    PersistentCall call;
    if (c.contains("afterListeners")) {
      ReadContext::At k(ctx, "afterListeners");
      if (!c["afterListeners"].is_boolean())
        ctx.Fail("expected true or false, got " + JsonTypeName(c["afterListeners"]));
      call.afterListeners = c["afterListeners"].get<bool>();
    }
    if (c.contains("instanceOf")) {
      // No target: the live instance of the type, in whichever scene holds it when the call runs.
      ReadContext::At k(ctx, "instanceOf");
      if (c.contains("target") || c.contains("type"))
        ctx.Fail("a call names either a target (and its type) or instanceOf, not both");
      if (!c["instanceOf"].is_string())
        ctx.Fail("expected a component type name, got " + JsonTypeName(c["instanceOf"]));
      const std::string typeName = c["instanceOf"].get<std::string>();
      // Just the type is checked here. Whether exactly one live instance exists is decided at each
      // Invoke.
      call.type = ctx.registry.Find(typeName);
      if (!call.type || call.type->kind != TypeKind::Component)
        ctx.Fail("unknown component type \"" + typeName + "\"");
      call.byType = true;
    } else {
      {
        // The inner block ends the "target" place before "type" begins; otherwise errors about the
        // type would be reported beneath the target.
        ReadContext::At k(ctx, "target");
        if (!c.contains("target")) ctx.Fail("a call needs a target object");
        call.target = ResolveObject(ctx, c["target"]);
      }
      ReadContext::At k(ctx, "type");
      // Checked before value() below, which would throw the JSON library's own error for a wrong
      // kind, without our place.
      if (c.contains("type") && !c["type"].is_string())
        ctx.Fail("expected a component type name, got " + JsonTypeName(c["type"]));
      // Without a type the call goes to the object itself and not to one of its components.
      const std::string typeName = c.value("type", std::string("Object"));
      call.type = ctx.registry.Find(typeName);
      if (!call.type ||
          (call.type->kind != TypeKind::Component && call.type->kind != TypeKind::Object))
        ctx.Fail("unknown component type \"" + typeName + "\"");
      // Invoke silently does nothing when the target lacks the component, so the mismatch is
      // reported while loading.
      if (call.type->kind == TypeKind::Component) {
        bool found = false;
        for (const auto& comp : call.target->Components())
          if (call.type->fromComponent(comp.get())) found = true;
        if (!found)
          ctx.Fail("object \"" + call.target->Path() + "\" has no " + typeName + " component");
      }
    }
    std::string op;
    {
      ReadContext::At k(ctx, "call");
      if (!c.contains("call") || !c["call"].is_string()) ctx.Fail("a call needs an operation name");
      op = c["call"].get<std::string>();
      call.operation = call.type->FindOperation(op);
      if (!call.operation)
        ctx.Fail(call.type->name + " has no operation \"" + op + "\" for data to call");
    }
    // A missing argument becomes JSON null. Operations without an argument accept that, and the
    // other kinds refuse it with their own message.
    const Json arg = c.contains("arg") ? c["arg"] : Json();
    ReadContext::At a(ctx, "arg");
    // The operation decides the kind, not the data; WriteCalls later uses it to choose which
    // member to write.
    call.arg.kind = call.operation->arg;
    switch (call.operation->arg) {
      case CallArg::Kind::None:
        if (!arg.is_null()) ctx.Fail(op + " takes no argument");
        break;
      case CallArg::Kind::Bool:
        if (!arg.is_boolean()) ctx.Fail(op + " takes true or false");
        call.arg.b = arg.get<bool>();
        break;
      case CallArg::Kind::Int:
        // A number written as 2.0 is refused, since the parser stores it as floating point.
        if (!arg.is_number_integer()) ctx.Fail(op + " takes an integer");
        call.arg.i = arg.get<int>();
        break;
      case CallArg::Kind::Float:
        call.arg.f = ReadNumber(ctx, arg);
        break;
      case CallArg::Kind::String:
        if (!arg.is_string()) ctx.Fail(op + " takes a text");
        call.arg.s = arg.get<std::string>();
        break;
      case CallArg::Kind::Object:
        call.arg.object = ResolveObject(ctx, arg);
        break;
    }
    // Added once the whole call has passed its checks, so the list holds no half-read call.
    calls.push_back(std::move(call));
  }
}

// The counterpart of ReadCalls: byType selects between instanceOf and the target with its type, so
// the two forms are never mixed.
Json WriteCalls(WriteContext& ctx, const std::vector<PersistentCall>& calls) {
  Json a = Json::array();
  for (const PersistentCall& c : calls) {
    Json j;
    if (c.byType) {
      j["instanceOf"] = c.type ? c.type->name : "";
    } else {
      // A target that no longer exists is written as null.
      j["target"] = ctx.ObjectRef(c.target.Get());
      j["type"] = c.type ? c.type->name : "Object";
    }
    j["call"] = c.operation ? c.operation->name : "";
    // Left out when false, which keeps the usual call short.
    if (c.afterListeners) j["afterListeners"] = true;
    switch (c.arg.kind) {
      case CallArg::Kind::None:
        break;
      case CallArg::Kind::Bool:
        j["arg"] = c.arg.b;
        break;
      case CallArg::Kind::Int:
        j["arg"] = c.arg.i;
        break;
      case CallArg::Kind::Float:
        j["arg"] = c.arg.f;
        break;
      case CallArg::Kind::String:
        j["arg"] = c.arg.s;
        break;
      case CallArg::Kind::Object:
        // Goes through ObjectRef like the target, so in a copy an argument inside the copied tree
        // is written relative to its root.
        j["arg"] = ctx.ObjectRef(c.arg.object.Get());
        break;
    }
    a.push_back(std::move(j));
  }
  return a;
}

}  // namespace engine::codec

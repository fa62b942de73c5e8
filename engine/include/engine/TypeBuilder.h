#pragma once
// Declares a registered type's fields and operations; included by TypeRegistry.h.
#include <charconv>
#include <functional>
#include <memory>
#include <string>
#include <type_traits>
#include <utility>
#include <vector>

#include "engine/Assert.h"
#include "engine/Object.h"

namespace engine {

namespace detail {
template <class A>
struct ArgOf;
template <>
struct ArgOf<bool> {
  static constexpr CallArg::Kind kind = CallArg::Kind::Bool;
  static bool Get(const CallArg& a) { return a.b; }
};
template <>
struct ArgOf<int> {
  static constexpr CallArg::Kind kind = CallArg::Kind::Int;
  static int Get(const CallArg& a) { return a.i; }
};
template <>
struct ArgOf<float> {
  static constexpr CallArg::Kind kind = CallArg::Kind::Float;
  static float Get(const CallArg& a) { return a.f; }
};
template <>
struct ArgOf<std::string> {
  static constexpr CallArg::Kind kind = CallArg::Kind::String;
  static const std::string& Get(const CallArg& a) { return a.s; }
};
template <>
struct ArgOf<Object*> {
  static constexpr CallArg::Kind kind = CallArg::Kind::Object;
  static Object* Get(const CallArg& a) { return a.object.Get(); }
};

template <class M>
struct IsList : std::false_type {};
template <class E, class A>
struct IsList<std::vector<E, A>> : std::true_type {};

// A field's kind as the field reference names it: "int", "list of ShelfSlot", "reference to
// Image", "asset PickablePoolerSO".
template <class M, class = void>
struct FieldTypeName {
  static std::string Get(const TypeRegistry& r) {
    if constexpr (std::is_enum_v<M>) {
      const EnumInfo* e = r.FindEnum(typeid(M));
      return e ? e->name : "enumeration";
    } else {
      const TypeInfo* t = r.Find(std::type_index(typeid(M)));
      return t ? t->name : "record";
    }
  }
};
template <>
struct FieldTypeName<bool> {
  static std::string Get(const TypeRegistry&) { return "bool"; }
};
template <class M>
struct FieldTypeName<M, std::enable_if_t<std::is_integral_v<M> && !std::is_same_v<M, bool>>> {
  static std::string Get(const TypeRegistry&) { return "int"; }
};
template <class M>
struct FieldTypeName<M, std::enable_if_t<std::is_floating_point_v<M>>> {
  static std::string Get(const TypeRegistry&) { return "float"; }
};
template <>
struct FieldTypeName<std::string> {
  static std::string Get(const TypeRegistry&) { return "text"; }
};
template <>
struct FieldTypeName<Vec2> {
  static std::string Get(const TypeRegistry&) { return "vector2"; }
};
template <>
struct FieldTypeName<Vec3> {
  static std::string Get(const TypeRegistry&) { return "vector3"; }
};
template <>
struct FieldTypeName<Vec4> {
  static std::string Get(const TypeRegistry&) { return "vector4"; }
};
template <>
struct FieldTypeName<Quat> {
  static std::string Get(const TypeRegistry&) { return "rotation"; }
};
template <>
struct FieldTypeName<TemplateRef> {
  static std::string Get(const TypeRegistry&) { return "template"; }
};
template <class E, class A>
struct FieldTypeName<std::vector<E, A>> {
  static std::string Get(const TypeRegistry& r) { return "list of " + FieldTypeName<E>::Get(r); }
};
template <class C>
struct FieldTypeName<Ref<C>> {
  static std::string Get(const TypeRegistry& r) {
    if constexpr (std::is_same_v<C, Object>) {
      return "reference to object";
    } else {
      const TypeInfo* t = r.Find(std::type_index(typeid(C)));
      return "reference to " + (t ? t->name : std::string("component"));
    }
  }
};
template <class C>
struct FieldTypeName<C*, std::enable_if_t<std::is_base_of_v<DataAsset, C>>> {
  static std::string Get(const TypeRegistry& r) {
    const TypeInfo* t = r.Find(std::type_index(typeid(C)));
    return "asset " + (t ? t->name : std::string("of any type"));
  }
};
template <class... A>
struct FieldTypeName<Event<A...>> {
  static std::string Get(const TypeRegistry&) { return "event"; }
};

template <class M>
std::string ShowNumber(M v) {
  if constexpr (std::is_floating_point_v<M>) {
    char buf[48];
    auto r = std::to_chars(buf, buf + sizeof buf, v);  // the shortest form that reads back
    return std::string(buf, r.ptr);
  } else {
    return std::to_string(v);
  }
}
}  // namespace detail

template <class T>
class TypeBuilder {
 public:
  // Both are borrowed: the registry owns `info` and outlives the builder.
  TypeBuilder(TypeRegistry& registry, TypeInfo& info) : registry_(registry), info_(info) {}

  // A field under its data-file name. The member may belong to a base class of T.
  template <class M, class C>
  TypeBuilder& Field(std::string name, M C::*member) {
    static_assert(std::is_base_of_v<C, T>);
    // A component entry's "type" and "enabled" belong to the entry itself.
    ENGINE_ASSERT(info_.kind != TypeKind::Component || (name != "type" && name != "enabled"),
                  "a component field cannot be named \"type\" or \"enabled\"");
    info_.fields.push_back(FieldInfo{std::move(name),
                                     [member](void* instance, const Json& v, ReadContext& ctx) {
                                       Codec<M>::Read(v, static_cast<T*>(instance)->*member, ctx);
                                     },
                                     [member](const void* instance, WriteContext& ctx) -> Json {
                                       return Codec<M>::Write(
                                           static_cast<const T*>(instance)->*member, ctx);
                                     }});
    FieldInfo& f = info_.fields.back();
    f.typeName = [](const TypeRegistry& r) { return detail::FieldTypeName<M>::Get(r); };
    last_ = Last::Field;
    if constexpr (std::is_arithmetic_v<M> && !std::is_same_v<M, bool>) {
      f.number = [member](const void* instance) {
        return static_cast<double>(static_cast<const T*>(instance)->*member);
      };
      f.narrow = [](double limit) { return static_cast<double>(static_cast<M>(limit)); };
      f.show = [](double v) { return detail::ShowNumber(static_cast<M>(v)); };
    } else if constexpr (detail::IsList<M>::value) {
      f.count = [member](const void* instance) {
        return (static_cast<const T*>(instance)->*member).size();
      };
      f.list = true;
    } else if constexpr (std::is_pointer_v<M> ||
                         (std::is_class_v<M> && std::is_constructible_v<bool, const M&>)) {
      f.count = [member](const void* instance) -> size_t {
        return static_cast<bool>(static_cast<const T*>(instance)->*member) ? 1 : 0;
      };
    }
    return *this;
  }

  // A field read and written through the type's own getter and setter, so that a value data
  // gives at any time (a scene, a copy, a reload) takes effect as a call from code would:
  //   .Property("isTrigger", &Collider::IsTrigger, &Collider::SetTrigger)
  // `get` and `set` are member functions of T or one of its bases, or callables taking
  // (const T&) and (T&, value). The value is read into a copy of the current one, so a record
  // read in part keeps the rest, and the setter is called once the whole value is read.
  template <class G, class S>
  TypeBuilder& Property(std::string name, G get, S set) {
    using M = std::remove_cvref_t<std::invoke_result_t<G, const T&>>;
    static_assert(std::is_invocable_v<S, T&, const M&>, "the setter takes the getter's value");
    ENGINE_ASSERT(info_.kind != TypeKind::Component || (name != "type" && name != "enabled"),
                  "a component field cannot be named \"type\" or \"enabled\"");
    info_.fields.push_back(FieldInfo{std::move(name),
                                     [get, set](void* instance, const Json& v, ReadContext& ctx) {
                                       T& self = *static_cast<T*>(instance);
                                       M value = std::invoke(get, std::as_const(self));
                                       Codec<M>::Read(v, value, ctx);
                                       std::invoke(set, self, std::as_const(value));
                                     },
                                     [get](const void* instance, WriteContext& ctx) -> Json {
                                       return Codec<M>::Write(
                                           std::invoke(get, *static_cast<const T*>(instance)), ctx);
                                     }});
    FieldInfo& f = info_.fields.back();
    f.typeName = [](const TypeRegistry& r) { return detail::FieldTypeName<M>::Get(r); };
    last_ = Last::Field;
    if constexpr (std::is_arithmetic_v<M> && !std::is_same_v<M, bool>) {
      f.number = [get](const void* instance) {
        return static_cast<double>(std::invoke(get, *static_cast<const T*>(instance)));
      };
      f.narrow = [](double limit) { return static_cast<double>(static_cast<M>(limit)); };
      f.show = [](double v) { return detail::ShowNumber(static_cast<M>(v)); };
    } else if constexpr (detail::IsList<M>::value) {
      f.count = [get](const void* instance) {
        return std::invoke(get, *static_cast<const T*>(instance)).size();
      };
      f.list = true;
    } else if constexpr (std::is_pointer_v<M> ||
                         (std::is_class_v<M> && std::is_constructible_v<bool, const M&>)) {
      f.count = [get](const void* instance) -> size_t {
        return static_cast<bool>(std::invoke(get, *static_cast<const T*>(instance))) ? 1 : 0;
      };
    }
    return *this;
  }

  // Limits on the field declared last, checked whenever data builds the type: a value outside
  // them is a data error naming the field. Numbers: Min, Max, Range (both ends included),
  // GreaterThan; lists: NotEmpty; references to objects, components, assets or templates:
  // Required.
  TypeBuilder& Min(double low) { return Limit({FieldLimit::Kind::AtLeast, low, 0}, true); }
  TypeBuilder& Max(double high) { return Limit({FieldLimit::Kind::AtMost, 0, high}, true); }
  TypeBuilder& Range(double low, double high) {
    ENGINE_ASSERT(low <= high, "a range runs from its low end to its high end");
    return Limit({FieldLimit::Kind::Between, low, high}, true);
  }
  TypeBuilder& GreaterThan(double low) {
    return Limit({FieldLimit::Kind::GreaterThan, low, 0}, true);
  }
  // A rule across fields, checked like the limits, after them: `fault(const T&)` returns what is
  // wrong (reported at `field`), or an empty text when the values fit together.
  template <class F>
  TypeBuilder& Check(std::string field, F fault) {
    info_.checks.push_back({std::move(field), [fault](const void* instance) -> std::string {
                              return fault(*static_cast<const T*>(instance));
                            }});
    return *this;
  }
  // A rule that reads other objects through the instance's references (an animator's controller):
  // checked like Check, but only once every object built together with the instance has its
  // fields, whatever their order in the file (for an asset: once every asset has its fields).
  // Objects built from code are not checked.
  template <class F>
  TypeBuilder& CheckLinked(std::string field, F fault) {
    info_.linkedChecks.push_back({std::move(field), [fault](const void* instance) -> std::string {
                                    return fault(*static_cast<const T*>(instance));
                                  }});
    return *this;
  }
  TypeBuilder& NotEmpty() {
    ENGINE_ASSERT(!info_.fields.empty() && info_.fields.back().list, "NotEmpty bounds a list");
    return Limit({FieldLimit::Kind::NotEmpty, 0, 0}, false);
  }
  TypeBuilder& Required() {
    ENGINE_ASSERT(!info_.fields.empty() && !info_.fields.back().list,
                  "Required bounds a reference; a list takes NotEmpty");
    return Limit({FieldLimit::Kind::Required, 0, 0}, false);
  }

  // For the reference of every field: `Doc` gives one line on what the thing declared last does
  // for a designer — the last field or operation, or the type itself when neither has been
  // declared yet; `Unit` the unit of the field declared last ("s", "units", "units/s", "1/s",
  // "px", "degrees"...).
  //   r.Component<Arrow>("Arrow").Doc("Points the player to the next zone.")
  //       .Field("rotationSpeed", &Arrow::rotationSpeed).Unit("degrees/s").Doc("How fast it
  //       turns.");
  TypeBuilder& Doc(std::string line) {
    switch (last_) {
      case Last::Type:
        info_.doc = std::move(line);
        break;
      case Last::Field:
        info_.fields.back().doc = std::move(line);
        break;
      case Last::Operation:
        info_.operations.back().doc = std::move(line);
        break;
    }
    return *this;
  }
  TypeBuilder& Unit(std::string unit) {
    ENGINE_ASSERT(last_ == Last::Field, "a unit follows the field it measures");
    info_.fields.back().unit = std::move(unit);
    return *this;
  }

  // Inherits the fields and operations of the base type B, declared before or after T.
  template <class B>
  TypeBuilder& Base() {
    static_assert(std::is_base_of_v<B, T>);
    registry_.SetBase(info_, typeid(B),
                      [](void* p) -> void* { return static_cast<B*>(static_cast<T*>(p)); });
    return *this;
  }

  // An operation that calls bound in data may name: no argument, or one of bool, int, float,
  // text or object.
  template <class C, class R>
  TypeBuilder& Operation(std::string name, R (C::*fn)()) {
    static_assert(std::is_base_of_v<C, T>);
    info_.operations.push_back(
        {std::move(name), CallArg::Kind::None,
         [fn](void* instance, const CallArg&) { (static_cast<T*>(instance)->*fn)(); }});
    last_ = Last::Operation;
    return *this;
  }
  template <class C, class R, class A>
  TypeBuilder& Operation(std::string name, R (C::*fn)(A)) {
    static_assert(std::is_base_of_v<C, T>);
    using Arg = std::remove_cvref_t<A>;
    info_.operations.push_back(
        {std::move(name), detail::ArgOf<Arg>::kind, [fn](void* instance, const CallArg& a) {
           (static_cast<T*>(instance)->*fn)(detail::ArgOf<Arg>::Get(a));
         }});
    last_ = Last::Operation;
    return *this;
  }

 private:
  TypeBuilder& Limit(FieldLimit limit, bool onNumber) {
    ENGINE_ASSERT(!info_.fields.empty(), "a limit follows the field it bounds");
    FieldInfo& f = info_.fields.back();
    ENGINE_ASSERT(onNumber ? static_cast<bool>(f.number) : static_cast<bool>(f.count),
                  "this limit does not fit the kind of the field");
    f.limits.push_back(limit);
    return *this;
  }

  TypeRegistry& registry_;
  TypeInfo& info_;
  enum class Last { Type, Field, Operation } last_ = Last::Type;  // what Doc describes
};

namespace detail {
// A default instance for the field reference: made away from any scene, never awoken.
template <class T>
std::function<std::shared_ptr<void>()> MakeDefault() {
  if constexpr (std::is_default_constructible_v<T> && !std::is_abstract_v<T>)
    return []() -> std::shared_ptr<void> { return std::make_shared<T>(); };
  else
    return {};
}
}  // namespace detail

template <class T>
TypeBuilder<T> TypeRegistry::Component(std::string name) {
  static_assert(std::is_base_of_v<engine::Component, T>);
  TypeInfo& info = Add(std::move(name), TypeKind::Component, typeid(T));
  if constexpr (std::is_default_constructible_v<T> && !std::is_abstract_v<T>)
    info.addTo = [](Object& o) -> engine::Component* { return o.AddComponent<T>(); };
  info.fromComponent = [](engine::Component* c) -> void* { return ComponentCast<T>(c); };
  info.makeDefault = detail::MakeDefault<T>();
  return TypeBuilder<T>(*this, info);
}

template <class T>
TypeBuilder<T> TypeRegistry::Asset(std::string name) {
  static_assert(std::is_base_of_v<DataAsset, T>);
  TypeInfo& info = Add(std::move(name), TypeKind::Asset, typeid(T));
  if constexpr (std::is_default_constructible_v<T> && !std::is_abstract_v<T>)
    info.create = []() -> std::unique_ptr<DataAsset> { return std::make_unique<T>(); };
  info.fromAsset = [](DataAsset* a) -> void* { return dynamic_cast<T*>(a); };
  info.makeDefault = detail::MakeDefault<T>();
  return TypeBuilder<T>(*this, info);
}

template <class T>
TypeBuilder<T> TypeRegistry::Struct(std::string name) {
  TypeInfo& info = Add(std::move(name), TypeKind::Struct, typeid(T));
  info.makeDefault = detail::MakeDefault<T>();
  return TypeBuilder<T>(*this, info);
}

template <class E>
void TypeRegistry::Enum(std::string name, std::vector<std::pair<std::string, E>> values,
                        std::string doc) {
  EnumInfo e{std::move(name), {}, std::move(doc)};
  for (auto& [n, v] : values) e.values.emplace_back(n, static_cast<long long>(v));
  if (!enums_.count(typeid(E))) enumOrder_.emplace_back(typeid(E));
  enums_[typeid(E)] = std::move(e);
}

}  // namespace engine

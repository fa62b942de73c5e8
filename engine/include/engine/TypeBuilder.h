#pragma once
// Declares a registered type's fields and operations; included by TypeRegistry.h.
#include <charconv>
#include <string>
#include <type_traits>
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
  TypeBuilder(TypeRegistry& registry, TypeInfo& info) : registry_(registry), info_(info) {}

  // A field under its data-file name. The member may belong to a base class of T.
  template <class M, class C>
  TypeBuilder& Field(std::string name, M C::*member) {
    static_assert(std::is_base_of_v<C, T>);
    // A component entry's "type" and "enabled" belong to the entry itself.
    ENGINE_ASSERT(info_.kind != TypeKind::Component || (name != "type" && name != "enabled"),
                  "a component field cannot be named \"type\" or \"enabled\"");
    info_.fields.push_back(FieldInfo{
        std::move(name),
        [member](void* instance, const Json& v, ReadContext& ctx) {
          Codec<M>::Read(v, static_cast<T*>(instance)->*member, ctx);
        },
        [member](const void* instance, WriteContext& ctx) -> Json {
          return Codec<M>::Write(static_cast<const T*>(instance)->*member, ctx);
        }});
    FieldInfo& f = info_.fields.back();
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

  // Inherits the fields and operations of a registered base type (declared before T).
  template <class B>
  TypeBuilder& Base() {
    static_assert(std::is_base_of_v<B, T>);
    info_.base = registry_.template Of<B>();
    info_.toBase = [](void* p) -> void* { return static_cast<B*>(static_cast<T*>(p)); };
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
};

template <class T>
TypeBuilder<T> TypeRegistry::Component(std::string name) {
  static_assert(std::is_base_of_v<engine::Component, T>);
  TypeInfo& info = Add(std::move(name), TypeKind::Component, typeid(T));
  if constexpr (std::is_default_constructible_v<T> && !std::is_abstract_v<T>)
    info.addTo = [](Object& o) -> engine::Component* { return o.AddComponent<T>(); };
  info.fromComponent = [](engine::Component* c) -> void* { return dynamic_cast<T*>(c); };
  return TypeBuilder<T>(*this, info);
}

template <class T>
TypeBuilder<T> TypeRegistry::Asset(std::string name) {
  static_assert(std::is_base_of_v<DataAsset, T>);
  TypeInfo& info = Add(std::move(name), TypeKind::Asset, typeid(T));
  if constexpr (std::is_default_constructible_v<T> && !std::is_abstract_v<T>)
    info.create = []() -> std::unique_ptr<DataAsset> { return std::make_unique<T>(); };
  info.fromAsset = [](DataAsset* a) -> void* { return dynamic_cast<T*>(a); };
  return TypeBuilder<T>(*this, info);
}

template <class T>
TypeBuilder<T> TypeRegistry::Struct(std::string name) {
  TypeInfo& info = Add(std::move(name), TypeKind::Struct, typeid(T));
  return TypeBuilder<T>(*this, info);
}

template <class E>
void TypeRegistry::Enum(std::string name, std::vector<std::pair<std::string, E>> values) {
  EnumInfo e{std::move(name), {}};
  for (auto& [n, v] : values) e.values.emplace_back(n, static_cast<long long>(v));
  enums_[typeid(E)] = std::move(e);
}

}  // namespace engine

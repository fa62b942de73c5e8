#pragma once
#include <functional>
#include <memory>
#include <string>
#include <string_view>
#include <typeindex>
#include <unordered_map>
#include <vector>

#include "engine/DataContext.h"
#include "engine/Event.h"
#include "engine/FileIO.h"

namespace engine {

class Component;
class Object;
class DataAsset;

enum class TypeKind { Component, Asset, Struct, Object };

// A bound on what data may set a field to, declared with the field (TypeBuilder::Min, ...).
struct FieldLimit {
  enum class Kind { AtLeast, AtMost, Between, GreaterThan, NotEmpty, Required };
  Kind kind = Kind::AtLeast;
  double low = 0, high = 0;
};

struct FieldInfo {
  std::string name;
  std::function<void(void* instance, const Json& value, ReadContext& ctx)> read;
  std::function<Json(const void* instance, WriteContext& ctx)> write;
  // What the limits look at: a number's value (arithmetic fields), a list's length or whether a
  // reference is set (lists and references); null where the field has no such thing.
  std::function<double(const void* instance)> number;
  std::function<double(double)> narrow;     // a limit as the field's own type holds it
  std::function<std::string(double)> show;  // a value as the field's own type prints it
  std::function<size_t(const void* instance)> count;
  bool list = false;  // `count` is a list's length, not whether a reference is set
  std::vector<FieldLimit> limits;

  // For the reference of every field (--describe-types): the unit of a number ("s", "units/s";
  // empty when none), one line on what the field does for a designer (empty: not written yet),
  // and a readable name of the value's kind ("float", "list of ShelfSlot"), which names
  // registered types and so asks the registry.
  std::string unit;
  std::string doc;
  std::function<std::string(const TypeRegistry&)> typeName;

  // The first limit the field's value breaks, as "must be ..., got ..."; empty when none.
  [[nodiscard]] std::string Check(const void* instance) const;
};

// A rule across a type's fields (TypeBuilder::Check), reported at `field`.
struct TypeCheck {
  std::string field;
  std::function<std::string(const void* instance)> fault;  // what is wrong; empty when fine
};

struct OperationInfo {
  std::string name;
  CallArg::Kind arg = CallArg::Kind::None;
  std::function<void(void* instance, const CallArg& arg)> invoke;
  std::string doc;  // one line for a designer; empty when none
};

// What the data files may say about one type: its name, its fields and the operations that
// calls bound in data may name. Fields of a declared base come first.
struct TypeInfo {
  std::string name;
  TypeKind kind = TypeKind::Struct;
  std::type_index type = typeid(void);
  // The declared base, linked by type when both are declared, in either order; null until then.
  const TypeInfo* base = nullptr;
  std::type_index baseType = typeid(void);  // the declared base's type; void: none
  std::function<void*(void*)> toBase;       // this type's pointer -> the base's pointer
  std::vector<FieldInfo> fields;
  std::vector<OperationInfo> operations;
  std::vector<TypeCheck> checks;
  // Rules that look through references at other objects built in the same set (a machine's
  // animator and the controller it plays): checked once every object of the set has its fields.
  std::vector<TypeCheck> linkedChecks;
  std::function<Component*(Object&)> addTo;            // components
  std::function<void*(Component*)> fromComponent;      // components: null when not this type
  std::function<std::unique_ptr<DataAsset>()> create;  // assets
  std::function<void*(DataAsset*)> fromAsset;          // assets
  std::string doc;                                     // one line for a designer; empty when none
  // A freshly made instance, as the code initialises it (the type's own pointer), for the field
  // reference's defaults; null where the type cannot be made without a scene.
  std::function<std::shared_ptr<void>()> makeDefault;

  // The field and the instance pointer adjusted to the type that declares it.
  [[nodiscard]] const FieldInfo* FindField(std::string_view field, void*& instance) const;
  [[nodiscard]] const OperationInfo* FindOperation(std::string_view op,
                                                   const TypeInfo** owner = nullptr) const;
};

struct EnumInfo {
  std::string name;
  std::vector<std::pair<std::string, long long>> values;
  std::string doc;  // one line for a designer; empty when none
};

template <class T>
class TypeBuilder;

// Declares once per type what the data files can build and call.
class TypeRegistry {
 public:
  TypeRegistry();
  template <class T>
  TypeBuilder<T> Component(std::string name);
  template <class T>
  TypeBuilder<T> Asset(std::string name);
  template <class T>
  TypeBuilder<T> Struct(std::string name);
  template <class E>
  void Enum(std::string name, std::vector<std::pair<std::string, E>> values, std::string doc = {});

  // Type and enumeration descriptions are owned by the registry and live as long as it.
  [[nodiscard]] const TypeInfo* Find(std::string_view name) const;
  [[nodiscard]] const TypeInfo* Find(std::type_index type) const;
  template <class T>
  [[nodiscard]] const TypeInfo* Of() const {
    return Find(std::type_index(typeid(T)));
  }
  [[nodiscard]] const EnumInfo* FindEnum(std::type_index type) const;
  // Every enumeration, in the order of declaration.
  [[nodiscard]] std::vector<const EnumInfo*> Enums() const;
  // The type of a live component: the most derived registered type it is.
  [[nodiscard]] const TypeInfo* TypeOf(const engine::Component& c) const;
  [[nodiscard]] const TypeInfo& ObjectType() const { return *objectType_; }
  [[nodiscard]] const std::vector<std::unique_ptr<TypeInfo>>& Types() const { return types_; }
  // Types that name a base nobody has declared, as "Type (base <C++ type>)": empty once every
  // declaration is in. A type may be declared before its base; the two are linked when the base
  // comes.
  [[nodiscard]] std::vector<std::string> MissingBases() const;
  // Links `type` to the declared base `baseType` now if that is declared, else when it is.
  void SetBase(TypeInfo& type, std::type_index baseType, std::function<void*(void*)> toBase);

  // Reads a JSON object's members into the fields of `instance`; `skip` lists members handled
  // by the caller. Unknown members are errors. Then every declared limit must hold, for fields
  // set here and fields left at the code's value alike (unless ctx.checkLimits is off).
  void ReadFields(const TypeInfo& type, void* instance, const Json& members, ReadContext& ctx,
                  std::initializer_list<std::string_view> skip = {}) const;
  void WriteFields(const TypeInfo& type, const void* instance, Json& out, WriteContext& ctx) const;
  // Fails on the first field of `instance` (base fields first) that breaks a declared limit.
  void CheckLimits(const TypeInfo& type, const void* instance, ReadContext& ctx) const;
  // Fails on the first linked rule of `instance` (base rules first) that does not hold.
  void CheckLinked(const TypeInfo& type, const void* instance, ReadContext& ctx) const;

 private:
  TypeInfo& Add(std::string name, TypeKind kind, std::type_index type);
  std::vector<std::unique_ptr<TypeInfo>> types_;
  std::unordered_map<std::string, TypeInfo*> byName_;
  std::unordered_map<std::type_index, TypeInfo*> byType_;
  std::unordered_map<std::type_index, EnumInfo> enums_;
  std::vector<std::type_index> enumOrder_;
  TypeInfo* objectType_ = nullptr;
};

}  // namespace engine

#include "engine/FieldCodec.h"
#include "engine/TypeBuilder.h"

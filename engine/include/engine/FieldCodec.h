/*
 * Converts a field's value to JSON and back, choosing the code at compile time from the field's
 * C++ type. Read fills a value the caller already has and Write returns a new Json; lists call the
 * Codec of their element type, so nested lists work by recursion. Work that must not depend on
 * templates goes to the codec functions, which get a typeid or a small test function in place of
 * T. Scene references, assets and templates are stored as a path or name, with null for none. Read
 * counts on ReadContext::Fail not returning, since the lines after a check use the value as if it
 * had passed.
 */
#pragma once
// How each kind of field value is read from and written to the data files.
#include <cmath>
#include <limits>
#include <string>
#include <type_traits>
#include <typeindex>
#include <vector>

#include "engine/DataAsset.h"
#include "engine/DataContext.h"
#include "engine/Event.h"
#include "engine/Math.h"
#include "engine/Ref.h"

namespace engine {

class TypeRegistry;
class AssetDatabase;

// Implemented in FieldCodec.cpp, away from the templates.
namespace codec {
// The caller passes `fits`, a test compiled for its own T, so this one function can check the type
// of what it found without being a template.
DataAsset* FindAsset(ReadContext& ctx, const std::string& name, const char* wanted,
                     bool (*fits)(DataAsset*));
const Template* FindTemplate(ReadContext& ctx, const std::string& name);
Object* ResolveObject(ReadContext& ctx, const Json& v);
Component* ResolveComponent(ReadContext& ctx, const Json& v, const std::type_info& type,
                            bool (*fits)(Component*));
long long ReadEnum(ReadContext& ctx, const Json& v, std::type_index type);
Json WriteEnum(const TypeRegistry& reg, long long value, std::type_index type);
void ReadStruct(ReadContext& ctx, const Json& v, void* instance, std::type_index type);
Json WriteStruct(WriteContext& ctx, const void* instance, std::type_index type);
void ReadCalls(ReadContext& ctx, const Json& v, std::vector<PersistentCall>& calls);
Json WriteCalls(WriteContext& ctx, const std::vector<PersistentCall>& calls);
float ReadNumber(ReadContext& ctx, const Json& v);
Json ComponentRef(WriteContext& ctx, const Component* c);
}  // namespace codec

// Enums (by their registered names, or integers) and registered plain records.
template <class T, class = void>
struct Codec {
  static void Read(const Json& v, T& out, ReadContext& ctx) {
    // With a plain if, both branches would be compiled for every T, and the cast from long long
    // does not compile for a record.
    if constexpr (std::is_enum_v<T>) {
      out = static_cast<T>(codec::ReadEnum(ctx, v, typeid(T)));
    } else {
      // Only an address is passed on, so the type index must name exactly the type that lives
      // there.
      codec::ReadStruct(ctx, v, &out, typeid(T));
    }
  }
  static Json Write(const T& in, WriteContext& ctx) {
    if constexpr (std::is_enum_v<T>) {
      return codec::WriteEnum(ctx.registry, static_cast<long long>(in), typeid(T));
    } else {
      return codec::WriteStruct(ctx, &in, typeid(T));
    }
  }
};

template <>
struct Codec<bool> {
  static void Read(const Json& v, bool& out, ReadContext& ctx) {
    if (!v.is_boolean()) ctx.Fail("expected true or false, got " + JsonTypeName(v));
    out = v.get<bool>();
  }
  static Json Write(bool in, WriteContext&) { return in; }
};

// bool counts as integral in C++, so it is excluded here; its own codec takes true and false but
// not 0 or 1.
template <class T>
struct Codec<T, std::enable_if_t<std::is_integral_v<T> && !std::is_same_v<T, bool>>> {
  static void Read(const Json& v, T& out, ReadContext& ctx) {
    // This holds for signed and unsigned values alike, but 2.0 is parsed as a floating-point
    // number and is refused.
    if (!v.is_number_integer()) ctx.Fail("expected an integer, got " + JsonTypeName(v));
    // Compared in the integer's own signedness: a negative value must not be read as a huge
    // unsigned one, nor one above the signed range as a negative one.
    if (v.is_number_unsigned()) {
      const unsigned long long x = v.get<unsigned long long>();
      // The parser stores integers without a minus sign as unsigned. For an int8_t field, 200
      // arrives here and fails against 127, while 100 passes.
      if (x > static_cast<unsigned long long>(std::numeric_limits<T>::max()))
        ctx.Fail("integer " + std::to_string(x) + " is out of range");
      out = static_cast<T>(x);
      return;
    }
    const long long x = v.get<long long>();
    // A uint8_t field given -1 fails against the minimum 0. The x > 0 guard keeps -5 valid for an
    // int8_t: cast to unsigned it would be close to 2^64 and seem to exceed 127.
    if (x < static_cast<long long>(std::numeric_limits<T>::min()) ||
        (x > 0 && static_cast<unsigned long long>(x) > std::numeric_limits<T>::max()))
      ctx.Fail("integer " + std::to_string(x) + " is out of range");
    out = static_cast<T>(x);
  }
  static Json Write(T in, WriteContext&) { return in; }
};

template <class T>
struct Codec<T, std::enable_if_t<std::is_floating_point_v<T>>> {
  static void Read(const Json& v, T& out, ReadContext& ctx) {
    out = static_cast<T>(codec::ReadNumber(ctx, v));
  }
  static Json Write(T in, WriteContext&) { return in; }
};

template <>
struct Codec<std::string> {
  static void Read(const Json& v, std::string& out, ReadContext& ctx) {
    if (!v.is_string()) ctx.Fail("expected a text, got " + JsonTypeName(v));
    out = v.get_ref<const std::string&>();  // into the room `out` has
  }
  static Json Write(const std::string& in, WriteContext&) { return in; }
};

template <int N>
struct VecCodec {
  template <class V>
  static void Read(const Json& v, V& out, ReadContext& ctx) {
    // The array check is needed because size() also counts an object's members: an object with
    // three keys would otherwise pass for N = 3.
    if (!v.is_array() || v.size() != N)
      ctx.Fail("expected an array of " + std::to_string(N) + " numbers, got " + JsonTypeName(v));
    for (int i = 0; i < N; ++i) {
      ReadContext::At at(ctx, static_cast<size_t>(i));
      // Components go straight into `out`, so if the third one fails, the first two have already
      // been replaced.
      out[i] = codec::ReadNumber(ctx, v[static_cast<size_t>(i)]);
    }
  }
  template <class V>
  static Json Write(const V& in) {
    Json a = Json::array();
    // Each float widens to a double inside the Json: 0.1f is held as 0.10000000149011612, which
    // narrows back to the same float.
    for (int i = 0; i < N; ++i) a.push_back(in[i]);
    return a;
  }
};
template <>
struct Codec<Vec2> {
  static void Read(const Json& v, Vec2& out, ReadContext& ctx) { VecCodec<2>::Read(v, out, ctx); }
  static Json Write(const Vec2& in, WriteContext&) { return VecCodec<2>::Write(in); }
};
template <>
struct Codec<Vec3> {
  static void Read(const Json& v, Vec3& out, ReadContext& ctx) { VecCodec<3>::Read(v, out, ctx); }
  static Json Write(const Vec3& in, WriteContext&) { return VecCodec<3>::Write(in); }
};
template <>
struct Codec<Vec4> {
  static void Read(const Json& v, Vec4& out, ReadContext& ctx) { VecCodec<4>::Read(v, out, ctx); }
  static Json Write(const Vec4& in, WriteContext&) { return VecCodec<4>::Write(in); }
};
// Rotations are written as Euler angles in degrees.
template <>
struct Codec<Quat> {
  static void Read(const Json& v, Quat& out, ReadContext& ctx) {
    Vec3 e;
    VecCodec<3>::Read(v, e, ctx);
    out = QuatFromEuler(e);
  }
  // Angles come back in [0, 360), so a yaw read as -90 is written as about 270: the same rotation,
  // but a different number in the file.
  static Json Write(const Quat& in, WriteContext&) { return VecCodec<3>::Write(EulerFromQuat(in)); }
};

// Any allocator: lists of components made afresh for every copy keep their room in the recycled
// object storage.
template <class T, class A>
struct Codec<std::vector<T, A>> {
  static void Read(const Json& v, std::vector<T, A>& out, ReadContext& ctx) {
    if (!v.is_array()) ctx.Fail("expected an array, got " + JsonTypeName(v));
    // Old items are dropped, not merged, but the capacity stays, so reading a list of the same
    // length again needs no new room for it.
    out.clear();
    out.reserve(v.size());
    for (size_t i = 0; i < v.size(); ++i) {
      // This must be a named local: a temporary would end before the element is read.
      ReadContext::At at(ctx, i);
      // A fresh value each time, so nothing set by one element can carry over into the next.
      T item{};
      Codec<T>::Read(v[i], item, ctx);
      out.push_back(std::move(item));
    }
  }
  static Json Write(const std::vector<T, A>& in, WriteContext& ctx) {
    Json a = Json::array();
    for (const T& item : in) a.push_back(Codec<T>::Write(item, ctx));
    return a;
  }
};

// References to scene objects and components: a path from the scene's roots, or null.
template <class T>
struct Codec<Ref<T>> {
  static void Read(const Json& v, Ref<T>& out, ReadContext& ctx) {
    if (v.is_null()) {
      out = nullptr;
    } else if constexpr (std::is_same_v<T, Object>) {
      out = codec::ResolveObject(ctx, v);
    } else {
      // The downcast itself is unchecked and relies on the component having passed the
      // ComponentCast test. The lambda captures nothing, which is what lets it convert to a plain
      // function pointer.
      out = static_cast<T*>(codec::ResolveComponent(
          ctx, v, typeid(T), [](Component* c) { return ComponentCast<T>(c) != nullptr; }));
    }
  }
  static Json Write(const Ref<T>& in, WriteContext& ctx) {
    T* t = in.Get();
    // A reference whose target can no longer be reached is written as null, like an empty one, and
    // so reads back empty.
    if (!t) return nullptr;
    if constexpr (std::is_same_v<T, Object>)
      return ctx.ObjectRef(t);
    else
      return codec::ComponentRef(ctx, t);
  }
};

// Data assets, by their asset name.
template <class T>
struct Codec<T*, std::enable_if_t<std::is_base_of_v<DataAsset, T>>> {
  static void Read(const Json& v, T*& out, ReadContext& ctx) {
    if (v.is_null()) {
      out = nullptr;
      return;
    }
    if (!v.is_string()) ctx.Fail("expected an asset name, got " + JsonTypeName(v));
    // The dynamic_cast test also accepts assets of classes derived from T, so a field of a base
    // type can name any of them. The codec only stores the pointer; it neither creates nor frees
    // the asset.
    out = static_cast<T*>(
        codec::FindAsset(ctx, v.get_ref<const std::string&>(), typeid(T).name(),
                         [](DataAsset* a) { return dynamic_cast<T*>(a) != nullptr; }));
  }
  static Json Write(const T* in, WriteContext&) {
    if (!in) return nullptr;
    return in->AssetName();
  }
};

template <>
struct Codec<TemplateRef> {
  static void Read(const Json& v, TemplateRef& out, ReadContext& ctx) {
    if (v.is_null()) {
      out = TemplateRef();
      return;
    }
    if (!v.is_string()) ctx.Fail("expected a template name, got " + JsonTypeName(v));
    out = TemplateRef(codec::FindTemplate(ctx, v.get_ref<const std::string&>()));
  }
  static Json Write(const TemplateRef& in, WriteContext&) {
    if (!in) return nullptr;
    // Read looks the template up by this name, so data written before a template is renamed still
    // asks for the old name.
    return in.Get()->name;
  }
};

// Engine-style events: the calls bound in data.
template <class... A>
struct Codec<Event<A...>> {
  static void Read(const Json& v, Event<A...>& out, ReadContext& ctx) {
    // The argument types play no part: every Event keeps its bound calls as the same kind of
    // PersistentCall list, filled in place here, so one ordinary function serves them all.
    codec::ReadCalls(ctx, v, out.PersistentCalls());
  }
  static Json Write(const Event<A...>& in, WriteContext& ctx) {
    return codec::WriteCalls(ctx, in.PersistentCalls());
  }
};

}  // namespace engine

#pragma once
#include <functional>
#include <string>
#include <string_view>
#include <vector>

#include "engine/DataError.h"
#include "engine/FileIO.h"

namespace engine {

class TypeRegistry;
class AssetDatabase;
class Object;

// Where a value is being read from, to name the file and the place in every error, and how
// object paths resolve while a set of objects is being built.
//
// A place is shown the way a designer finds it: once `object` names what is being read (an
// object's path of names from its scene's or template's root, or a data asset's name), the
// segments are the member path inside it, "Unlocker._requiredResource" or "Holder.points[1]";
// before that (the file's own frame: build lists, asset lists) they are a JSON pointer.
struct ReadContext {
  // Borrowed for the read: the caller keeps them alive while the context lives.
  const TypeRegistry& registry;
  AssetDatabase* assets = nullptr;
  std::string file;
  std::vector<std::string> place;                   // segments; all digits: a list index
  std::function<Object*(const Json& ref)> resolve;  // object references; null: none allowed
  std::string object;       // the named thing being read; empty: `place` is a JSON pointer
  bool checkLimits = true;  // the declared limits of fields hold (off when copying live objects)

  // "/assets/0/type" or "Unlock Zones/Zone 0: Unlocker._requiredResource".
  [[nodiscard]] std::string Place() const;
  [[noreturn]] void Fail(const std::string& what) const;

  // Pushes one segment of the place for the lifetime of the guard.
  class At {
   public:
    At(ReadContext& c, std::string segment) : c_(c) { c_.place.push_back(std::move(segment)); }
    At(ReadContext& c, size_t index) : At(c, std::to_string(index)) {}
    ~At() { c_.place.pop_back(); }
    At(const At&) = delete;
    At& operator=(const At&) = delete;

   private:
    ReadContext& c_;
  };
};

// How references are written: as paths from the scene root (dump), or, when cloning a live
// object, as child positions inside the clone and opaque ids for anything outside it.
struct WriteContext {
  enum class Mode { Dump, Clone };
  const TypeRegistry& registry;  // borrowed, as are the objects written
  Mode mode = Mode::Dump;
  const Object* cloneRoot = nullptr;
  [[nodiscard]] Json ObjectRef(const Object* o) const;
};

[[nodiscard]] std::string JsonTypeName(const Json& v);

}  // namespace engine

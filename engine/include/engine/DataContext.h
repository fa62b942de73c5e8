#pragma once
#include <charconv>
#include <functional>
#include <initializer_list>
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
// The segments of a place. A segment's text is read into the slot a former segment left, and a
// place that ends leaves its slots to the next one made on its thread, so that reading the same
// shapes again (a template built on every spawn) asks the heap for nothing. A part may be hidden
// for a while (Hide): the place then shows only what is pushed after it.
class PlacePath {
 public:
  PlacePath();
  PlacePath(std::initializer_list<std::string_view> segments);
  ~PlacePath();
  PlacePath(const PlacePath& other);
  PlacePath& operator=(const PlacePath& other);
  PlacePath(PlacePath&& other) noexcept;
  PlacePath& operator=(PlacePath&& other) noexcept;

  void push_back(std::string_view segment) {
    if (size_ == slots_.size()) slots_.emplace_back();
    slots_[size_++].assign(segment.data(), segment.size());
  }
  void pop_back() { --size_; }
  void clear() { size_ = base_; }  // the shown segments
  [[nodiscard]] bool empty() const { return size_ == base_; }
  [[nodiscard]] size_t size() const { return size_ - base_; }
  [[nodiscard]] const std::string* begin() const { return slots_.data() + base_; }
  [[nodiscard]] const std::string* end() const { return slots_.data() + size_; }

  // Hides every segment pushed so far; the value to give Show to bring them back.
  [[nodiscard]] size_t Hide() {
    const size_t before = base_;
    base_ = size_;
    return before;
  }
  // Drops what was pushed since the matching Hide and shows what it hid.
  void Show(size_t hidden) {
    size_ = base_;
    base_ = hidden;
  }

 private:
  std::vector<std::string> slots_;  // [0, size_) in use; beyond: texts kept for reuse
  size_t size_ = 0;
  size_t base_ = 0;  // segments before it are hidden
};

struct ReadContext {
  // Borrowed for the read: the caller keeps them alive while the context lives.
  const TypeRegistry& registry;
  AssetDatabase* assets = nullptr;
  std::string file;
  PlacePath place;                                  // segments; all digits: a list index
  std::function<Object*(const Json& ref)> resolve;  // object references; null: none allowed
  std::string object;       // the named thing being read; empty: `place` is a JSON pointer
  bool checkLimits = true;  // the declared limits of fields hold (off when copying live objects)

  // "/assets/0/type" or "Unlock Zones/Zone 0: Unlocker._requiredResource".
  [[nodiscard]] std::string Place() const;
  [[noreturn]] void Fail(const std::string& what) const;

  // Pushes one segment of the place for the lifetime of the guard.
  class At {
   public:
    At(ReadContext& c, std::string_view segment) : c_(c) { c_.place.push_back(segment); }
    At(ReadContext& c, size_t index) : c_(c) {
      char digits[24];
      const auto end = std::to_chars(digits, digits + sizeof digits, index).ptr;
      c_.place.push_back(std::string_view(digits, static_cast<size_t>(end - digits)));
    }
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

/*
 * Keeps track of the place in a document that is being read, so that errors can name it, and
 * writes references to objects. ReadContext::Fail joins file, place and cause into a DataError.
 * PlacePath reuses its string lists through a per-thread store, which its constructors draw from
 * and its destructor refills.
 */
#include "engine/DataContext.h"

#include <algorithm>

#include "engine/Handle.h"
#include "engine/Object.h"

namespace engine {

namespace {
bool IsIndex(const std::string& s) {
  return !s.empty() && std::all_of(s.begin(), s.end(), [](char c) { return c >= '0' && c <= '9'; });
}

// Slot lists that ended places left on this thread, for the next ones.
std::vector<std::vector<std::string>>& SpareSlots() {
  thread_local std::vector<std::vector<std::string>> spare;
  return spare;
}
}  // namespace

// A reused list may still hold old strings; size_ tells how many slots are in use.
PlacePath::PlacePath() {
  std::vector<std::vector<std::string>>& spare = SpareSlots();
  if (spare.empty()) return;
  slots_ = std::move(spare.back());
  spare.pop_back();
}

PlacePath::PlacePath(std::initializer_list<std::string_view> segments) : PlacePath() {
  for (std::string_view s : segments) push_back(s);
}

PlacePath::~PlacePath() {
  // A path whose list was moved away has nothing worth keeping.
  if (slots_.capacity() == 0) return;
  try {
    SpareSlots().push_back(std::move(slots_));
  } catch (...) {  // no room to keep them: they go back to the heap
  }
}

PlacePath::PlacePath(const PlacePath& other) : PlacePath() { *this = other; }

PlacePath& PlacePath::operator=(const PlacePath& other) {
  if (this == &other) return *this;
  size_ = 0;
  base_ = 0;
  // Copies from the first slot, with base_ at zero meanwhile, and takes over the other's base_ at
  // the end.
  for (const std::string* s = other.slots_.data(); s != other.slots_.data() + other.size_; ++s)
    push_back(*s);
  base_ = other.base_;
  return *this;
}

PlacePath::PlacePath(PlacePath&& other) noexcept
    : slots_(std::move(other.slots_)), size_(other.size_), base_(other.base_) {
  other.slots_.clear();
  other.size_ = other.base_ = 0;
}

PlacePath& PlacePath::operator=(PlacePath&& other) noexcept {
  // The swap leaves this path's old list with the other one, whose destructor can then recycle it.
  slots_.swap(other.slots_);
  size_ = other.size_;
  base_ = other.base_;
  other.size_ = other.base_ = 0;
  return *this;
}

// With object "Door" and the segments items, 2, name this gives "Door: items[2].name"; without an
// object, the same segments give "/items/2/name".
std::string ReadContext::Place() const {
  std::string p;
  if (object.empty()) {
    for (const auto& s : place) p += "/" + s;
    return p.empty() ? "/" : p;
  }
  for (const auto& s : place) {
    if (IsIndex(s))
      p += "[" + s + "]";
    else
      p += (p.empty() ? "" : ".") + s;
  }
  return p.empty() ? object : object + ": " + p;
}

void ReadContext::Fail(const std::string& what) const {
  throw DataError(file + ": " + Place() + ": " + what);
}

Json WriteContext::ObjectRef(const Object* o) const {
  if (!o) return nullptr;
  // This test also guards the walk below: past it, the object is cloneRoot itself or lies under
  // it, so going up by parents must meet cloneRoot.
  if (mode == Mode::Clone && cloneRoot && o != cloneRoot && !o->IsChildOf(*cloneRoot)) {
    // Outside the copy: the copy refers to the same object.
    return Json{{"$id", {o->Id().index, o->Id().generation}}};
  }
  if (mode == Mode::Clone && cloneRoot) {
    // Child positions from the copy's root, not names: siblings may share a name.
    Json steps = Json::array();
    // The walk goes upwards, so each position is put in front. The third child of the root's first
    // child gives [0, 2], and the root itself gives an empty list.
    for (const Object* q = o; q != cloneRoot; q = q->Parent()) {
      const Object* p = q->Parent();
      size_t i = 0;
      while (p->GetChild(i) != q) ++i;
      steps.insert(steps.begin(), i);
    }
    return Json{{"$child", std::move(steps)}};
  }
  return o->Path();
}

std::string JsonTypeName(const Json& v) {
  switch (v.type()) {
    case Json::value_t::null:
      return "null";
    case Json::value_t::boolean:
      return "a boolean";
    case Json::value_t::number_integer:
    case Json::value_t::number_unsigned:
      return "an integer";
    case Json::value_t::number_float:
      return "a number";
    case Json::value_t::string:
      return "a text";
    case Json::value_t::array:
      return "an array";
    case Json::value_t::object:
      return "an object";
    default:
      return "an unsupported value";
  }
}

}  // namespace engine

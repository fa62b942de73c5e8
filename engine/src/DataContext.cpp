#include "engine/DataContext.h"

#include <algorithm>

#include "engine/Handle.h"
#include "engine/Object.h"

namespace engine {

namespace {
bool IsIndex(const std::string& s) {
  return !s.empty() && std::all_of(s.begin(), s.end(), [](char c) { return c >= '0' && c <= '9'; });
}
}  // namespace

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
  if (mode == Mode::Clone && cloneRoot && o != cloneRoot && !o->IsChildOf(*cloneRoot)) {
    // Outside the copy: the copy refers to the same object.
    return Json{{"$id", {o->Id().index, o->Id().generation}}};
  }
  if (mode == Mode::Clone && cloneRoot) {
    // Child positions from the copy's root, not names: siblings may share a name.
    Json steps = Json::array();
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

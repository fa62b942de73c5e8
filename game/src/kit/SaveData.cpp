/*
 * Holds saved integers by text key and converts them to and from JSON. The list of pairs in saves
 * is what Set and Find work on; keys and values are the two parallel arrays of the file format,
 * rebuilt on each conversion. Reading tolerates single bad entries and reports them to the caller.
 */
#include "game/kit/SaveData.h"

#include <limits>

namespace Tillwork {

// Overwrites in place or appends, so each key occurs once and the order of first insertion carries
// through to the JSON.
void SaveData::Set(const std::string& key, int value) {
  for (auto& [k, v] : saves)
    if (k == key) {
      v = value;
      return;
    }
  saves.emplace_back(key, value);
}

// The pointer leads into saves: a later Set that appends, or a FromJson, can leave it dangling.
// Null means the key is absent.
const int* SaveData::Find(const std::string& key) const {
  for (const auto& [k, v] : saves)
    if (k == key) return &v;
  return nullptr;
}

std::string SaveData::ToJson() {
  keys.clear();
  values.clear();
  for (const auto& [k, v] : saves) {
    keys.push_back(k);
    values.push_back(v);
  }
  engine::Json j = engine::Json::object();
  j["keys"] = keys;
  j["values"] = values;
  return j.dump();  // compact: no white space between tokens
}

// Returns false only if the text does not parse or has the wrong shape, and then the current
// contents stay untouched. Skipped or repeated entries add to problems but still give true.
bool SaveData::FromJson(const std::string& text, const std::string& fileName,
                        std::vector<std::string>& problems) {
  auto json = engine::ParseJson(text, fileName);
  if (!json) {
    problems.push_back(json.error());
    return false;
  }
  if (!json->is_object() || !json->contains("keys") || !json->contains("values") ||
      !(*json)["keys"].is_array() || !(*json)["values"].is_array()) {
    problems.push_back(fileName +
                       ": / : not a save file (an object with \"keys\" and \"values\" arrays)");
    return false;
  }
  const engine::Json& k = (*json)["keys"];
  const engine::Json& v = (*json)["values"];
  keys.clear();
  values.clear();
  saves.clear();
  skipped.clear();
  const size_t n = std::min(k.size(), v.size());
  for (size_t i = 0; i < n; ++i) {
    const bool keyOk = k[i].is_string();
    // Unsigned first: a value beyond the signed 64-bit range must not wrap into the int range.
    const engine::Json& value = v[i];
    // 2147483647 passes and 2147483648 is refused; negative numbers take the signed branch.
    const bool valueOk = value.is_number_unsigned()
                             ? value.get<unsigned long long>() <=
                                   static_cast<unsigned long long>(std::numeric_limits<int>::max())
                             : value.is_number_integer() &&
                                   value.get<long long>() >= std::numeric_limits<int>::min() &&
                                   value.get<long long>() <= std::numeric_limits<int>::max();
    if (!keyOk || !valueOk) {
      const std::string place =
          std::string("/") + (keyOk ? "values/" : "keys/") + std::to_string(i);
      const std::string why = keyOk ? "not a 32-bit integer" : "not a text";
      problems.push_back(fileName + ": " + place + ": " + why + "; entry skipped");
      // Named by its identifier where it has one, else by its place in the file.
      skipped.push_back((keyOk ? engine::Json(k[i].get<std::string>()).dump() + " (" + place + ": "
                               : place + " (") +
                        why + ")");
      continue;
    }
    const std::string key = k[i].get<std::string>();
    keys.push_back(key);
    values.push_back(static_cast<int>(value.get<long long>()));
    // The repeat is already in keys and values, which mirror the usable entries read. For "a" with
    // 1 and then 2, saves keeps only 1, and the next ToJson drops the repeat.
    if (Find(key)) {
      problems.push_back(fileName + ": /keys/" + std::to_string(i) + ": \"" + key +
                         "\" is listed again; the first value counts");
      continue;
    }
    saves.emplace_back(key, values.back());
  }
  return true;
}

}  // namespace Tillwork

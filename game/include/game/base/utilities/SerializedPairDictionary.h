#pragma once
#include <algorithm>
#include <map>
#include <vector>

// A dictionary whose stored form is two parallel lists, keys and values, for storage that
// knows lists but not dictionaries. The lists are filled just before storing and read just
// after loading; between those they mean nothing.
template <class TKey, class TValue>
class SerializedPairDictionary : public std::map<TKey, TValue> {
 public:
  std::vector<TKey> keyData;
  std::vector<TValue> valueData;

  // Writes every entry into the lists, in the dictionary's order.
  void OnBeforeSerialize() {
    keyData.clear();
    valueData.clear();
    for (const auto& [key, value] : *this) {
      keyData.push_back(key);
      valueData.push_back(value);
    }
  }

  // Rebuilds the dictionary from the lists: pairs up to the shorter list's length, a repeated
  // key keeping its last value; what the longer list has beyond is ignored.
  void OnAfterDeserialize() {
    this->clear();
    const size_t n = std::min(keyData.size(), valueData.size());
    for (size_t i = 0; i < n; ++i) (*this)[keyData[i]] = valueData[i];
  }
};

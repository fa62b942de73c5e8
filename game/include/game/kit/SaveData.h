#pragma once
#include <string>
#include <vector>

#include <engine/FileIO.h>

namespace Tillwork {

// The save file's record: {"keys":[...],"values":[...]}, with `saves` as the working form
// (identifier -> value, in the order identifiers were first added).
class SaveData {
 public:
  std::vector<std::string> keys;
  std::vector<int> values;

  void Set(const std::string& key, int value);
  [[nodiscard]] const int* Find(const std::string& key) const;
  [[nodiscard]] const std::vector<std::pair<std::string, int>>& Saves() const { return saves; }

  // Refills keys and values from saves, then writes the compact form.
  [[nodiscard]] std::string ToJson();
  // Rebuilds saves from the pairs up to the shorter list. A key listed twice keeps its first
  // value. Returns false (with `problems` filled) when the text is not a save file at all;
  // recoverable oddities are listed in `problems` too.
  bool FromJson(const std::string& text, const std::string& fileName,
                std::vector<std::string>& problems);
  // After FromJson: the entries that could not be used (a key that is not a text, a value that
  // is not a 32-bit integer), each as its identifier (or place) and why. A key listed twice is
  // not among them: it is restored, from its first value.
  [[nodiscard]] const std::vector<std::string>& Skipped() const { return skipped; }

 private:
  std::vector<std::pair<std::string, int>> saves;
  std::vector<std::string> skipped;
};

}  // namespace Tillwork

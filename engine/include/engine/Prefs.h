#pragma once
#include <cstdint>
#include <filesystem>
#include <functional>
#include <map>
#include <string>
#include <string_view>
#include <variant>

namespace engine {

// Key-value preferences: 32-bit integers, floats and texts, kept in `<dataDir>/prefs.json`.
// Loaded once at construction; every change rewrites the whole file at once (atomically).
// An empty data folder keeps everything in memory and never touches the disk.
// Reading a key of another kind than asked gives the default. Failures are logged, never thrown.
class Prefs {
 public:
  explicit Prefs(std::filesystem::path dataDir);
  Prefs(const Prefs&) = delete;
  Prefs& operator=(const Prefs&) = delete;

  [[nodiscard]] int32_t GetInt(std::string_view key, int32_t defaultValue = 0) const;
  [[nodiscard]] float GetFloat(std::string_view key, float defaultValue = 0.0f) const;
  [[nodiscard]] std::string GetString(std::string_view key,
                                      std::string_view defaultValue = {}) const;

  void SetInt(std::string_view key, int32_t value);
  // A value that is not finite is refused with a warning (the file could not hold it).
  void SetFloat(std::string_view key, float value);
  // Key and text must be valid UTF-8; otherwise refused with a warning.
  void SetString(std::string_view key, std::string_view value);

  [[nodiscard]] bool HasKey(std::string_view key) const;
  void DeleteKey(std::string_view key);
  void DeleteAll();

  // `<dataDir>/prefs.json`, or empty when kept in memory only.
  [[nodiscard]] const std::filesystem::path& FilePath() const { return file_; }

 private:
  using Value = std::variant<int32_t, float, std::string>;

  void Load();
  void Store(std::string_view key, Value value);
  void Write();

  std::filesystem::path file_;
  std::map<std::string, Value, std::less<>> values_;
  // True while the file on disk differs from `values_` (skipped members, a failed write).
  bool fileStale_ = false;
};

}  // namespace engine

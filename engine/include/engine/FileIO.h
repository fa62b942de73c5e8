#pragma once
#include <filesystem>
#include <optional>
#include <string>
#include <string_view>

#include <nlohmann/json.hpp>

namespace engine {

using Json = nlohmann::ordered_json;

// Reads a whole file; nullopt (and `error` filled) when it cannot be read.
[[nodiscard]] std::optional<std::string> ReadTextFile(const std::filesystem::path& path,
                                                      std::string* error = nullptr);

// Replaces `path` with `content` so that a crash never leaves a half-written file: writes a
// temporary file beside it, flushes it to disk, then renames it over the old one.
[[nodiscard]] bool WriteFileAtomic(const std::filesystem::path& path, std::string_view content,
                                   std::string* error = nullptr);

// Parses JSON text; on a syntax error fills `error` with "FILE:LINE:COLUMN: message".
[[nodiscard]] std::optional<Json> ParseJson(std::string_view text, const std::string& fileName,
                                            std::string* error);

// Renames a damaged file aside (FILE.broken, FILE.broken.1, ...) and returns the new path.
std::optional<std::filesystem::path> KeepAside(const std::filesystem::path& path);

// The per-user data folder: $XDG_DATA_HOME/<app>, else ~/.local/share/<app>.
[[nodiscard]] std::filesystem::path DefaultDataDir(std::string_view app);

}  // namespace engine

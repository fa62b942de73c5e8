#pragma once
#include <cstddef>
#include <filesystem>
#include <functional>
#include <optional>
#include <string>
#include <string_view>

#include <nlohmann/json.hpp>

#include "engine/Result.h"

namespace engine {

using Json = nlohmann::ordered_json;

// Reads a whole file; fails with "FILE: cannot be read: why" when it cannot be read.
[[nodiscard]] Result<std::string> ReadTextFile(const std::filesystem::path& path);

// Replaces `path` with `content` so that a crash never leaves a half-written file: writes a
// temporary file beside it (TemporaryPathOf), flushes it to disk, then renames it over the old
// one. A failure names the file and the step that failed.
[[nodiscard]] Status WriteFileAtomic(const std::filesystem::path& path, std::string_view content);

// The temporary that WriteFileAtomic writes before the rename: `path` + ".tmp".
[[nodiscard]] std::filesystem::path TemporaryPathOf(const std::filesystem::path& path);

// Removes a temporary that an interrupted WriteFileAtomic of `path` left behind (a regular file
// only; anything else is left alone). True when one was removed.
bool RemoveStaleTemporary(const std::filesystem::path& path);

// Objects and arrays nested deeper than this are refused: every walk over parsed values can
// then recurse without exhausting the stack. The shipped files use fewer than 12 levels.
constexpr int kMaxJsonDepth = 256;

// Parses JSON text. Never throws: a syntax error, a number out of range (1e999) or nesting
// deeper than kMaxJsonDepth fails with "FILE:LINE:COLUMN: message" ("FILE: message" where no
// place is known).
[[nodiscard]] Result<Json> ParseJson(std::string_view text, const std::string& fileName);

// The copies of a damaged file: FILE.broken is the newest, then FILE.broken.1 ... .broken.4;
// at most kKeptAsideCopies, the oldest dropped when a new one comes.
constexpr int kKeptAsideCopies = 5;
[[nodiscard]] std::filesystem::path KeptAsidePath(const std::filesystem::path& path, int age);

// Moves a damaged file aside as FILE.broken, shifting the older copies on (see KeptAsidePath).
// Returns the new path, or nullopt when the file cannot be moved.
std::optional<std::filesystem::path> KeepAside(const std::filesystem::path& path);
// The same rotation, but copies the file and leaves it in place (for a file still in use
// that a later write will replace).
std::optional<std::filesystem::path> KeepCopyAside(const std::filesystem::path& path);

// The per-user data folder: $XDG_DATA_HOME/<app>, else ~/.local/share/<app>; nullopt when
// neither variable is set (there is then no folder of the user's to write into).
[[nodiscard]] std::optional<std::filesystem::path> DefaultDataDir(std::string_view app);

// Test seam of WriteFileAtomic: stops a write the way a kill would at that moment, leaving
// whatever the kill would leave. Installed for the life of a ScopedWriteFault, which puts back
// the one installed before it; none is installed outside tests.
struct WriteFault {
  enum class Stop {
    None,          // the write goes through
    AfterBytes,    // only the first `bytes` bytes reach the temporary, then the "kill"
    BeforeRename,  // the temporary is written and flushed whole, never renamed
  };
  Stop stop = Stop::None;
  size_t bytes = 0;
};
class ScopedWriteFault {
 public:
  // `decide` is asked once per WriteFileAtomic call with the target path.
  explicit ScopedWriteFault(std::function<WriteFault(const std::filesystem::path&)> decide);
  ~ScopedWriteFault();
  ScopedWriteFault(const ScopedWriteFault&) = delete;
  ScopedWriteFault& operator=(const ScopedWriteFault&) = delete;

 private:
  std::function<WriteFault(const std::filesystem::path&)> previous_;
};

}  // namespace engine

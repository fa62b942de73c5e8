#include "engine/FileIO.h"

#include <fcntl.h>
#include <unistd.h>

#include <algorithm>
#include <cerrno>
#include <cstdlib>
#include <cstring>
#include <fstream>
#include <sstream>

namespace engine {

Result<std::string> ReadTextFile(const std::filesystem::path& path) {
  std::ifstream in(path, std::ios::binary);
  if (!in) return Fail(path.string() + ": cannot be read: " + std::strerror(errno));
  std::ostringstream ss;
  ss << in.rdbuf();
  return ss.str();
}

namespace {
bool WriteAll(int fd, std::string_view content) {
  const char* p = content.data();
  size_t left = content.size();
  while (left > 0) {
    ssize_t n = ::write(fd, p, left);
    if (n < 0) {
      if (errno == EINTR) continue;
      return false;
    }
    p += n;
    left -= static_cast<size_t>(n);
  }
  return true;
}
}  // namespace

namespace {
// The installed test seam, if any (see ScopedWriteFault).
std::function<WriteFault(const std::filesystem::path&)>& FaultHook() {
  static std::function<WriteFault(const std::filesystem::path&)> hook;
  return hook;
}
}  // namespace

ScopedWriteFault::ScopedWriteFault(std::function<WriteFault(const std::filesystem::path&)> decide)
    : previous_(std::move(FaultHook())) {
  FaultHook() = std::move(decide);
}

ScopedWriteFault::~ScopedWriteFault() { FaultHook() = std::move(previous_); }

std::filesystem::path TemporaryPathOf(const std::filesystem::path& path) {
  std::filesystem::path tmp = path;
  tmp += ".tmp";
  return tmp;
}

bool RemoveStaleTemporary(const std::filesystem::path& path) {
  const std::filesystem::path tmp = TemporaryPathOf(path);
  std::error_code ec;
  if (!std::filesystem::is_regular_file(std::filesystem::symlink_status(tmp, ec))) return false;
  return std::filesystem::remove(tmp, ec);
}

Status WriteFileAtomic(const std::filesystem::path& path, std::string_view content) {
  auto fail = [&](const char* what) -> Status {
    return Fail(path.string() + ": " + what + ": " + std::strerror(errno));
  };
  const WriteFault fault = FaultHook() ? FaultHook()(path) : WriteFault{};
  auto stopped = [&]() -> Status {
    return Fail(path.string() + ": write stopped by a test fault");
  };
  std::error_code ec;
  if (path.has_parent_path()) std::filesystem::create_directories(path.parent_path(), ec);
  const std::filesystem::path tmp = TemporaryPathOf(path);
  int fd = ::open(tmp.c_str(), O_WRONLY | O_CREAT | O_TRUNC | O_CLOEXEC, 0644);
  if (fd < 0) return fail("cannot create temporary file");
  if (fault.stop == WriteFault::Stop::AfterBytes) {
    // What a kill in the middle of the write leaves: a cut temporary, the old file untouched.
    (void)WriteAll(fd, content.substr(0, std::min(fault.bytes, content.size())));
    ::close(fd);
    return stopped();
  }
  if (!WriteAll(fd, content) || ::fsync(fd) != 0) {
    int saved = errno;
    ::close(fd);
    ::unlink(tmp.c_str());
    errno = saved;
    return fail("cannot write");
  }
  if (::close(fd) != 0) {
    ::unlink(tmp.c_str());
    return fail("cannot close");
  }
  if (fault.stop == WriteFault::Stop::BeforeRename) return stopped();
  if (::rename(tmp.c_str(), path.c_str()) != 0) {
    int saved = errno;
    ::unlink(tmp.c_str());
    errno = saved;
    return fail("cannot replace");
  }
  // Make the rename itself durable.
  if (path.has_parent_path()) {
    int dir = ::open(path.parent_path().c_str(), O_RDONLY | O_DIRECTORY | O_CLOEXEC);
    if (dir >= 0) {
      ::fsync(dir);
      ::close(dir);
    }
  }
  return Ok();
}

namespace {

// "FILE:LINE:COLUMN" of the byte at `offset` (lines and columns from 1).
std::string Place(std::string_view text, size_t offset, const std::string& fileName) {
  if (offset > text.size()) offset = text.size();
  size_t line = 1, column = 1;
  for (size_t i = 0; i < offset; ++i) {
    if (text[i] == '\n') {
      ++line;
      column = 1;
    } else {
      ++column;
    }
  }
  return fileName + ":" + std::to_string(line) + ":" + std::to_string(column);
}

// The offset of the first bracket that opens a level beyond kMaxJsonDepth, outside strings;
// npos when the text stays within the limit. Runs before the parser so that no value deeper
// than the limit ever exists.
size_t TooDeepAt(std::string_view text) {
  int depth = 0;
  bool inString = false;
  for (size_t i = 0; i < text.size(); ++i) {
    const char c = text[i];
    if (inString) {
      if (c == '\\')
        ++i;  // the escaped character cannot end the string
      else if (c == '"')
        inString = false;
      continue;
    }
    if (c == '"') {
      inString = true;
    } else if (c == '[' || c == '{') {
      if (++depth > kMaxJsonDepth) return i;
    } else if (c == ']' || c == '}') {
      --depth;
    }
  }
  return std::string_view::npos;
}

// nlohmann's messages start "[json.exception.KIND.N] " and, for syntax errors, "parse error at
// line L, column C: "; the place is given our way instead.
std::string Message(const nlohmann::json::exception& e) {
  std::string what = e.what();
  if (what.rfind("[json.exception", 0) == 0) {
    if (auto pos = what.find("] "); pos != std::string::npos) what = what.substr(pos + 2);
  }
  if (what.rfind("parse error", 0) == 0) {
    if (auto pos = what.find(": "); pos != std::string::npos) what = what.substr(pos + 2);
  }
  return what;
}

}  // namespace

Result<Json> ParseJson(std::string_view text, const std::string& fileName) {
  if (const size_t at = TooDeepAt(text); at != std::string_view::npos)
    return Fail(Place(text, at, fileName) + ": nested deeper than " +
                std::to_string(kMaxJsonDepth) + " levels");
  try {
    return Json::parse(text.begin(), text.end());
  } catch (const nlohmann::json::parse_error& e) {
    // The byte offset, turned into a line and column a designer can find.
    const size_t offset = e.byte == 0 ? 0 : e.byte - 1;
    return Fail(Place(text, offset, fileName) + ": JSON syntax error: " + Message(e));
  } catch (const nlohmann::json::exception& e) {
    // A number beyond what a double holds (1e999) is reported as out of range, without a
    // place; the token it names is looked up to give one.
    std::string where = fileName;
    const std::string what = Message(e);
    if (auto open = what.find('\''), close = what.rfind('\'');
        open != std::string::npos && close > open + 1) {
      const std::string_view token(what.data() + open + 1, close - open - 1);
      if (auto at = text.find(token); at != std::string_view::npos)
        where = Place(text, at, fileName);
    }
    return Fail(where + ": " + what);
  }
}

std::filesystem::path KeptAsidePath(const std::filesystem::path& path, int age) {
  std::filesystem::path p = path;
  p += age == 0 ? std::string(".broken") : ".broken." + std::to_string(age);
  return p;
}

namespace {
// Shifts FILE.broken ... FILE.broken.3 one age on, dropping the oldest, so that FILE.broken is
// free for the newest copy.
bool MakeRoomAside(const std::filesystem::path& path) {
  std::error_code ec;
  std::filesystem::remove_all(KeptAsidePath(path, kKeptAsideCopies - 1), ec);
  for (int age = kKeptAsideCopies - 2; age >= 0; --age) {
    const std::filesystem::path from = KeptAsidePath(path, age);
    if (!std::filesystem::exists(std::filesystem::symlink_status(from, ec))) continue;
    std::filesystem::rename(from, KeptAsidePath(path, age + 1), ec);
    if (ec) return false;
  }
  return true;
}
}  // namespace

std::optional<std::filesystem::path> KeepAside(const std::filesystem::path& path) {
  std::error_code ec;
  if (!std::filesystem::exists(std::filesystem::symlink_status(path, ec))) return std::nullopt;
  if (!MakeRoomAside(path)) return std::nullopt;
  const std::filesystem::path target = KeptAsidePath(path, 0);
  std::filesystem::rename(path, target, ec);
  if (ec) return std::nullopt;
  return target;
}

std::optional<std::filesystem::path> KeepCopyAside(const std::filesystem::path& path) {
  std::error_code ec;
  if (!std::filesystem::is_regular_file(path, ec)) return std::nullopt;
  if (!MakeRoomAside(path)) return std::nullopt;
  const std::filesystem::path target = KeptAsidePath(path, 0);
  // Through a temporary, so that a kill during the copy never leaves a cut ".broken".
  Result<std::string> text = ReadTextFile(path);
  if (!text || !WriteFileAtomic(target, *text)) return std::nullopt;
  return target;
}

std::optional<std::filesystem::path> DefaultDataDir(std::string_view app) {
  if (const char* xdg = std::getenv("XDG_DATA_HOME"); xdg && *xdg)
    return std::filesystem::path(xdg) / app;
  if (const char* home = std::getenv("HOME"); home && *home)
    return std::filesystem::path(home) / ".local" / "share" / app;
  return std::nullopt;
}

}  // namespace engine

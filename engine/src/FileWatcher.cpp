/*
 * Detects edits under a folder by polling: a scan folds the path, size and write time of the
 * regular files it can read into one number, and Poll compares that with the number of the scan
 * before. The caller supplies the clock, and the first Poll only records the starting state. A
 * change is reported once, after a later scan finds the folder unchanged for the settle time.
 */
#include "engine/FileWatcher.h"

#include <string_view>

namespace engine {

namespace {
// FNV-1a, 64 bits: cheap and well spread over short texts.
uint64_t Mix(uint64_t h, const void* data, size_t size) {
  const auto* p = static_cast<const unsigned char*>(data);
  for (size_t i = 0; i < size; ++i) {
    h ^= p[i];
    h *= 1099511628211ull;
  }
  return h;
}
}  // namespace

FileWatcher::FileWatcher(std::filesystem::path root, double pollSeconds, double settleSeconds)
    : root_(std::move(root)), pollSeconds_(pollSeconds), settleSeconds_(settleSeconds) {}

uint64_t FileWatcher::Scan() const {
  namespace fs = std::filesystem;
  uint64_t sum = 0;
  std::error_code ec;
  fs::recursive_directory_iterator it(root_, fs::directory_options::skip_permission_denied, ec);
  for (; !ec && it != fs::recursive_directory_iterator(); it.increment(ec)) {
    std::error_code fileEc;
    if (!it->is_regular_file(fileEc)) continue;
    const uintmax_t size = it->file_size(fileEc);
    if (fileEc) continue;  // removed while we walked: the next poll sees it gone
    const auto time = it->last_write_time(fileEc).time_since_epoch().count();
    if (fileEc) continue;
    const std::string_view path = it->path().native();
    uint64_t h = Mix(14695981039346656037ull, path.data(), path.size());
    h = Mix(h, &size, sizeof size);
    h = Mix(h, &time, sizeof time);
    sum += h;  // a sum: the walk's order does not matter
  }
  return sum;
}

bool FileWatcher::Poll(double now) {
  if (!started_) {
    started_ = true;
    lastPoll_ = now;
    seen_ = Scan();
    return false;
  }
  if (now - lastPoll_ < pollSeconds_) return false;
  lastPoll_ = now;
  const uint64_t sum = Scan();
  // A further change restarts the wait: polling every 0.5 with a settle time of 1, changes seen at
  // 10.0 and 10.5 are reported at 11.5.
  if (sum != seen_) {
    seen_ = sum;
    pending_ = true;
    changedAt_ = now;
    return false;
  }
  if (pending_ && now - changedAt_ >= settleSeconds_) {
    pending_ = false;
    return true;
  }
  return false;
}

}  // namespace engine

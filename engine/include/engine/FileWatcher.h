#pragma once
#include <cstdint>
#include <filesystem>

namespace engine {

// Tells when the files under a folder have changed, by polling: every `pollSeconds` it walks
// the folder and sums a hash of each regular file's path, size and modification time (any
// order of the walk gives the same sum). A change is reported once the files have stayed as
// they are for `settleSeconds`, so an editor's save in several writes, or a folder copied file
// by file, is acted on once, whole. No threads and no operating system notifications (phones
// promise none); nothing is allocated between polls, and a poll that finds nothing new keeps
// nothing.
//
// The clock is the caller's: any seconds that only go forward (the window's clock, a test's
// steps).
class FileWatcher {
 public:
  explicit FileWatcher(std::filesystem::path root, double pollSeconds = 0.25,
                       double settleSeconds = 0.15);

  // True once per settled change. The first call takes the folder as it is (no change).
  [[nodiscard]] bool Poll(double now);

  // The sum of the folder as it is now (a missing folder sums to 0).
  [[nodiscard]] uint64_t Scan() const;
  [[nodiscard]] const std::filesystem::path& Root() const { return root_; }

 private:
  std::filesystem::path root_;
  double pollSeconds_;
  double settleSeconds_;
  bool started_ = false;
  bool pending_ = false;  // changed since the last report, not yet settled
  double lastPoll_ = 0.0;
  double changedAt_ = 0.0;
  uint64_t seen_ = 0;
};

}  // namespace engine

// The folder watcher on a temporary folder, driven by explicit clock values: a change is told
// once, after the files have stayed as they are for the settling time, and never while they
// keep changing.
#include <gtest/gtest.h>
#include <unistd.h>

#include <chrono>
#include <filesystem>
#include <functional>
#include <string>
#include <vector>

#include "engine/FileWatcher.h"
#include "support/TestFiles.h"

namespace {

namespace fs = std::filesystem;
using cs_test::Spill;

// The folder name holds just the process id, so tests in one process use the same path in turn and
// SetUp has to start it afresh. One file lies at the top and one in a subfolder, so nested files
// are covered from the start.
class FileWatcherTest : public ::testing::Test {
 protected:
  void SetUp() override {
    dir_ = fs::temp_directory_path() / ("cs-watch-" + std::to_string(::getpid()));
    fs::remove_all(dir_);
    fs::create_directories(dir_ / "data");
    Spill(dir_ / "build.json", "{}");
    Spill(dir_ / "data" / "prices.json", "{\"price\": 15}");
  }
  void TearDown() override { fs::remove_all(dir_); }

  fs::path dir_;
};

// Polls every 0.25 s, settles for 0.15 s (the defaults): times below are seconds of the test's
// clock.
TEST_F(FileWatcherTest, AChangeIsToldOnceAfterItSettles) {
  engine::FileWatcher w(dir_);
  EXPECT_FALSE(w.Poll(0.0)) << "the first look takes the folder as it is";
  EXPECT_FALSE(w.Poll(0.3)) << "nothing changed";
  // One byte longer than before, so the change does not hinge on the resolution of file times.
  Spill(dir_ / "data" / "prices.json", "{\"price\": 150}");
  // Just 0.1 s after the look at 0.3. The poll at 0.6 is the first one due, and the one at 0.9
  // finds the same state again.
  EXPECT_FALSE(w.Poll(0.4)) << "too soon after the last poll to look";
  EXPECT_FALSE(w.Poll(0.6)) << "seen, not settled yet";
  EXPECT_TRUE(w.Poll(0.9)) << "unchanged for a poll: told";
  EXPECT_FALSE(w.Poll(1.2)) << "told once";
  EXPECT_FALSE(w.Poll(5.0));
}

TEST_F(FileWatcherTest, FilesThatKeepChangingAreToldOnlyOnceTheyRest) {
  engine::FileWatcher w(dir_);
  (void)w.Poll(0.0);
  double t = 0.0;
  for (int i = 0; i < 6; ++i) {
    // A new file before each poll gives every look a different state, so settling starts over from
    // 0.25 to 1.5 s; the quiet poll at 1.75 reports.
    Spill(dir_ / "data" / ("part" + std::to_string(i) + ".json"), "{}");
    t += 0.25;
    EXPECT_FALSE(w.Poll(t)) << "a copy still going on, step " << i;
  }
  EXPECT_TRUE(w.Poll(t + 0.25));
}

TEST_F(FileWatcherTest, EveryKindOfChangeIsSeen) {
  const fs::path prices = dir_ / "data" / "prices.json";
  // The changes are applied in turn to the same folder and add up. The rename comes last because
  // earlier entries still need prices.json.
  const std::vector<std::pair<const char*, std::function<void()>>> changes = {
      {"same size, newer time",
       [&] {
         Spill(prices, "{\"price\": 16}");
         // Moves the time on by hand, since two quick writes of equal size could carry the same
         // time.
         fs::last_write_time(prices, fs::last_write_time(prices) + std::chrono::seconds(2));
       }},
      {"an older time put back (a file restored from a copy)",
       [&] { fs::last_write_time(prices, fs::last_write_time(prices) - std::chrono::hours(24)); }},
      {"a new file in a new folder",
       [&] {
         fs::create_directories(dir_ / "scenes");
         Spill(dir_ / "scenes" / "Level 2.json", "{}");
       }},
      {"a file removed", [&] { fs::remove(dir_ / "build.json"); }},
      {"a file renamed", [&] { fs::rename(prices, dir_ / "data" / "costs.json"); }},
  };
  for (const auto& [name, change] : changes) {
    // A new watcher takes the folder as the previous change left it, so each report belongs to its
    // own change.
    engine::FileWatcher w(dir_);
    (void)w.Poll(0.0);
    change();
    EXPECT_FALSE(w.Poll(0.25)) << name;
    EXPECT_TRUE(w.Poll(0.5)) << name;
  }
}

TEST_F(FileWatcherTest, AMissingFolderIsQuietUntilItAppears) {
  engine::FileWatcher w(dir_ / "not yet");
  // Zero stands for a folder that isn't there.
  EXPECT_EQ(w.Scan(), 0u);
  EXPECT_FALSE(w.Poll(0.0));
  EXPECT_FALSE(w.Poll(0.25));
  fs::create_directories(dir_ / "not yet");
  Spill(dir_ / "not yet" / "a.json", "{}");
  EXPECT_FALSE(w.Poll(0.5));
  EXPECT_TRUE(w.Poll(0.75));
}

TEST_F(FileWatcherTest, TheSumDoesNotDependOnTheFolderBeingWalkedAgain) {
  const engine::FileWatcher w(dir_);
  EXPECT_EQ(w.Scan(), w.Scan());
  // A folder with files must differ from the zero of an absent one, or its appearance would go
  // unnoticed.
  EXPECT_NE(w.Scan(), 0u);
}

}  // namespace

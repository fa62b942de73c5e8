// The interface panels in the window: the start-up cover before and after the interface scene
// has loaded, and the tutorial hand before the first touch, photographed under a virtual X server.
#include <gtest/gtest.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cmath>
#include <cstdlib>
#include <filesystem>
#include <string>
#include <vector>

#include "support/Picture.h"
#include "support/TestFiles.h"

namespace {

namespace fs = std::filesystem;
using cs_test::Picture;
using cs_test::Quoted;
using cs_test::Rgb;
using cs_test::Slurp;

constexpr Rgb kCoverBrown{0.36f, 0.21f, 0.13f};
constexpr Rgb kCream{1.f, 0.97f, 0.9f};
constexpr Rgb kHand{1.f, 0.86f, 0.72f};

class PanelScreenshotTest : public ::testing::Test {
 protected:
  void SetUp() override {
    if (std::system("command -v xvfb-run > /dev/null 2>&1") != 0)
      GTEST_SKIP() << "xvfb-run is not installed: no X server to open the window on";
    dir_ = fs::temp_directory_path() / ("cs-panels-" + std::to_string(::getpid()));
    fs::remove_all(dir_);
    fs::create_directories(dir_ / "data");
  }
  void TearDown() override {
    std::error_code ec;
    if (!dir_.empty()) fs::remove_all(dir_, ec);
  }
  // The frame at `seconds` of a first start with no input at all; false (and skipped) when
  // there is no GL window on this machine.
  bool Shoot(const std::string& seconds, Picture& pic) {
    fs::remove_all(dir_ / "data");
    fs::create_directories(dir_ / "data");
    const fs::path shot = dir_ / ("shot-" + seconds + ".png");
    const std::string command = "xvfb-run -a -s '-screen 0 1280x1024x24' " +
                                Quoted(CS_BINARY_PATH) + " --data-dir " + Quoted(dir_ / "data") +
                                " --assets " + Quoted(fs::path(CS_SOURCE_DIR) / "assets") +
                                " --screenshot " + Quoted(shot) + " --at " + seconds + " > " +
                                Quoted(dir_ / "out.txt") + " 2> " + Quoted(dir_ / "err.txt");
    const int status = std::system(command.c_str());
    const std::string err = Slurp(dir_ / "err.txt");
    EXPECT_TRUE(WIFEXITED(status)) << err;
    if (!WIFEXITED(status)) return false;
    if (WEXITSTATUS(status) == 4 || err.find("Xvfb failed to start") != std::string::npos) {
      skipped_ = "no GL window on this machine: " + err;
      return false;
    }
    EXPECT_EQ(WEXITSTATUS(status), 0) << err;
    std::string why;
    const bool png = cs_test::LoadPng(shot, pic, why);
    EXPECT_TRUE(png) << "not a PNG: " << why;
    if (!png) return false;
    EXPECT_EQ(pic.w, 540);
    EXPECT_EQ(pic.h, 960);
    return pic.w == 540 && pic.h == 960;
  }
  fs::path dir_;
  std::string skipped_;
};

TEST_F(PanelScreenshotTest, TheCoverShowsFromTheFirstMomentsUntilTheLevelIsUp) {
  // 0.1 s: only the start-up scene is up; 1.0 s: the interface scene has loaded, the level not.
  for (const char* at : {"0.1", "1.0"}) {
    Picture pic;
    if (!Shoot(at, pic)) {
      if (!skipped_.empty()) GTEST_SKIP() << skipped_;
      return;
    }
    const int all = pic.w * pic.h;
    EXPECT_GT(pic.Count(kCoverBrown, 0, 0, pic.w, pic.h, 0.06f), all * 8 / 10)
        << at << " s: the cover's brown fills the screen, never a blank one";
    EXPECT_GT(pic.Count(kCream, 40, 380, 500, 460), 2000)
        << at << " s: the title reads on the cover";
  }
}

TEST_F(PanelScreenshotTest, TheTutorialHandSwipesBeforeTheFirstTouch) {
  Picture pic;
  if (!Shoot("3.9", pic)) {
    if (!skipped_.empty()) GTEST_SKIP() << skipped_;
    return;
  }
  EXPECT_LT(pic.Count(kCoverBrown, 0, 0, pic.w, pic.h, 0.06f), pic.w * pic.h / 4)
      << "the cover is gone";
  // The hand swipes along a line 260 px below the middle, between x = 75 and 465.
  // The floor has tiles of nearly that colour: the line is compared with a band of floor above it.
  const int onLine = pic.Count(kHand, 40, 700, 500, 780, 0.08f);
  const int above = pic.Count(kHand, 40, 600, 500, 680, 0.08f);
  EXPECT_GT(onLine - above, 1500) << "no hand on its swiping line (" << onLine << " there, "
                                  << above << " above)";
  // Its hint: cream text on a brown backing low in the middle.
  EXPECT_GT(pic.Count(kCream, 150, 830, 390, 890), 400) << "no hint under the hand";
}

}  // namespace

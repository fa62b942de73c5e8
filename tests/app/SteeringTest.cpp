// Steers the shipped level's player with replayed finger drags through the built program, and
// reads where it ended from the exit line.
#include <gtest/gtest.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cmath>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <sstream>
#include <string>
#include <vector>

#include <nlohmann/json.hpp>

#include "support/TestFiles.h"

namespace {

namespace fs = std::filesystem;

using cs_test::Quoted;
using cs_test::Slurp;
using cs_test::Spill;

struct Position {
  float x = 0.f, y = 0.f, z = 0.f;  // world units
};

// The level is up about 2.7 s after start; the drags begin at 3 s. The player stands at
// (-8, 0, -12); the west wall's inner face is at x = -16 and the capsule's radius is 0.35.
class SteeringTest : public ::testing::Test {
 protected:
  void SetUp() override {
    dir_ = fs::temp_directory_path() /
           ("cs-steer-" + std::to_string(::getpid()) + "-" +
            ::testing::UnitTest::GetInstance()->current_test_info()->name());
    fs::remove_all(dir_);
    fs::create_directories(dir_ / "data");
  }
  void TearDown() override {
    std::error_code ec;
    fs::remove_all(dir_, ec);
  }

  // Plays `seconds` of game time with the pointer script `events` and returns the player's
  // final position; fails the test when the program does not end normally.
  Position Play(const std::string& events, double seconds) {
    Spill(dir_ / "input.txt", events);
    const std::string command = Quoted(CS_BINARY_PATH) + " --headless --seconds " +
                                std::to_string(seconds) + " --data-dir " + Quoted(dir_ / "data") +
                                " --assets " + Quoted(fs::path(CS_SOURCE_DIR) / "assets") +
                                " --input " + Quoted(dir_ / "input.txt") + " > " +
                                Quoted(dir_ / "out.txt") + " 2> " + Quoted(dir_ / "err.txt");
    const int status = std::system(command.c_str());
    const std::string out = Slurp(dir_ / "out.txt");
    EXPECT_TRUE(WIFEXITED(status) && WEXITSTATUS(status) == 0) << Slurp(dir_ / "err.txt");
    const auto exit = nlohmann::json::parse(out, nullptr, false);
    if (exit.is_discarded() || !exit.contains("playerPosition")) {
      ADD_FAILURE() << "no exit line with the player's position: " << out;
      return {};
    }
    EXPECT_EQ(exit["levelStarted"], true) << "the first touch starts the level";
    const auto& p = exit["playerPosition"];
    return {p[0].get<float>(), p[1].get<float>(), p[2].get<float>()};
  }

  fs::path dir_;
};

TEST_F(SteeringTest, TwoSecondsOfFullRightWalkTenUnitsAlongX) {
  // Down in the middle of the screen, 100 px right (twice the joystick's range) at 3.1 s, let
  // go at 5.1 s: two seconds at the 5 u/s walking speed.
  const Position p = Play("3.0 down 270 300\n3.1 move 370 300\n5.1 up 370 300\n", 6.0);
  EXPECT_NEAR(p.x, -8.f + 10.f, 0.25f);
  EXPECT_NEAR(p.y, 0.f, 0.05f) << "on the floor";
  EXPECT_NEAR(p.z, -12.f, 0.05f) << "straight along x";
}

TEST_F(SteeringTest, AWallStopsThePlayer) {
  struct Case {
    const char* name;
    const char* events;
    float zMin, zMax;  // where it may end along the wall
  };
  // West at full speed for 7 s would take it 35 units, far past the wall 7.65 units away; it
  // gets there at about 4.6 s. Up and to the left at 45° it gets there at about 5.3 s, at
  // z ≈ -4.35, and then slides north along the wall, at most at its 3.5 u/s northward speed.
  const std::vector<Case> cases = {
      {"pushed west", "3.0 down 270 300\n3.1 move 170 300\n10.1 up 170 300\n", -12.05f, -11.95f},
      {"pushed north-west", "3.0 down 270 300\n3.1 move 220 350\n10.1 up 220 350\n", -4.3f, 13.f},
  };
  // The program reports only where the player ends, so each push is played to several ends:
  // just after the contact, a little later and long after.
  for (const Case& c : cases)
    for (const double end : {5.5, 6.5, 10.5}) {
      SCOPED_TRACE(std::string(c.name) + " until " + std::to_string(end) + " s");
      const Position p = Play(c.events, end);
      EXPECT_NEAR(p.x, -16.f + 0.35f, 0.05f) << "touching the wall's inner face";
      EXPECT_GT(p.x, -16.f) << "never through it";
      EXPECT_NEAR(p.y, 0.f, 0.05f);
      EXPECT_GT(p.z, c.zMin);
      EXPECT_LT(p.z, c.zMax);
    }
}

}  // namespace

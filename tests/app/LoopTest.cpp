// Plays the first loop of the game through the built program, by pointer input only: walk to a
// cocoa tree and stand, walk to a money hand-out zone and collect, walk into the first unlock
// zone and pay. The market that earns money in the real store is stood in for by a money
// source station kept with these tests (tests/app/data/money-station.json), added to a copy of
// the shipped level.
#include <gtest/gtest.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <map>
#include <sstream>
#include <string>

#include <nlohmann/json.hpp>

#include "support/TestFiles.h"

namespace {

namespace fs = std::filesystem;
using Json = nlohmann::ordered_json;

using cs_test::Quoted;
using cs_test::Slurp;

// The level is up about 2.7 s after start. The player stands at (-8, 0, -12); tree 2 covers
// x -12.6..-9.4, z -12.6..-9.4; the hand-out zone is 2.5 wide around (-6, 0, -14); zone 0 is
// 2.2 wide around (-4, 0, -9). A full drag of 50 px walks 5 units a second.
constexpr const char* kLoop = R"(# to the tree: 2 units west
3.0 down 270 300
3.05 move 220 300
3.45 up 220 300
# stand: pods grow every 3 s; then to the hand-out zone, (4, -2) away
10.0 down 270 300
10.05 move 314.7 277.6
10.944 up 314.7 277.6
# stand and collect; then into zone 0, (2, 5) away
15.0 down 270 300
15.05 move 288.6 346.4
16.10 up 288.6 346.4
)";

class LoopTest : public ::testing::Test {
 protected:
  void SetUp() override {
    dir_ = fs::temp_directory_path() / ("cs-loop-" + std::to_string(::getpid()));
    fs::remove_all(dir_);
    fs::create_directories(dir_ / "data");
    fs::copy(fs::path(CS_SOURCE_DIR) / "assets", dir_ / "assets", fs::copy_options::recursive);
    const fs::path level = dir_ / "assets" / "scenes" / "Level 1.json";
    Json scene = Json::parse(Slurp(level));
    scene["objects"].push_back(Json::parse(
        Slurp(fs::path(CS_SOURCE_DIR) / "tests" / "app" / "data" / "money-station.json")));
    std::ofstream(level) << scene.dump(2);
    std::ofstream(dir_ / "loop.txt") << kLoop;
  }
  void TearDown() override {
    std::error_code ec;
    fs::remove_all(dir_, ec);
  }

  // Runs the program and returns its exit line; dump.json receives the scenes at exit.
  Json Play(double seconds, bool withInput, const std::string& dataDir = "data", int seed = 0) {
    const std::string command =
        Quoted(CS_BINARY_PATH) + " --headless --seconds " + std::to_string(seconds) + " --seed " +
        std::to_string(seed) + " --data-dir " + Quoted(dir_ / dataDir) + " --assets " +
        Quoted(dir_ / "assets") +
        (withInput ? " --input " + Quoted(dir_ / "loop.txt") : std::string()) + " --dump-scene " +
        Quoted(dir_ / "dump.json") + " > " + Quoted(dir_ / "out.txt") + " 2> " +
        Quoted(dir_ / "err.txt");
    const int status = std::system(command.c_str());
    EXPECT_TRUE(WIFEXITED(status) && WEXITSTATUS(status) == 0) << Slurp(dir_ / "err.txt");
    const Json exit = Json::parse(Slurp(dir_ / "out.txt"), nullptr, false);
    EXPECT_FALSE(exit.is_discarded()) << Slurp(dir_ / "out.txt");
    return exit;
  }

  // Whether each tree place and zone of the level is active, as the dump shows it.
  std::map<std::string, bool> Actives() {
    std::map<std::string, bool> out;
    const Json dump = Json::parse(Slurp(dir_ / "dump.json"));
    for (const Json& s : dump["scenes"])
      for (const Json& o : s["objects"])
        if (o["name"] == "Trees" || o["name"] == "Unlock Zones")
          for (const Json& c : o["children"])
            out[c["name"].get<std::string>()] = c["active"].get<bool>();
    return out;
  }

  fs::path dir_;
};

TEST_F(LoopTest, PodsMoneyAndTheFirstUnlockByPointerAloneThenARestartRestoresTheChain) {
  const Json first = Play(21, true);
  EXPECT_EQ(first["levelStarted"], true);
  EXPECT_EQ(first["unlockIndex"], 1);
  // Everything collected but the price of zone 0, paid once.
  EXPECT_GT(first["money"].get<int>(), 15);
  const Json prefs = Json::parse(Slurp(dir_ / "data" / "prefs.json"));
  EXPECT_EQ(prefs["UnlockerIndex"], 1);
  auto actives = Actives();
  EXPECT_TRUE(actives["Tree 3"] && actives["Tree 4"]) << "the zone opened what it guards";
  EXPECT_FALSE(actives["Tree 5"] || actives["Tree 6"]);
  EXPECT_FALSE(actives["Zone 0"]);
  EXPECT_TRUE(actives["Zone 1"]) << "the next zone of the chain";

  // The pods the player stood for are on its back.
  const Json dump = Json::parse(Slurp(dir_ / "dump.json"));
  size_t carried = 0;
  for (const Json& s : dump["scenes"])
    for (const Json& o : s["objects"])
      if (o["name"] == "Player")
        for (const Json& c : o["children"])
          if (c["name"] == "Stack") carried = c["children"].size();
  EXPECT_GE(carried, 1u);

  // Same data folder, no input: the chain comes back as it was, and so does the money.
  const Json second = Play(4, false);
  EXPECT_EQ(second["unlockIndex"], 1);
  EXPECT_EQ(second["money"], first["money"]);
  actives = Actives();
  EXPECT_TRUE(actives["Tree 3"] && actives["Tree 4"]);
  EXPECT_FALSE(actives["Zone 0"]);
  EXPECT_TRUE(actives["Zone 1"]);
}

TEST_F(LoopTest, OneSeedAndOneInputReproduceTheRunExactly) {
  const Json first = Play(12, true, "run-a", 7);
  const std::string firstDump = Slurp(dir_ / "dump.json");
  const Json second = Play(12, true, "run-b", 7);
  EXPECT_EQ(first, second);
  EXPECT_EQ(firstDump, Slurp(dir_ / "dump.json")) << "every object and field the same at the end";
}

}  // namespace

// The built-in player on the shipped store, through the built program: from a fresh data folder
// it earns money and opens the first zone of the chain within a bounded game time, logs each zone
// it pays, the progress it made comes back after a restart, and one seed plays the same game twice.
#include <gtest/gtest.h>
#include <sys/wait.h>
#include <unistd.h>

#include <algorithm>
#include <cstdlib>
#include <filesystem>
#include <regex>
#include <sstream>
#include <string>
#include <utility>
#include <vector>

#include <nlohmann/json.hpp>

#include "support/TestFiles.h"

namespace {

namespace fs = std::filesystem;
using Json = nlohmann::ordered_json;

using cs_test::Quoted;
using cs_test::Slurp;

struct Outcome {
  int status = -1;
  Json exit;        // the exit line
  std::string err;  // the log
};

class AutoplayTest : public ::testing::Test {
 protected:
  void SetUp() override {
    std::string pattern = (fs::temp_directory_path() / "cs-autoplay-XXXXXX").string();
    ASSERT_NE(::mkdtemp(pattern.data()), nullptr);
    dir_ = pattern;
  }
  void TearDown() override {
    std::error_code ec;
    fs::remove_all(dir_, ec);
  }

  Outcome Play(const std::string& dataDir, const std::string& args) {
    const std::string command = Quoted(CS_BINARY_PATH) + " --headless --data-dir " +
                                Quoted(dir_ / dataDir) + " " + args + " > " +
                                Quoted(dir_ / "out.txt") + " 2> " + Quoted(dir_ / "err.txt");
    const int status = std::system(command.c_str());
    Outcome r;
    r.status = WIFEXITED(status) ? WEXITSTATUS(status) : -1;
    r.err = Slurp(dir_ / "err.txt");
    r.exit = Json::parse(Slurp(dir_ / "out.txt"), nullptr, false);
    return r;
  }

  fs::path dir_;
};

// The progress lines in the log, by minute: money, unlock index, customers served, items on
// shelves.
std::vector<std::vector<int>> ProgressLines(const std::string& log) {
  static const std::regex line(
      R"(autoplay minute=(\d+) money=(-?\d+) unlockIndex=(\d+) customersServed=(\d+) itemsOnShelves=(\d+))");
  std::vector<std::vector<int>> out;
  std::istringstream in(log);
  for (std::string l; std::getline(in, l);) {
    std::smatch m;
    if (!std::regex_search(l, m, line)) continue;
    std::vector<int> row;
    for (size_t i = 1; i < m.size(); ++i) row.push_back(std::stoi(m[i].str()));
    out.push_back(row);
  }
  return out;
}

TEST_F(AutoplayTest, EarnsAndOpensTheFirstZoneThenARestartRestoresMoneyAndChain) {
  const Outcome first = Play("data", "--autoplay --seconds 245 --seed 11");
  ASSERT_EQ(first.status, 0) << first.err;
  ASSERT_FALSE(first.exit.is_discarded()) << first.err;
  ASSERT_GE(first.exit["unlockIndex"].get<int>(), 1)
      << "the first zone costs money, so money was earned";
  EXPECT_GT(first.exit["customersServed"].get<int>(), 0);
  EXPECT_EQ(Json::parse(Slurp(dir_ / "data" / "prefs.json"))["UnlockerIndex"],
            first.exit["unlockIndex"]);

  // One line a game minute, numbered in order; the chain and the service count never go back.
  const auto progress = ProgressLines(first.err);
  ASSERT_EQ(progress.size(), 4u) << first.err;
  for (size_t i = 0; i < progress.size(); ++i) {
    EXPECT_EQ(progress[i][0], static_cast<int>(i) + 1);
    if (i > 0) {
      EXPECT_GE(progress[i][2], progress[i - 1][2]);
      EXPECT_GE(progress[i][3], progress[i - 1][3]);
    }
  }

  // The same folder, nobody playing: money and chain as they were; the run-time figures start
  // again from nothing, and no progress lines without the player.
  const Outcome second = Play("data", "--seconds 4");
  ASSERT_EQ(second.status, 0) << second.err;
  EXPECT_EQ(second.exit["money"], first.exit["money"]);
  EXPECT_EQ(second.exit["unlockIndex"], first.exit["unlockIndex"]);
  EXPECT_EQ(second.exit["customersServed"], 0);
  EXPECT_EQ(second.exit["itemsOnShelves"], 0);
  EXPECT_TRUE(ProgressLines(second.err).empty());

  // Playing on from the restored state keeps the chain.
  const Outcome third = Play("data", "--autoplay --seconds 30 --seed 11");
  ASSERT_EQ(third.status, 0) << third.err;
  EXPECT_GE(third.exit["unlockIndex"].get<int>(), first.exit["unlockIndex"].get<int>());
}

struct Purchase {
  double t = 0.0;
  std::string kind, name;
  int price = 0;
};

std::vector<Purchase> Purchases(const std::string& log) {
  static const std::regex line(
      R"(autoplay purchase t=(\d+\.\d) kind=(zone|upgrade) name=(.+) price=(\d+)\s*$)");
  std::vector<Purchase> out;
  std::istringstream in(log);
  for (std::string l; std::getline(in, l);) {
    std::smatch m;
    if (std::regex_search(l, m, line))
      out.push_back({std::stod(m[1].str()), m[2].str(), m[3].str(), std::stoi(m[4].str())});
  }
  return out;
}

// The shipped level's unlock chain, in order: each zone's object name and price.
std::vector<std::pair<std::string, int>> ShippedChain() {
  const Json scene =
      Json::parse(Slurp(fs::path(CS_SOURCE_DIR) / "assets" / "scenes" / "Level 1.json"));
  auto find = [&](const std::string& path) -> const Json* {
    const Json* objects = &scene["objects"];
    const Json* found = nullptr;
    std::istringstream parts(path);
    for (std::string part; std::getline(parts, part, '/');) {
      found = nullptr;
      for (const Json& o : *objects)
        if (o.value("name", "") == part) found = &o;
      if (!found) return nullptr;
      static const Json kNoChildren = Json::array();
      objects = found->contains("children") ? &(*found)["children"] : &kNoChildren;
    }
    return found;
  };
  std::vector<std::pair<std::string, int>> chain;
  for (const Json& o : scene["objects"])
    for (const Json& c : o.value("components", Json::array()))
      if (c["type"] == "UnlockerManager")
        for (const Json& path : c["Unlockers"]) {
          const Json* zone = find(path.get<std::string>());
          if (!zone) continue;
          for (const Json& zc : (*zone)["components"])
            if (zc["type"] == "Unlocker")
              chain.emplace_back((*zone)["name"], zc["_requiredResource"].get<int>());
        }
  return chain;
}

// Every zone the chain moves past is one purchase line, with the zone's name and full price, at the
// game second it was paid; the zones a restart restores were bought before and are not logged
// again.
TEST_F(AutoplayTest, EachPaidZoneIsLoggedAsAPurchaseOnceAndARestoreBuysNothing) {
  const auto chain = ShippedChain();
  ASSERT_GE(chain.size(), 2u);
  const Outcome first = Play("data", "--autoplay --seconds 420 --seed 11 --log-level info");
  ASSERT_EQ(first.status, 0) << first.err;
  const int paid = first.exit["unlockIndex"].get<int>();
  ASSERT_GE(paid, 2) << first.err;
  EXPECT_NE(first.err.find("autoplay chain zones=" + std::to_string(chain.size()) + " paid=0"),
            std::string::npos)
      << first.err;

  const auto bought = Purchases(first.err);
  ASSERT_EQ(bought.size(), static_cast<size_t>(paid)) << first.err;
  for (size_t i = 0; i < bought.size(); ++i) {
    SCOPED_TRACE(i);
    EXPECT_EQ(bought[i].kind, "zone");
    EXPECT_EQ(bought[i].name, chain[i].first);
    EXPECT_EQ(bought[i].price, chain[i].second);
    EXPECT_GT(bought[i].t, i > 0 ? bought[i - 1].t : 0.0);
  }
  // Timed where the chain moved: each minute's line counts exactly the purchases made by then.
  const auto progress = ProgressLines(first.err);
  ASSERT_FALSE(progress.empty());
  for (const auto& row : progress) {
    const double by = 60.0 * row[0];
    const auto made =
        std::count_if(bought.begin(), bought.end(), [by](const Purchase& p) { return p.t <= by; });
    EXPECT_EQ(made, row[2]) << "minute " << row[0];
  }

  // Playing on from the same folder: the restored zones are no purchases.
  const Outcome second = Play("data", "--autoplay --seconds 20 --seed 11 --log-level info");
  ASSERT_EQ(second.status, 0) << second.err;
  EXPECT_NE(second.err.find("autoplay chain zones=" + std::to_string(chain.size()) +
                            " paid=" + std::to_string(paid)),
            std::string::npos)
      << second.err;
  EXPECT_TRUE(Purchases(second.err).empty()) << second.err;
}

TEST_F(AutoplayTest, OneSeedPlaysTheSameGameTwice) {
  const Outcome a = Play("a", "--autoplay --seconds 90 --seed 5");
  const Outcome b = Play("b", "--autoplay --seconds 90 --seed 5");
  ASSERT_EQ(a.status, 0) << a.err;
  ASSERT_EQ(b.status, 0) << b.err;
  EXPECT_EQ(a.exit, b.exit);
  EXPECT_EQ(ProgressLines(a.err), ProgressLines(b.err));
  EXPECT_GT(a.exit["customersServed"].get<int>(), 0) << "a run that did something";
}

// Zone 0 walled in on all four sides, with money enough to pay it from the start: the player
// cannot reach the zone, gives it up for a while each time it looks, and keeps the store going.
TEST_F(AutoplayTest, AZoneThatCannotBeReachedIsGivenUpAndPlayGoesOn) {
  fs::copy(fs::path(CS_SOURCE_DIR) / "assets", dir_ / "assets", fs::copy_options::recursive);
  const fs::path level = dir_ / "assets" / "scenes" / "Level 1.json";
  Json scene = Json::parse(Slurp(level));
  Json cage = Json::parse(R"({"name": "Cage", "layer": 6, "position": [-4, 1, -9],
    "components": [{"type": "NavMeshStatic", "walkable": false}],
    "children": [
      {"name": "N", "position": [0, 0, 1.75], "components": [{"type": "BoxCollider", "size": [4, 2, 0.5]}]},
      {"name": "S", "position": [0, 0, -1.75], "components": [{"type": "BoxCollider", "size": [4, 2, 0.5]}]},
      {"name": "E", "position": [1.75, 0, 0], "components": [{"type": "BoxCollider", "size": [0.5, 2, 4]}]},
      {"name": "W", "position": [-1.75, 0, 0], "components": [{"type": "BoxCollider", "size": [0.5, 2, 4]}]}]})");
  for (Json& child : cage["children"]) child["layer"] = 6;
  scene["objects"].push_back(cage);
  cs_test::Spill(level, scene.dump(2));
  std::string guid;
  const Json variables = Json::parse(Slurp(dir_ / "assets" / "data" / "variables.json"));
  for (const Json& a : variables["assets"])
    if (a["name"] == "Money") guid = a["_guid"].get<std::string>();
  ASSERT_FALSE(guid.empty());
  fs::create_directories(dir_ / "data");
  cs_test::Spill(dir_ / "data" / "gamedata.json", R"({"keys":[")" + guid + R"("],"values":[100]})");

  const Outcome r =
      Play("data", "--autoplay --seconds 120 --seed 2 --assets " + Quoted(dir_ / "assets"));
  ASSERT_EQ(r.status, 0) << r.err;
  EXPECT_EQ(r.exit["unlockIndex"], 0);
  EXPECT_GE(r.exit["money"].get<int>(), 100) << "nothing paid";
  EXPECT_GT(r.exit["customersServed"].get<int>(), 3) << "the store went on";
}

TEST_F(AutoplayTest, TheAutoplayerAndAnInputScriptCannotBothDriveThePointer) {
  cs_test::Spill(dir_ / "input.txt", "1 down 270 300\n");
  const Outcome r = Play("data", "--autoplay --seconds 1 --input " + Quoted(dir_ / "input.txt"));
  EXPECT_EQ(r.status, 2);
  EXPECT_TRUE(r.exit.is_discarded()) << "no exit line";
  EXPECT_NE(r.err.find("chocolate-store: "), std::string::npos) << r.err;
}

}  // namespace

// The whole shipped chain, played by the built-in player through the built program from a fresh
// data folder: for each of four seeds every zone of the level's unlock chain is paid and staff is
// hired within the hour (scripts/pacing holds the chain to 45 minutes), and every product kind the
// level's shelves sell has been bought at least once; a restart from that folder brings back every
// opened station. What the chain holds and which kinds are shelved is read from the level, so the
// test follows the level as it grows.
#include <gtest/gtest.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cstdlib>
#include <filesystem>
#include <functional>
#include <set>
#include <string>
#include <vector>

#include <nlohmann/json.hpp>

#include "support/TestFiles.h"

namespace {

namespace fs = std::filesystem;
using Json = nlohmann::ordered_json;
using cs_test::Quoted;
using cs_test::Slurp;

const fs::path kAssets = fs::path(CS_SOURCE_DIR) / "assets";

// The item kinds in their enumeration order, as the data files spell them.
const std::vector<std::string> kKinds = {"COCAOSEED",  "CHOCALATEPACKAGE", "HERSHEYKISSES",
                                         "HAZELNUT",   "FERREROROCHER",    "CHOCALATECOOKIE",
                                         "MMCHOCOLATE"};

// Every object of the level, and of the templates it places, with its components.
void EachObject(const Json& o, const std::function<void(const Json&)>& visit) {
  visit(o);
  if (o.contains("template")) {
    const fs::path file = kAssets / "templates" / (o["template"].get<std::string>() + ".json");
    if (fs::exists(file)) {
      Json placed = Json::parse(Slurp(file));
      if (o.contains("name")) placed["name"] = o["name"];  // the scene names the copy
      EachObject(placed, visit);
    }
  }
  for (const Json& child : o.value("children", Json::array())) EachObject(child, visit);
}

const Json& Level() {
  static const Json level = Json::parse(Slurp(kAssets / "scenes" / "Level 1.json"));
  return level;
}

// The kind an item pool hands out: the Pickable of its template.
std::string KindOfPool(const std::string& pool) {
  for (const auto& entry : fs::directory_iterator(kAssets / "data")) {
    if (entry.path().extension() != ".json") continue;
    const Json data = Json::parse(Slurp(entry.path()), nullptr, false);
    if (data.is_discarded() || !data.contains("assets")) continue;
    for (const Json& a : data["assets"]) {
      if (a.value("name", "") != pool || !a.contains("_behaviour")) continue;
      std::string kind;
      EachObject(Json::parse(
                     Slurp(kAssets / "templates" / (a["_behaviour"].get<std::string>() + ".json"))),
                 [&kind](const Json& o) {
                   for (const Json& c : o.value("components", Json::array()))
                     if (c["type"] == "Pickable") kind = c.value("PickableTypes", "COCAOSEED");
                 });
      return kind;
    }
  }
  return {};
}

// The kinds on the level's shelves.
std::set<std::string> ShelvedKinds() {
  std::set<std::string> kinds;
  for (const Json& o : Level()["objects"])
    EachObject(o, [&kinds](const Json& object) {
      for (const Json& c : object.value("components", Json::array()))
        if (c["type"] == "MarketShelf" && c.contains("pickableToSend"))
          kinds.insert(KindOfPool(c["pickableToSend"].get<std::string>()));
    });
  return kinds;
}

size_t ChainLength() {
  for (const Json& o : Level()["objects"])
    for (const Json& c : o.value("components", Json::array()))
      if (c["type"] == "UnlockerManager") return c["Unlockers"].size();
  return 0;
}

// Names of the shelves in a scene dump whose object and every ancestor are active.
void ActiveShelves(const Json& o, bool parentActive, std::set<std::string>& out) {
  const bool active = parentActive && o.value("active", true);
  for (const Json& c : o.value("components", Json::array()))
    if (c["type"] == "MarketShelf" && active) out.insert(o.value("name", ""));
  for (const Json& child : o.value("children", Json::array())) ActiveShelves(child, active, out);
}

class AutoplayChainTest : public ::testing::Test {
 protected:
  void SetUp() override {
    std::string pattern = (fs::temp_directory_path() / "cs-autoplay-chain-XXXXXX").string();
    ASSERT_NE(::mkdtemp(pattern.data()), nullptr);
    dir_ = pattern;
  }
  void TearDown() override {
    std::error_code ec;
    fs::remove_all(dir_, ec);
  }

  struct Outcome {
    int status = -1;
    Json exit;
    std::string err;
  };
  Outcome Play(const std::string& data, const std::string& args) {
    const fs::path out = dir_ / (data + ".out"), err = dir_ / (data + ".err");
    const std::string command = Quoted(CS_BINARY_PATH) + " --headless --data-dir " +
                                Quoted(dir_ / data) + " " + args + " > " + Quoted(out) + " 2> " +
                                Quoted(err);
    const int status = std::system(command.c_str());
    Outcome r;
    r.status = WIFEXITED(status) ? WEXITSTATUS(status) : -1;
    r.err = Slurp(err);
    r.exit = Json::parse(Slurp(out), nullptr, false);
    return r;
  }

  fs::path dir_;
};

TEST_F(AutoplayChainTest, EverySeedOpensTheWholeChainWithinTheHourSellsEveryShelvedKindAndHires) {
  const size_t zones = ChainLength();
  const std::set<std::string> sold = ShelvedKinds();
  ASSERT_GE(zones, 1u);
  ASSERT_TRUE(sold.count("COCAOSEED")) << "the pod shelf";
  EXPECT_FALSE(sold.count("HAZELNUT")) << "hazelnuts are an input only";

  std::set<std::string> shelvesAtEnd;
  for (int seed = 1; seed <= 4; ++seed) {
    SCOPED_TRACE("seed " + std::to_string(seed));
    const std::string data = "seed" + std::to_string(seed);
    const Outcome r = Play(data, "--autoplay --seconds 3600 --seed " + std::to_string(seed));
    ASSERT_EQ(r.status, 0) << r.err;
    ASSERT_FALSE(r.exit.is_discarded()) << r.err;
    EXPECT_EQ(r.exit["unlockIndex"].get<size_t>(), zones) << "every zone of the chain paid";

    // The seven kinds, in their order, each with its count.
    const Json& byKind = r.exit["soldByKind"];
    ASSERT_TRUE(byKind.is_object());
    std::vector<std::string> keys;
    for (const auto& [key, value] : byKind.items()) keys.push_back(key);
    EXPECT_EQ(keys, kKinds);
    for (const std::string& kind : sold)
      EXPECT_GT(byKind.value(kind, 0), 0) << kind << " never sold";
    EXPECT_EQ(byKind.value("HAZELNUT", -1), 0) << "no shelf sells hazelnuts";
    // The export dock, opened with the chain, bought something from the player.
    const Json& atDock = r.exit["soldAtDock"];
    ASSERT_TRUE(atDock.is_object());
    int docked = 0;
    for (const auto& [key, value] : atDock.items()) docked += value.get<int>();
    EXPECT_GT(docked, 0) << "nothing sold at the dock";
    // Upgrades bought on the way, and staff hired once the chain stands.
    EXPECT_GE(r.exit["employees"].get<int>(), 1);
    EXPECT_EQ(r.exit["upgradeLevels"]["HRupgradeThreeLevel"].get<int>(),
              r.exit["employees"].get<int>() + 1);
    EXPECT_GE(r.exit["upgradeLevels"]["PlayerupgradeOneLevel"].get<int>(), 2);

    if (seed == 1) {
      // The same folder again, nobody playing: the chain stands as it was paid.
      const Outcome again = Play(data, "--seconds 4 --dump-scene " + Quoted(dir_ / "dump.json"));
      ASSERT_EQ(again.status, 0) << again.err;
      EXPECT_EQ(again.exit["unlockIndex"].get<size_t>(), zones);
      const Json dump = Json::parse(Slurp(dir_ / "dump.json"));
      for (const Json& scene : dump["scenes"])
        if (scene["name"] == "Level 1")
          for (const Json& o : scene["objects"]) ActiveShelves(o, true, shelvesAtEnd);
    }
  }
  // Every shelf of the level is open after the restart: each was behind a paid zone or open from
  // the start.
  std::set<std::string> shelves;
  for (const Json& o : Level()["objects"])
    EachObject(o, [&shelves](const Json& object) {
      for (const Json& c : object.value("components", Json::array()))
        if (c["type"] == "MarketShelf") shelves.insert(object.value("name", ""));
    });
  EXPECT_EQ(shelvesAtEnd, shelves);
}

}  // namespace

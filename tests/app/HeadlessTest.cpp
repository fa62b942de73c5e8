// Runs the built program as a player's machine would, in temporary data and asset folders.
#include <fcntl.h>
#include <gtest/gtest.h>
#include <poll.h>
#include <signal.h>
#include <sys/wait.h>
#include <unistd.h>

#include <algorithm>
#include <chrono>
#include <cmath>
#include <cstdint>
#include <cstdlib>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <functional>
#include <optional>
#include <sstream>
#include <ostream>
#include <string>
#include <vector>

#include <nlohmann/json.hpp>

#include "support/TestFiles.h"

namespace {

namespace fs = std::filesystem;
using Json = nlohmann::ordered_json;

using cs_test::Slurp;
using cs_test::Spill;

// Splits at newlines. A final newline adds no empty last entry and an empty text gives an empty
// list, so a size of 1 means exactly one line, whether or not it was ended.
std::vector<std::string> Lines(const std::string& text) {
  std::vector<std::string> lines;
  std::istringstream in(text);
  for (std::string l; std::getline(in, l);) lines.push_back(l);
  return lines;
}

// What one run left behind. The default status of -1 matches no real outcome, so a run whose pipes
// could not be made fails the callers' checks of status.
struct Result {
  int status = -1;  // exit status, or 128 + signal
  std::string out;
  std::string err;
};

// One start of the program. The args leave out the program's own name, which RunProgram puts
// first, and a signal of 0 means none is sent.
struct Launch {
  std::vector<std::string> args;
  std::vector<std::string> env;    // extra "NAME=value" entries
  std::vector<std::string> unset;  // names dropped from the environment
  int signal = 0;                  // sent once, when standard error holds `signalAfterLine`
  std::string signalAfterLine;
};

// Starts the program, collects both output streams, and waits for it (killing it after a minute).
Result RunProgram(const Launch& l) {
  // Close-on-exec drops the pipes' original descriptors in the started program, leaving it just
  // the copies on 1 and 2. A write end kept open elsewhere would hold back the end of file that
  // the reading loop waits for.
  int outPipe[2], errPipe[2];
  if (::pipe2(outPipe, O_CLOEXEC) != 0 || ::pipe2(errPipe, O_CLOEXEC) != 0) return {};
  std::vector<std::string> envText;
  for (char** e = environ; *e; ++e) {
    const std::string entry = *e;
    bool drop = false;
    // The "=" is part of the compared prefix and the match must begin at position 0, so unsetting
    // HOME leaves entries such as XDG_DATA_HOME or HOMEPAGE alone.
    for (const std::string& name : l.unset) drop = drop || entry.rfind(name + "=", 0) == 0;
    if (!drop) envText.push_back(entry);
  }
  for (const std::string& e : l.env) envText.push_back(e);
  // These arrays hold pointers into the strings, so they are filled once the string lists are
  // complete. Adding to envText or args after this could move the strings and leave dangling
  // pointers.
  std::vector<char*> argv, envp;
  std::string binary = CS_BINARY_PATH;
  argv.push_back(binary.data());
  // A copy, because execve wants writable char pointers and the launch is const.
  std::vector<std::string> args = l.args;
  for (std::string& a : args) argv.push_back(a.data());
  argv.push_back(nullptr);
  for (std::string& e : envText) envp.push_back(e.data());
  // execve finds the end of both arrays by a null pointer.
  envp.push_back(nullptr);

  // Everything that allocates is done before the fork, so the child just redirects its streams and
  // execs. If the exec fails it leaves through _exit with 127, which skips the test process's exit
  // handlers and buffered output.
  const pid_t pid = ::fork();
  if (pid == 0) {
    ::dup2(outPipe[1], 1);
    ::dup2(errPipe[1], 2);
    ::execve(binary.c_str(), argv.data(), envp.data());
    ::_exit(127);
  }
  ::close(outPipe[1]);
  ::close(errPipe[1]);
  // The parent has closed its write ends by now, so each pipe reaches end of file once the
  // program's side is closed.
  Result r;
  const auto start = std::chrono::steady_clock::now();
  // Without a signal to send this starts out true, which switches off the search for the marker
  // line.
  bool signalled = l.signal == 0;
  pollfd fds[2] = {{outPipe[0], POLLIN, 0}, {errPipe[0], POLLIN, 0}};
  std::string* sinks[2] = {&r.out, &r.err};
  // Streams not yet at end of file. The loop runs until both are closed, so output written just
  // before the exit is still collected.
  int open = 2;
  while (open > 0) {
    const auto ms = std::chrono::duration_cast<std::chrono::milliseconds>(
                        std::chrono::steady_clock::now() - start)
                        .count();
    // The whole of standard error so far is searched, not just the newest piece, so a marker split
    // over two reads is still found. The flag keeps the signal from being sent twice.
    if (!signalled && r.err.find(l.signalAfterLine) != std::string::npos) {
      ::kill(pid, l.signal);
      signalled = true;
    }
    // The limit is wall-clock time, not game time. After the kill the loop is left at once, and
    // the waitpid below still reaps the process, giving status 137 (128 + 9).
    if (ms > 60000) {
      ::kill(pid, SIGKILL);
      ADD_FAILURE() << "the program did not end within a minute";
      break;
    }
    // The 20 ms timeout brings the loop back to the marker and deadline checks even when the
    // program prints nothing. An interrupted poll is retried the same way.
    if (::poll(fds, 2, 20) <= 0) continue;
    for (int i = 0; i < 2; ++i) {
      // POLLHUP counts as readable too: after the writer has gone there may be bytes left in the
      // pipe, and it takes a read returning 0 to know they are used up.
      if (fds[i].fd < 0 || !(fds[i].revents & (POLLIN | POLLHUP))) continue;
      char buf[4096];
      const ssize_t n = ::read(fds[i].fd, buf, sizeof buf);
      if (n > 0) {
        sinks[i]->append(buf, static_cast<size_t>(n));
      } else {
        ::close(fds[i].fd);
        // poll skips negative descriptors, so a finished stream no longer wakes it while the other
        // one goes on.
        fds[i].fd = -1;
        --open;
      }
    }
  }
  int status = 0;
  ::waitpid(pid, &status, 0);
  // The shell's convention for deaths by signal: an unhandled SIGTERM (15) reads as 143, while a
  // program that catches it and exits normally reads as its own exit status.
  r.status = WIFEXITED(status) ? WEXITSTATUS(status) : 128 + WTERMSIG(status);
  return r;
}

// Gives each test a temporary folder of its own, with the program's data in a subfolder. Tests
// prepare files there, run the program through Play or RunProgram, and then judge the exit line,
// standard error and the files left behind.
class HeadlessTest : public ::testing::Test {
 protected:
  void SetUp() override {
    // Process id and test name together keep apart tests that run at the same time in separate
    // processes.
    dir_ = fs::temp_directory_path() /
           ("cs-app-" + std::to_string(::getpid()) + "-" +
            ::testing::UnitTest::GetInstance()->current_test_info()->name());
    // A process id can come round again, so a folder left by an earlier run is cleared before use.
    fs::remove_all(dir_);
    fs::create_directories(Data());
  }
  void TearDown() override {
    // With an error code the removal does not throw, so a failed clean-up cannot turn a passed
    // test into a failed one.
    std::error_code ec;
    fs::remove_all(dir_, ec);
  }

  [[nodiscard]] fs::path Data() const { return dir_ / "data"; }
  [[nodiscard]] fs::path SaveFile() const { return Data() / "gamedata.json"; }
  [[nodiscard]] static fs::path ShippedAssets() { return fs::path(CS_SOURCE_DIR) / "assets"; }

  // A copy of the shipped data to change.
  fs::path CopyAssets() {
    // The shipped folder is never edited in place, since the other tests read it and run from it.
    const fs::path to = dir_ / "assets";
    fs::copy(ShippedAssets(), to, fs::copy_options::recursive);
    return to;
  }

  // The identifier under which the shipped money is saved.
  [[nodiscard]] static std::string MoneyGuid() {
    // Read from the shipped data, so the tests follow if the identifier is changed there.
    const Json j = Json::parse(Slurp(ShippedAssets() / "data" / "variables.json"));
    for (const Json& a : j["assets"])
      if (a["name"] == "Money") return a["_guid"].get<std::string>();
    ADD_FAILURE() << "no Money asset";
    return "";
  }

  // Runs headless in this test's data folder. The args of `more` are overwritten, so it can only
  // bring environment changes and a signal; arguments belong in `extra`.
  Result Play(std::vector<std::string> extra, const Launch& more = {}) {
    Launch l = more;
    l.args = {"--headless", "--data-dir", Data().string()};
    l.args.insert(l.args.end(), extra.begin(), extra.end());
    return RunProgram(l);
  }

  // The exit line, which must be the only line on standard output.
  static Json ExitLine(const Result& r) {
    // The checks here do not stop the calling test, so callers assert the status first, which
    // gives the clearer message when a run failed.
    const std::vector<std::string> lines = Lines(r.out);
    EXPECT_EQ(lines.size(), 1u) << r.out;
    if (lines.empty()) return Json();
    return Json::parse(lines.back());
  }

  // The save file: exactly {"keys":[...],"values":[...]} written compactly; the pairs by key.
  std::vector<std::pair<std::string, int>> SavedPairs() {
    const std::string text = Slurp(SaveFile());
    const Json j = Json::parse(text);
    // The ordered JSON type keeps members in file order, so writing the parsed text out again
    // gives the same bytes only if the file had no extra whitespace. With a sorting type, a
    // different member order would fail here as well.
    EXPECT_EQ(j.dump(), text) << "compact, nothing around it";
    std::vector<std::string> members;
    for (auto it = j.begin(); it != j.end(); ++it) members.push_back(it.key());
    EXPECT_EQ(members, (std::vector<std::string>{"keys", "values"}));
    std::vector<std::pair<std::string, int>> pairs;
    // Keys and values belong together by index, so lists of different lengths cannot be paired and
    // the result stays empty.
    if (j["keys"].size() != j["values"].size()) {
      ADD_FAILURE() << text;
      return pairs;
    }
    for (size_t i = 0; i < j["keys"].size(); ++i)
      pairs.emplace_back(j["keys"][i].get<std::string>(), j["values"][i].get<int>());
    return pairs;
  }
  // Returns the first match. An absent key gives nullopt, which is not equal to 0, so comparing
  // the result with 0 also proves that the key was written.
  [[nodiscard]] static std::optional<int> Find(
      const std::vector<std::pair<std::string, int>>& pairs, const std::string& key) {
    for (const auto& [k, v] : pairs)
      if (k == key) return v;
    return std::nullopt;
  }

  fs::path dir_;
};

TEST_F(HeadlessTest, PlaysTheGivenGameSecondsThenSavesAndReports) {
  const Result r = Play({"--seconds", "5", "--seed", "7"});
  ASSERT_EQ(r.status, 0) << r.err;
  const Json exit = ExitLine(r);
  EXPECT_DOUBLE_EQ(exit["gameSeconds"].get<double>(), 5.0);
  // 60 frames for each game second: 5 × 60 = 300.
  EXPECT_EQ(exit["frames"], 300);
  EXPECT_EQ(exit["scenes"], Json::parse(R"(["Init","UI","Level 1"])"));
  EXPECT_EQ(exit["money"], 0);
  EXPECT_EQ(exit["gameStarted"], false) << "nobody touched the screen";
  EXPECT_EQ(exit["levelStarted"], false);

  const auto pairs = SavedPairs();
  // The money is saved even at its starting value, so the key must be there with 0 rather than be
  // missing.
  EXPECT_EQ(Find(pairs, MoneyGuid()), 0);
  EXPECT_FALSE(fs::exists(Data() / "gamedata.json.tmp"));
}

// The exit line's staff figures: no Employee in a fresh store, and the six upgrade levels by
// their preference keys, a level never bought (missing or 0) reading 1.
TEST_F(HeadlessTest, TheExitLineReportsEmployeesAndUpgradeLevels) {
  // Covers the three ways a level can be stored: one bought up to 3, one present as 0, and four
  // with no key at all. The last two kinds must both read 1.
  Spill(Data() / "prefs.json", R"({"HRupgradeTwoLevel": 3, "PlayerupgradeOneLevel": 0})");
  const Result r = Play({"--seconds", "3"});
  ASSERT_EQ(r.status, 0) << r.err;
  const Json exit = ExitLine(r);
  EXPECT_EQ(exit["employees"], 0);
  EXPECT_EQ(exit["upgradeLevels"], Json::parse(R"({"HRupgradeOneLevel": 1, "HRupgradeTwoLevel": 3,
      "HRupgradeThreeLevel": 1, "PlayerupgradeOneLevel": 1, "PlayerupgradeTwoLevel": 1, "PlayerupgradeThreeLevel": 1})"));
}

// The coins the shop spends, as the "Coin" preference holds them at exit.
TEST_F(HeadlessTest, TheExitLineReportsTheCoins) {
  Spill(Data() / "prefs.json", R"({"Coin": 7})");
  const Result r = Play({"--seconds", "1"});
  ASSERT_EQ(r.status, 0) << r.err;
  EXPECT_EQ(ExitLine(r)["coin"], 7);
}

// The autoplay player's first look into the shop (at 10 s) buys the cheapest item the coins
// allow through the panel's buttons; the figure wears it from then on.
TEST_F(HeadlessTest, AutoplayBuysFromTheShopWhenTheCoinsAllow) {
  Spill(Data() / "prefs.json", R"({"Coin": 7})");
  const Result r = Play({"--autoplay", "--seconds", "11"});
  ASSERT_EQ(r.status, 0) << r.err;
  EXPECT_NE(r.err.find("autoplay purchase t=10.1 kind=shop name=Red Hat price=3"),
            std::string::npos)
      << r.err;
  // 7 coins less the price of 3 leaves 4.
  EXPECT_EQ(ExitLine(r)["coin"], 4);
  EXPECT_EQ(Json::parse(Slurp(Data() / "prefs.json"))["WornItem"], "Red Hat");
}

TEST_F(HeadlessTest, RestoresTheSavedMoneyAndRewritesOnlyTheListedSaveables) {
  const std::string guid = MoneyGuid();
  // One key that no listed saveable has and one that is the money's, so a single run shows both
  // the restoring and the dropping.
  Spill(SaveFile(), R"({"keys":["retired-variable",")" + guid + R"("],"values":[9,42]})");
  const Result r = Play({"--seconds", "3"});
  ASSERT_EQ(r.status, 0) << r.err;
  EXPECT_EQ(ExitLine(r)["money"], 42);
  const auto pairs = SavedPairs();
  EXPECT_EQ(Find(pairs, guid), 42);
  EXPECT_EQ(Find(pairs, "retired-variable"), std::nullopt);
}

TEST_F(HeadlessTest, ADamagedSaveFileIsKeptAsideWithAWarning) {
  struct Case {
    const char* level;
    bool warns;
  };
  for (const Case c : {Case{"warning", true}, Case{"off", false}}) {
    SCOPED_TRACE(c.level);
    // Each round starts from an empty folder; otherwise the second could pass on the .broken file
    // that the first one left.
    fs::remove_all(Data());
    fs::create_directories(Data());
    // Cut off in the middle of the values, as a half-written file would be.
    Spill(SaveFile(), R"({"keys":["x"],"values":[1)");
    const Result r = Play({"--seconds", "3", "--log-level", c.level});
    ASSERT_EQ(r.status, 0) << r.err;
    EXPECT_EQ(ExitLine(r)["money"], 0);
    // The log level decides only whether the player is told. The damaged file must be set aside
    // with the same bytes in both rounds.
    EXPECT_EQ(r.err.find("kept as") != std::string::npos, c.warns) << r.err;
    if (!c.warns) {
      EXPECT_EQ(r.err, "");
    }
    EXPECT_EQ(Slurp(Data() / "gamedata.json.broken"), R"({"keys":["x"],"values":[1)");
    EXPECT_EQ(Find(SavedPairs(), MoneyGuid()), 0);
  }
}

TEST_F(HeadlessTest, SigtermAndSigintQuitTheNormalWayAndSave) {
  // Without the periodic save, only the quit can rewrite the file.
  const fs::path assets = CopyAssets();
  Json level = Json::parse(Slurp(assets / "scenes" / "Level 1.json"));
  bool found = false;
  // Only the components of root objects are looked at, so the save manager has to sit on one of
  // them for this loop to find it.
  for (Json& o : level["objects"])
    if (o.contains("components"))
      for (Json& c : o["components"])
        if (c["type"] == "SaveManager") {
          c["_autoSaveSeconds"] = 0;
          found = true;
        }
  // If nothing was changed, the periodic save could rewrite the file and the test would pass
  // without proving anything about the quit.
  ASSERT_TRUE(found);
  Spill(assets / "scenes" / "Level 1.json", level.dump(2));

  const std::string guid = MoneyGuid();
  for (int sig : {SIGTERM, SIGINT}) {
    SCOPED_TRACE(::strsignal(sig));
    // The money is 5 before and after, so it alone could not show a rewrite. The stale key does:
    // it is gone only if the file was written anew.
    Spill(SaveFile(), R"({"keys":["stale",")" + guid + R"("],"values":[1,5]})");
    Launch l;
    l.signal = sig;
    l.signalAfterLine = "level scene \"Level 1\" is up";  // its save manager has restored
    // No --seconds is given, so the signal is what ends the run. Status 0 shows it was handled; a
    // process killed by it would read 143 for SIGTERM or 130 for SIGINT.
    const Result r = Play({"--assets", assets.string()}, l);
    ASSERT_EQ(r.status, 0) << r.err;
    const Json exit = ExitLine(r);
    EXPECT_EQ(exit["money"], 5);
    const auto pairs = SavedPairs();
    EXPECT_EQ(Find(pairs, guid), 5);
    EXPECT_EQ(Find(pairs, "stale"), std::nullopt) << "the file was not rewritten";
  }
}

TEST_F(HeadlessTest, ZeroSecondsQuitsBeforeTheLevelExists) {
  const Result r = Play({"--seconds", "0"});
  // Zero is a valid length, unlike the negative one that the bad options test expects to be
  // refused.
  ASSERT_EQ(r.status, 0) << r.err;
  const Json exit = ExitLine(r);
  EXPECT_EQ(exit["frames"], 0);
  EXPECT_EQ(exit["gameSeconds"].get<double>(), 0.0);
  EXPECT_EQ(exit["scenes"], Json::parse(R"(["Init"])"));
  EXPECT_FALSE(fs::exists(SaveFile())) << "no save manager was loaded, so nothing is written";
}

TEST_F(HeadlessTest, DefaultDataFolderFollowsXdgDataHome) {
  Launch l;
  // Started through RunProgram, because Play would add --data-dir and the default folder would
  // never be chosen.
  l.args = {"--headless", "--seconds", "3"};
  l.env = {"XDG_DATA_HOME=" + (dir_ / "xdg").string()};
  const Result r = RunProgram(l);
  ASSERT_EQ(r.status, 0) << r.err;
  EXPECT_TRUE(fs::exists(dir_ / "xdg" / "chocolate-store" / "gamedata.json"));
}

TEST_F(HeadlessTest, BadOptionsExitWithStatusTwoAndOneLine) {
  // A regular file where a folder is needed: no folder can be created below it, which the last
  // case uses for an unusable --data-dir.
  Spill(dir_ / "plain-file", "x");
  const std::vector<std::vector<std::string>> cases = {
      {"--headless", "--bogus"},
      {"--headless", "--seconds", "-1"},
      {"--headless", "--seconds", "soon"},
      {"--headless", "--seconds", "inf"},
      {"--headless", "--seconds"},
      {"--headless", "--seed", "-3"},
      {"--headless", "--log-level", "loud"},
      {"--headless", "stray"},
      {"--headless", "--screenshot", "shot.png"},  // a picture needs the window
      {"--headless", "--watch"},                   // live reload is for a designer at the window
      {"--watch", "--screenshot", "shot.png"},
      {"--headless", "--seconds", "1", "--data-dir", (dir_ / "plain-file" / "sub").string()},
  };
  for (const auto& args : cases) {
    Launch l;
    l.args = args;
    // The arguments go in exactly as listed. Play would put its own in front, and the case without
    // --headless could not be expressed.
    const Result r = RunProgram(l);
    const std::string shown = ::testing::PrintToString(args);
    EXPECT_EQ(r.status, 2) << shown << "\n" << r.err;
    EXPECT_EQ(r.out, "") << shown;
    const auto lines = Lines(r.err);
    ASSERT_EQ(lines.size(), 1u) << shown << "\n" << r.err;
    // rfind with position 0 tries a match at the start only, so this checks the line's prefix.
    EXPECT_EQ(lines[0].rfind("chocolate-store: ", 0), 0u) << lines[0];
    EXPECT_LT(lines[0].size(), 160u) << "a line a player can read: " << lines[0];
  }
}

// One way to spoil the shipped data and what the refusal must say. With a `change` the parsed file
// is edited, else with a `text` it is replaced, and with both null it is deleted.
struct Breakage {
  const char* name;
  const char* file;                   // relative to the assets folder
  std::function<void(Json&)> change;  // applied to the parsed file; null: `text` replaces it
  const char* text;
  const char* mentions;  // part of the one line
  bool whole = false;    // `mentions` is the whole line after the program's name
};

// googletest finds this by argument lookup and shows the case's name in its messages instead of
// the raw bytes of the struct.
void PrintTo(const Breakage& c, std::ostream* os) { *os << c.name; }

class BrokenDataTest : public HeadlessTest, public ::testing::WithParamInterface<Breakage> {};

TEST_P(BrokenDataTest, ExitsWithStatusTwoAndOneLineNamingTheFile) {
  const Breakage& b = GetParam();
  const fs::path assets = CopyAssets();
  const fs::path file = assets / b.file;
  // The edit comes first because it needs the file to parse. Broken syntax cannot be made through
  // the JSON type, so it comes in as plain text.
  if (b.change) {
    Json j = Json::parse(Slurp(file));
    b.change(j);
    Spill(file, j.dump(2));
  } else if (b.text) {
    Spill(file, b.text);
  } else {
    fs::remove(file);
  }
  const Result r = Play({"--seconds", "3", "--assets", assets.string()});
  EXPECT_EQ(r.status, 2) << r.err;
  EXPECT_EQ(r.out, "");
  const auto lines = Lines(r.err);
  ASSERT_EQ(lines.size(), 1u) << r.err;
  EXPECT_EQ(lines[0].rfind("chocolate-store: ", 0), 0u) << lines[0];
  EXPECT_NE(lines[0].find(b.file), std::string::npos) << lines[0];
  EXPECT_NE(lines[0].find(b.mentions), std::string::npos) << lines[0];
  // The whole line is compared where the wording itself matters: file, path of object names,
  // field, allowed range and the value found.
  if (b.whole) {
    EXPECT_EQ(lines[0], std::string("chocolate-store: ") + b.mentions);
  }
  EXPECT_FALSE(fs::exists(SaveFile())) << "nothing is played, so nothing is saved";
}

// Searches depth first, an object's own components before its children, and returns a reference
// into the given JSON, so an assignment through it edits the scene. It is valid as long as that
// JSON is not restructured.
Json& FirstComponent(Json& scene, const char* type) {
  std::function<Json*(Json&)> search = [&](Json& o) -> Json* {
    if (o.contains("components"))
      for (Json& c : o["components"])
        if (c["type"] == type) return &c;
    if (o.contains("children"))
      for (Json& ch : o["children"])
        if (Json* f = search(ch)) return f;
    return nullptr;
  };
  for (Json& o : scene["objects"])
    if (Json* f = search(o)) return *f;
  // A missing component ends the test here with its type's name, rather than letting a case run on
  // data it never spoiled.
  throw std::runtime_error(std::string("no component ") + type);
}

// The last argument turns each name into part of the test's name, so names must be unique and made
// of letters, digits and underscores.
INSTANTIATE_TEST_SUITE_P(
    Cases, BrokenDataTest,
    ::testing::Values(
        Breakage{"LevelSceneSyntax", "scenes/Level 1.json", nullptr, "{\"objects\": [", "JSON"},
        Breakage{
            "UnknownAssetField", "data/variables.json",
            [](Json& j) { j["assets"][0]["_initalValue"] = 3; }, nullptr,
            "data/variables.json: Money: SaveableRuntimeIntVariable._initalValue: unknown field"},
        Breakage{"WrongFieldKind", "scenes/Level 1.json",
                 [](Json& j) { FirstComponent(j, "SaveManager")["_autoSaveSeconds"] = "often"; },
                 nullptr, "_autoSaveSeconds"},
        Breakage{"MissingAsset", "scenes/Init.json",
                 [](Json& j) { FirstComponent(j, "LevelManager")["LevelData"] = "NoSuchLevels"; },
                 nullptr, "NoSuchLevels"},
        Breakage{
            "UnknownComponentType", "scenes/UI.json",
            [](Json& j) { j["objects"][0]["components"] = Json::parse(R"([{"type":"Nope"}])"); },
            nullptr, "Nope"},
        Breakage{"MissingBuildList", "build.json", nullptr, nullptr, "build.json"},
        // Values outside what a designer may set, named by the object's path of names.
        Breakage{"NegativeUnlockPrice", "scenes/Level 1.json",
                 [](Json& j) {
                   // The price is changed on the first child of the zones' object, which the
                   // expected message names as Zone 0. Reordering the zones in the scene would
                   // break this match.
                   for (Json& o : j["objects"])
                     if (o["name"] == "Unlock Zones")
                       for (Json& c : o["children"][0]["components"])
                         if (c["type"] == "Unlocker") c["_requiredResource"] = -5;
                 },
                 nullptr,
                 "scenes/Level 1.json: Unlock Zones/Zone 0: Unlocker._requiredResource: must be "
                 "greater than 0, got -5",
                 true},
        Breakage{"PileOfZeroRows", "templates/CashierCounter.json",
                 [](Json& j) {
                   for (Json& ch : j["children"])
                     if (ch["name"] == "Money")
                       ch["components"][0]["RowColumnHeight"]["RowCount"] = 0;
                 },
                 nullptr,
                 "templates/CashierCounter.json: CashierCounter/Money: "
                 "CashierMoneySpawner.RowColumnHeight.RowCount: must be between 1 and 30, got 0",
                 true},
        Breakage{
            "JoystickRangeTooSmall", "scenes/UI.json",
            [](Json& j) { FirstComponent(j, "UIJoystick")["_maxRange"] = 5; }, nullptr,
            "scenes/UI.json: Canvas/Joystick: UIJoystick._maxRange: must be between 10 and 500, "
            "got 5",
            true}),
    [](const auto& info) { return std::string(info.param.name); });

// Numbers beyond a double and nesting beyond the limit, in every kind of data file: the same
// one-line refusal as any other broken data, never an abort or a stack overflow.
TEST_F(HeadlessTest, HostileDataFilesExitWithStatusTwoAndOneLine) {
  // 100000 levels is far past the limit of 256, deep enough that a parser recursing once per level
  // could run out of stack.
  const std::string deep = std::string(100000, '[') + std::string(100000, ']');
  const std::pair<const char*, std::string> cases[] = {
      {"scenes/Level 1.json", R"({"objects": [{"name": "A", "position": [1e999, 0, 0]}]})"},
      {"scenes/UI.json", R"({"objects": )" + deep + "}"},
      {"templates/Coin.json", R"({"name": "Coin", "position": [0, -1e400, 0]})"},
      {"data/variables.json",
       R"({"assets": [{"type": "SaveableRuntimeIntVariable", "name": "Money", "_initialValue": 1e999}]})"},
      {"data/items.json", R"({"assets": )" + deep + "}"},
      {"physics.json", R"({"layers": ["Default"], "ignore": )" + deep + "}"},
      {"build.json", R"({"scenes": [{"name": "Init", "path": "scenes/Init.json", "x": 1e999}]})"},
  };
  for (const auto& [file, text] : cases) {
    SCOPED_TRACE(file);
    // A fresh copy for each case keeps exactly one file broken at a time, so the file named in the
    // message must be the one just written.
    const fs::path assets = CopyAssets();
    Spill(assets / file, text);
    const Result r = Play({"--seconds", "3", "--assets", assets.string()});
    // Shortened, so that a failure does not print a message that may carry the huge input.
    EXPECT_EQ(r.status, 2) << r.err.substr(0, 400);
    const auto lines = Lines(r.err);
    ASSERT_EQ(lines.size(), 1u) << r.err.substr(0, 400);
    EXPECT_EQ(lines[0].rfind("chocolate-store: ", 0), 0u) << lines[0];
    EXPECT_NE(lines[0].find(fs::path(file).filename().string()), std::string::npos) << lines[0];
    // The table mixes both kinds of input, so either reason is accepted: numbers such as 1e999
    // overflow, the bracket towers are nested too deep.
    EXPECT_TRUE(lines[0].find("number overflow") != std::string::npos ||
                lines[0].find("nested deeper than 256 levels") != std::string::npos)
        << lines[0];
    fs::remove_all(assets);
  }
}

// The same in the save file and the preferences: set aside, and play starts from the defaults.
TEST_F(HeadlessTest, HostileSaveFileAndPreferencesAreSetAsideAndPlayGoesOn) {
  const std::string deep = std::string(100000, '[') + std::string(100000, ']');
  // The two lists are used in step: round 0 puts an overflowing number in both files, round 1 puts
  // the deep nesting in both.
  const std::string saves[] = {R"({"keys":["x"],"values":[1e999]})", R"({"keys":)" + deep + "}"};
  const std::string prefs[] = {R"({"UnlockerIndex": -1e400})", R"({"LastLevel": )" + deep + "}"};
  for (int i = 0; i < 2; ++i) {
    SCOPED_TRACE(i);
    fs::remove_all(Data());
    fs::create_directories(Data());
    Spill(SaveFile(), saves[i]);
    Spill(Data() / "prefs.json", prefs[i]);
    const Result r = Play({"--seconds", "3"});
    ASSERT_EQ(r.status, 0) << r.err.substr(0, 400);
    EXPECT_EQ(ExitLine(r)["money"], 0);
    // Compared byte for byte, so the file set aside is what the player had, not a repaired or
    // shortened form.
    EXPECT_EQ(Slurp(Data() / "gamedata.json.broken"), saves[i]);
    EXPECT_EQ(Slurp(Data() / "prefs.json.broken"), prefs[i]);
    EXPECT_EQ(Find(SavedPairs(), MoneyGuid()), 0);
  }
}

TEST_F(HeadlessTest, WithoutHomeXdgOrDataDirTheStartStopsWithStatusTwo) {
  Launch l;
  l.args = {"--headless", "--seconds", "3"};
  // Both have to go, as either one alone would still give a data folder.
  l.unset = {"HOME", "XDG_DATA_HOME"};
  const Result r = RunProgram(l);
  EXPECT_EQ(r.status, 2) << r.err;
  EXPECT_EQ(r.out, "");
  EXPECT_EQ(r.err, "chocolate-store: no data folder: set HOME, XDG_DATA_HOME or --data-dir\n");
}

// Every save logs what the file now holds; a stale temporary of a killed run is removed first.
TEST_F(HeadlessTest, EverySaveLogsMoneyAndUnlockIndexAndAStaleTemporaryGoes) {
  Spill(SaveFile(), R"({"keys":[")" + MoneyGuid() + R"("],"values":[42]})");
  // The temporaries hold cut-off JSON, as a run killed in the middle of writing would leave them,
  // next to a good save file that must still be the one restored.
  Spill(Data() / "gamedata.json.tmp", R"({"keys":[")");
  Spill(Data() / "prefs.json.tmp", "{");
  const Result r = Play({"--seconds", "3"});
  ASSERT_EQ(r.status, 0) << r.err;
  EXPECT_EQ(ExitLine(r)["money"], 42);
  EXPECT_FALSE(fs::exists(Data() / "gamedata.json.tmp"));
  EXPECT_FALSE(fs::exists(Data() / "prefs.json.tmp"));
  size_t saves = 0;
  for (const std::string& line : Lines(r.err))
    if (line.find("save money=") != std::string::npos) {
      // The full line is compared, so the money and index logged must be those of the save: 42 as
      // restored, and no zone unlocked yet.
      EXPECT_EQ(line, "[info] save money=42 unlockIndex=0");
      ++saves;
    }
  // Three seconds are too short for a periodic save, so one line is expected in all.
  EXPECT_EQ(saves, 1u) << "the quit's save" << r.err;
}

// A run whose saves all fail says so and ends with status 3 (after its exit line).
TEST_F(HeadlessTest, ARunWhoseSavesFailEndsWithStatusThree) {
  // A folder with something inside it, under the temporary's name, can be neither opened for
  // writing nor removed like a plain file.
  fs::create_directories(Data() / "gamedata.json.tmp" /
                         "in the way");  // no write can replace the file
  const Result r = Play({"--seconds", "3"});
  EXPECT_EQ(r.status, 3) << r.err;
  // Called for its own check: the exit line must still be there, alone on standard output,
  // although the run failed.
  ExitLine(r);
  const auto lines = Lines(r.err);
  ASSERT_FALSE(lines.empty());
  // Only the start is fixed; what follows the path is the reason, whose wording is left open.
  // Being the last line, it is what a player at a terminal sees.
  EXPECT_EQ(lines.back().rfind("[error] progress was not saved: " + SaveFile().string() + ": ", 0),
            0u)
      << lines.back();

  // Without a save manager (the level never came up) there was nothing to save: no failure.
  const Result early = Play({"--seconds", "1"});
  EXPECT_EQ(early.status, 0) << early.err;
}

TEST_F(HeadlessTest, DumpSceneWritesTheLoadedScenesInTheDataFileForm) {
  const fs::path dump = dir_ / "dump.json";
  const Result r = Play({"--seconds", "3", "--dump-scene", dump.string()});
  ASSERT_EQ(r.status, 0) << r.err;
  const Json j = Json::parse(Slurp(dump));
  ASSERT_TRUE(j.contains("scenes"));
  std::vector<std::string> names;
  for (const Json& s : j["scenes"]) names.push_back(s["name"].get<std::string>());
  EXPECT_EQ(names, (std::vector<std::string>{"Init", "UI", "Level 1"}));

  std::vector<std::string> initRoots;
  for (const Json& o : j["scenes"][0]["objects"]) initRoots.push_back(o["name"].get<std::string>());
  EXPECT_EQ(initRoots, (std::vector<std::string>{"Managers", "Sounds", "Cover", "ShopManager"}))
      << "the start-up object removed itself; the start-up cover stays, hidden; the shop's manager "
         "is made in the start-up scene when the shop panel first asks for it";

  // Each dumped scene is a scene file again: played in place of the shipped one, it works.
  const fs::path assets = CopyAssets();
  // Starts at 1, so Init stays the shipped one. Its dump lacks the start-up object, which had
  // removed itself by then.
  for (size_t i = 1; i < j["scenes"].size(); ++i) {
    const Json& s = j["scenes"][i];
    Spill(assets / "scenes" / (s["name"].get<std::string>() + ".json"),
          Json{{"objects", s["objects"]}}.dump(2));
  }
  // A copy, since FirstComponent needs JSON it may hand out for change. The saveables must be
  // dumped as asset names, the form a scene file refers to them in.
  Json level{{"objects", j["scenes"][2]["objects"]}};
  EXPECT_EQ(FirstComponent(level, "SaveManager")["_saveables"], Json::parse(R"(["Money"])"));
  Spill(SaveFile(), R"({"keys":[")" + MoneyGuid() + R"("],"values":[17]})");
  // Getting 17 back shows that the dumped save manager still finds its variable and restores it,
  // not merely that the files parse.
  const Result again = Play({"--seconds", "3", "--assets", assets.string()});
  ASSERT_EQ(again.status, 0) << again.err;
  EXPECT_EQ(ExitLine(again)["money"], 17);
}

// What a run played, as --record-audio writes it: the WAV's header and length in game time, and
// the sounds it lists, at the end of the given seconds and at a signal.
TEST_F(HeadlessTest, RecordAudioWritesTheMixInGameTimeAndWhatStarted) {
  struct Case {
    const char* what;
    std::vector<std::string> args;
    int signal;
  };
  // The second case has no length, so it ends by the signal once the autoplay has logged its first
  // minute. It shows that the recording is also finished properly on that way out.
  const Case cases[] = {{"the given seconds", {"--seconds", "10"}, 0}, {"SIGTERM", {}, SIGTERM}};
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    const fs::path wav = dir_ / "play.wav";
    std::vector<std::string> args = {"--autoplay", "--seed", "3", "--record-audio", wav.string()};
    args.insert(args.end(), c.args.begin(), c.args.end());
    Launch l;
    l.signal = c.signal;
    l.signalAfterLine = "autoplay minute=1";
    const Result r = Play(args, l);
    ASSERT_EQ(r.status, 0) << r.err;
    const double seconds = ExitLine(r)["gameSeconds"].get<double>();

    const std::string b = Slurp(wav);
    ASSERT_GE(b.size(), 44u);
    // Reads a little-endian number, starting from its highest byte: the bytes 44 AC 00 00 in hex
    // give 0xAC44, which is 44100.
    auto u32 = [&b](size_t at) {
      uint32_t v = 0;
      for (int i = 3; i >= 0; --i)
        v = v << 8 | static_cast<uint8_t>(b[at + static_cast<size_t>(i)]);
      return v;
    };
    EXPECT_EQ(b.substr(0, 4), "RIFF");
    EXPECT_EQ(b.substr(8, 8), "WAVEfmt ");
    // Two 16-bit fields read as one number: the format 1 in the low half and the channel count 2
    // in the high half, together 0x00020001.
    EXPECT_EQ(u32(20), 1u | 2u << 16) << "PCM, stereo";
    EXPECT_EQ(u32(24), 44100u);
    // The low half of this word is the size of a sample frame, so the shift leaves the bits per
    // sample.
    EXPECT_EQ(u32(32) >> 16, 16u) << "bits per sample";
    EXPECT_EQ(b.substr(36, 4), "data");
    // The RIFF size leaves out its own 8 leading bytes, and the data size the whole 44-byte
    // header. Both depend on the final length, so they can be right only after the last sample is
    // written.
    EXPECT_EQ(u32(4), b.size() - 8);
    EXPECT_EQ(u32(40), b.size() - 44) << "the header was completed";
    const double frames = static_cast<double>(b.size() - 44) / 4.0;
    // One frame is 4 bytes, two channels of 2 bytes each. The tolerance of 735 is one game frame
    // of sound, 44100 / 60, on 441000 for ten seconds.
    EXPECT_NEAR(frames, seconds * 44100.0, 735.0);
    int peak = 0;
    for (size_t i = 44; i + 1 < b.size(); i += 2) {
      // The bytes go through uint8_t first; a negative char would otherwise be sign-extended and
      // overwrite the other byte's bits.
      const auto v =
          static_cast<int16_t>(static_cast<uint8_t>(b[i]) | static_cast<uint8_t>(b[i + 1]) << 8);
      peak = std::max(peak, std::abs(static_cast<int>(v)));
    }
    // 32767 × 10^(-1/20) is about 29203.6, rounded up.
    EXPECT_LE(peak, 29204) << "-1 dBFS";
    EXPECT_GT(peak, 0) << "something was heard";

    const Json events = Json::parse(Slurp(fs::path(wav.string() + ".events.json")));
    ASSERT_TRUE(events.is_array());
    ASSERT_FALSE(events.empty());
    bool pickUp = false;
    for (const Json& e : events) {
      EXPECT_GE(e["t"].get<double>(), 0.0);
      EXPECT_LE(e["t"].get<double>(), seconds);
      EXPECT_GT(e["gain"].get<double>(), 0.0);
      pickUp = pickUp || e["id"] == "PickUp";
    }
    EXPECT_TRUE(pickUp) << events.dump();
  }
}

// A minute of play with the music turned down to nothing, as --record-audio hears it: every sound
// listed as heard can be heard (the 50 ms after its start above -40 dBFS), the music is listed at
// gain 0, each store event has its own sound, and the mix never goes past -1 dBFS.
TEST_F(HeadlessTest, EverySoundOfAMinuteIsHeardUnderTheCeiling) {
  // With the music silent, what is measured after an event comes from the store's sounds, and
  // music cannot cover for one that is missing.
  Spill(Data() / "prefs.json", R"({"MusicVolume": 0.0})");
  const fs::path wav = dir_ / "minute.wav";
  const Result r =
      Play({"--autoplay", "--seed", "3", "--seconds", "60", "--record-audio", wav.string()});
  ASSERT_EQ(r.status, 0) << r.err;

  const std::string b = Slurp(wav);
  ASSERT_GT(b.size(), 44u);
  std::vector<int16_t> left;  // both channels carry the same mono mix
  int peak = 0;
  // Steps by whole stereo frames. The peak is taken over both channels, the left one alone is kept
  // for the loudness check.
  for (size_t i = 44; i + 3 < b.size(); i += 4) {
    for (size_t c = 0; c < 4; c += 2) {
      const auto v = static_cast<int16_t>(static_cast<uint8_t>(b[i + c]) |
                                          static_cast<uint8_t>(b[i + c + 1]) << 8);
      peak = std::max(peak, std::abs(static_cast<int>(v)));
      if (c == 0) left.push_back(v);
    }
  }
  EXPECT_LE(peak, 29204) << "-1 dBFS";

  const Json events = Json::parse(Slurp(fs::path(wav.string() + ".events.json")));
  ASSERT_TRUE(events.is_array());
  std::vector<std::string> ids;
  for (const Json& e : events) {
    const std::string id = e["id"].get<std::string>();
    // Keeps each id once, in the order first heard, for the check at the end that none is missing.
    if (std::find(ids.begin(), ids.end(), id) == ids.end()) ids.push_back(id);
    const double gain = e["gain"].get<double>();
    // The music is left out of the loudness check below, which it could not pass at gain 0.
    if (id == "Music") {
      EXPECT_EQ(gain, 0.0) << "MusicVolume 0";
      continue;
    }
    // Event times become sample positions: t = 10.1 gives 445410. Rounding matters because the
    // product may fall just short of the whole number.
    const auto from = static_cast<size_t>(std::llround(e["t"].get<double>() * 44100.0));
    const size_t to = std::min(left.size(), from + 2205);  // 50 ms
    // The window is cut off at the end of the recording. This stops a start at or past the end,
    // which would leave nothing to measure and a division by zero below.
    ASSERT_LT(from, to) << e.dump();
    double sum = 0.0;
    for (size_t k = from; k < to; ++k) sum += static_cast<double>(left[k]) * left[k];
    // Loudness as a share of full scale. The limit of -40 dB is 0.01, so the samples' root mean
    // square must be above about 328.
    const double rms = std::sqrt(sum / static_cast<double>(to - from)) / 32767.0;
    // The floor of 1e-12 keeps the logarithm finite: pure silence reads -240 dB and fails with a
    // plain number in the message.
    EXPECT_GT(20.0 * std::log10(std::max(rms, 1e-12)), -40.0) << e.dump();
  }
  // The loop above judges just the sounds that were listed, so one that never played would go
  // unnoticed without this list.
  for (const char* id : {"Music", "PickUp", "Drop", "MoneyPickUp", "Spend", "Served", "Unlock"})
    EXPECT_NE(std::find(ids.begin(), ids.end(), id), ids.end()) << id << " in " << events.dump();
}

}  // namespace

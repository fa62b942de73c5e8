#include "game/kit/SaveManager.h"

#include <gtest/gtest.h>
#include <unistd.h>

#include <filesystem>
#include <fstream>
#include <memory>
#include <sstream>
#include <ostream>
#include <string>
#include <tuple>
#include <utility>
#include <vector>

#include <engine/AssetDatabase.h>
#include <engine/FileIO.h>
#include <engine/Prefs.h>
#include <engine/Label.h>
#include <engine/Log.h>
#include <engine/World.h>

#include "game/kit/IntVariableMonitor.h"
#include "game/kit/SaveData.h"
#include "game/kit/SaveableRuntimeIntVariable.h"

#include "support/TestFiles.h"

namespace Tillwork {
namespace {

namespace fs = std::filesystem;
using DataAssets::SaveableRuntimeIntVariable;
using DataAssets::SaveableSO;

constexpr float kFrame = 1.f / 60.f;  // seconds

using cs_test::Slurp;
using cs_test::Spill;

// One run of the game in a data folder that outlives it, so that a test can restart the game.
class SaveManagerTest : public ::testing::Test {
 protected:
  void SetUp() override {
    dir_ = fs::temp_directory_path() /
           ("cs-save-" + std::to_string(::getpid()) + "-" +
            ::testing::UnitTest::GetInstance()->current_test_info()->name());
    fs::remove_all(dir_);
    fs::create_directories(dir_);
    Restart();
  }
  void TearDown() override {
    world_.reset();
    std::error_code ec;
    fs::remove_all(dir_, ec);
  }

  // A fresh application: new world, new assets (values back to 0), same data folder.
  void Restart() {
    world_.reset();  // before the next one exists, so the current world is never left dangling
    world_ = std::make_unique<engine::World>(engine::WorldConfig{0, dir_, {}});
    changes_.clear();
  }

  // A saved integer whose every ValueChanged is recorded as "name=value".
  SaveableRuntimeIntVariable& Var(const std::string& name, int initial) {
    auto& v = world_->Assets().Add<SaveableRuntimeIntVariable>(name);
    v._guid = "g" + name;
    v._initialValue = initial;
    v.ValueChanged.Add(
        [this, name](int value) { changes_.push_back(name + "=" + std::to_string(value)); });
    return v;
  }

  // A save manager listing `saveables`, as a scene would set it up (fields set before it wakes).
  SaveManager& Manager(std::vector<SaveableSO*> saveables, float autoSaveSeconds = 30.f) {
    engine::Object* o = world_->CreateObject("SaveManager");
    o->SetActive(false);
    auto* m = o->AddComponent<SaveManager>();
    m->_saveables = std::move(saveables);
    m->_autoSaveSeconds = autoSaveSeconds;
    o->SetActive(true);
    return *m;
  }

  void Frames(int n) {
    for (int i = 0; i < n; ++i) world_->Step(kFrame);
  }
  void Seconds(float s) { Frames(static_cast<int>(s / kFrame + 0.5f)); }

  [[nodiscard]] fs::path SaveFile() const { return dir_ / "gamedata.json"; }

  fs::path dir_;
  std::unique_ptr<engine::World> world_;
  std::vector<std::string> changes_;
};

using Changes = std::vector<std::string>;

TEST_F(SaveManagerTest, FirstStartGivesEveryVariableItsDefaultOnceInListOrder) {
  auto& a = Var("a", 5);
  auto& b = Var("b", -3);
  auto& c = Var("c", 0);
  Manager({&b, &a, &c});
  EXPECT_TRUE(changes_.empty()) << "the restore waits for the first frame";
  EXPECT_EQ(a.RuntimeValue(), 0);

  Frames(1);
  EXPECT_EQ(changes_, (Changes{"b=-3", "a=5", "c=0"}));
  EXPECT_EQ(a.RuntimeValue(), 5);
  EXPECT_EQ(SaveManager::savePath, SaveFile().string());
  Frames(10);
  EXPECT_EQ(changes_.size(), 3u);
  EXPECT_FALSE(fs::exists(SaveFile())) << "nothing is written before a pause, a quit or 30 s";
}

TEST_F(SaveManagerTest, QuitWritesTheCompactFileAndTheNextRunRestoresIt) {
  {
    auto& a = Var("a", 1);
    auto& b = Var("b", 2);
    Manager({&a, &b});
    Frames(1);
    a.SetRuntimeValue(42);
    b.SetRuntimeValue(-7);
    world_->Quit();
    EXPECT_EQ(Slurp(SaveFile()), R"({"keys":["ga","gb"],"values":[42,-7]})");
  }
  Restart();
  auto& a = Var("a", 1);
  auto& b = Var("b", 2);
  Manager({&a, &b});
  Frames(1);
  EXPECT_EQ(changes_, (Changes{"a=42", "b=-7"}));
}

TEST_F(SaveManagerTest, PauseSavesAndResumeDoesNot) {
  auto& a = Var("a", 1);
  Manager({&a});
  Frames(1);
  a.SetRuntimeValue(10);
  world_->SetPaused(true);
  EXPECT_EQ(Slurp(SaveFile()), R"({"keys":["ga"],"values":[10]})");
  a.SetRuntimeValue(11);
  world_->SetPaused(false);
  EXPECT_EQ(Slurp(SaveFile()), R"({"keys":["ga"],"values":[10]})");
}

TEST_F(SaveManagerTest, SavingTwiceWithoutChangesWritesTheFileTwice) {
  auto& a = Var("a", 3);
  SaveManager& m = Manager({&a});
  Frames(1);
  m.Save();
  const std::string first = Slurp(SaveFile());
  fs::remove(SaveFile());
  m.Save();
  EXPECT_EQ(Slurp(SaveFile()), first);
}

TEST_F(SaveManagerTest, FileKeepsExactlyTheListedSaveablesInListOrder) {
  Spill(SaveFile(), R"({"keys":["gold","ga","gb"],"values":[99,1,2]})");
  auto& a = Var("a", 0);
  auto& b = Var("b", 0);
  SaveManager& m = Manager({&b, &a, &b});  // b listed twice
  Frames(1);
  EXPECT_EQ(changes_, (Changes{"b=2", "a=1", "b=2"}));
  b.SetRuntimeValue(20);
  m.Save();
  // The identifier no longer listed is dropped; b is captured twice and written once.
  EXPECT_EQ(Slurp(SaveFile()), R"({"keys":["gb","ga"],"values":[20,1]})");
}

struct Readable {
  const char* name;
  const char* file;
  Changes restored;     // defaults: a=1, b=2, c=3
  const char* warning;  // nullptr: no warning
  bool copied = false;  // an entry was skipped: the file is copied to gamedata.json.broken first
};

void PrintTo(const Readable& c, std::ostream* os) { *os << c.name; }

class SaveManagerReadTest : public SaveManagerTest,
                            public ::testing::WithParamInterface<Readable> {};

TEST_P(SaveManagerReadTest, EverySaveableTakesItsStoredValueOrItsDefault) {
  const Readable& c = GetParam();
  Spill(SaveFile(), c.file);
  auto& a = Var("a", 1);
  auto& b = Var("b", 2);
  auto& cc = Var("c", 3);
  engine::LogCapture log;
  Manager({&a, &b, &cc});
  Frames(1);
  EXPECT_EQ(changes_, c.restored);
  if (c.warning) {
    EXPECT_TRUE(log.Contains(c.warning, engine::LogLevel::Warning)) << c.warning;
    EXPECT_EQ(log.Lines().size(), 1u) << "one warning";
  } else {
    EXPECT_TRUE(log.Lines().empty()) << log.Lines().front().text;
  }
  // A file that could be read stays in place; the next save replaces it. When that save would
  // lose an entry, a copy is kept first.
  EXPECT_EQ(Slurp(SaveFile()), c.file);
  EXPECT_EQ(fs::exists(dir_ / "gamedata.json.broken"), c.copied);
  if (c.copied) {
    EXPECT_EQ(Slurp(dir_ / "gamedata.json.broken"), c.file);
    EXPECT_TRUE(log.Contains((dir_ / "gamedata.json.broken").string(), engine::LogLevel::Warning));
  }
}

INSTANTIATE_TEST_SUITE_P(
    Cases, SaveManagerReadTest,
    ::testing::Values(Readable{"MissingIdentifier",
                               R"({"keys":["ga","gc"],"values":[10,30]})",
                               {"a=10", "b=2", "c=30"},
                               nullptr},
                      Readable{"ThreeIdentifiersTwoValues",
                               R"({"keys":["ga","gb","gc"],"values":[10,20]})",
                               {"a=10", "b=20", "c=3"},
                               nullptr},
                      // Listed twice: restored from its first value, nothing skipped, so no copy.
                      Readable{"DuplicateFirstCounts",
                               R"({"keys":["gb","ga","gb"],"values":[20,10,21]})",
                               {"a=10", "b=20", "c=3"},
                               "\"gb\" is listed again"},
                      Readable{"BadValueInTheMiddle",
                               R"({"keys":["ga","gb","gc"],"values":[10,"x",30]})",
                               {"a=10", "b=2", "c=30"},
                               "\"gb\" (/values/1",
                               true},
                      Readable{"ValueBeyondInt32",
                               R"({"keys":["ga","gb","gc"],"values":[10,20,8589934592]})",
                               {"a=10", "b=20", "c=3"},
                               "\"gc\" (/values/2",
                               true},
                      Readable{"MoneyAsText",
                               R"({"keys":["ga","gb","gc"],"values":["339",20,30]})",
                               {"a=1", "b=20", "c=30"},
                               "\"ga\" (/values/0",
                               true},
                      Readable{"MoneyWithAFraction",
                               R"({"keys":["ga","gb"],"values":[339.0,20]})",
                               {"a=1", "b=20", "c=3"},
                               "\"ga\"",
                               true},
                      Readable{"JustBeyondInt32",
                               R"({"keys":["ga","gb"],"values":[2147483648,20]})",
                               {"a=1", "b=20", "c=3"},
                               "\"ga\"",
                               true},
                      Readable{"JustWithinInt32",
                               R"({"keys":["ga","gb"],"values":[-2147483648,2147483647]})",
                               {"a=-2147483648", "b=2147483647", "c=3"},
                               nullptr},
                      Readable{"FloatFarBeyond",
                               R"({"keys":["ga","gb"],"values":[1e30,20]})",
                               {"a=1", "b=20", "c=3"},
                               "\"ga\"",
                               true},
                      // Beyond the signed 64-bit range: must not wrap round to -1.
                      Readable{"UnsignedBeyondInt64",
                               R"({"keys":["ga","gb"],"values":[18446744073709551615,20]})",
                               {"a=1", "b=20", "c=3"},
                               "\"ga\"",
                               true},
                      Readable{"KeyNotAText",
                               R"({"keys":["ga",7,"gc"],"values":[10,20,30]})",
                               {"a=10", "b=2", "c=30"},
                               "/keys/1 (not a text)",
                               true}),
    [](const auto& info) { return std::string(info.param.name); });

TEST_F(SaveManagerTest, DamagedFileIsKeptAsideAndEverySaveableStartsFromItsDefault) {
  const std::vector<std::string> damaged = {
      "",                                       // cut to nothing
      R"({"keys":["ga","gb"],"values":[10,2)",  // cut short
      "[10,20,30]",                             // JSON, but not a save file
      std::string("\x00\x01\xFF garbage", 11),
  };
  for (const std::string& text : damaged) {
    SCOPED_TRACE(::testing::PrintToString(text));
    Restart();
    fs::remove_all(dir_);
    fs::create_directories(dir_);
    Spill(SaveFile(), text);
    auto& a = Var("a", 1);
    auto& b = Var("b", 2);
    engine::LogCapture log;
    SaveManager& m = Manager({&a, &b});
    Frames(1);
    EXPECT_EQ(changes_, (Changes{"a=1", "b=2"}));
    EXPECT_TRUE(log.Contains("gamedata.json.broken", engine::LogLevel::Warning));
    EXPECT_FALSE(fs::exists(SaveFile()));
    EXPECT_EQ(Slurp(dir_ / "gamedata.json.broken"), text);

    a.SetRuntimeValue(5);
    m.Save();
    EXPECT_EQ(Slurp(SaveFile()), R"({"keys":["ga","gb"],"values":[5,2]})");
    EXPECT_EQ(Slurp(dir_ / "gamedata.json.broken"), text) << "the kept copy is never overwritten";
  }
}

TEST_F(SaveManagerTest, UnreadableFileIsKeptAsideAndALaterDamageShiftsTheFirstOn) {
  fs::create_directory(SaveFile());  // something that cannot be read as a file
  Spill(SaveFile() / "inside", "x");
  auto& a = Var("a", 1);
  Manager({&a});
  engine::LogCapture log;
  Frames(1);
  EXPECT_EQ(changes_, (Changes{"a=1"}));
  EXPECT_TRUE(fs::is_directory(dir_ / "gamedata.json.broken"));
  world_->Quit();
  EXPECT_EQ(Slurp(SaveFile()), R"({"keys":["ga"],"values":[1]})");

  Restart();
  Spill(SaveFile(), "{");
  auto& again = Var("a", 1);
  Manager({&again});
  Frames(1);
  EXPECT_EQ(changes_, (Changes{"a=1"}));
  // The newest copy is always ".broken"; the older one moved on to ".broken.1".
  EXPECT_EQ(Slurp(dir_ / "gamedata.json.broken"), "{");
  EXPECT_TRUE(fs::is_directory(dir_ / "gamedata.json.broken.1"));
}

// Numbers beyond what the parser holds and nesting beyond the limit make the file unreadable,
// not the program stop: it is moved aside and play starts from the defaults.
TEST_F(SaveManagerTest, HostileFileIsKeptAsideAndEverySaveableStartsFromItsDefault) {
  const std::vector<std::string> hostile = {
      R"({"keys":["ga"],"values":[1e999]})",
      R"({"keys":["ga"],"values":[-1e400]})",
      R"({"keys":["ga"],"values":[1],"x":)" + std::string(100000, '[') + std::string(100000, ']') +
          "}",
  };
  for (const std::string& text : hostile) {
    SCOPED_TRACE(text.substr(0, 60));
    Restart();
    fs::remove_all(dir_);
    fs::create_directories(dir_);
    Spill(SaveFile(), text);
    auto& a = Var("a", 4);
    engine::LogCapture log;
    Manager({&a});
    Frames(1);
    EXPECT_EQ(changes_, (Changes{"a=4"}));
    EXPECT_TRUE(log.Contains("gamedata.json.broken", engine::LogLevel::Warning));
    EXPECT_EQ(Slurp(dir_ / "gamedata.json.broken"), text);
    EXPECT_FALSE(fs::exists(SaveFile()));
  }
}

// Every skipped entry is named in one warning with the copy's path; the usable ones are restored.
TEST_F(SaveManagerTest, SkippedEntriesAreNamedInOneWarningAndTheCopiesRotate) {
  const std::string file = R"({"keys":["ga","gb","gc",3],"values":["339",20,1e30,4]})";
  for (int start = 0; start < 7; ++start) {
    SCOPED_TRACE(start);
    Restart();
    Spill(SaveFile(), file + std::string(static_cast<size_t>(start), ' '));
    auto& a = Var("a", 1);
    auto& b = Var("b", 2);
    auto& c = Var("c", 3);
    engine::LogCapture log;
    Manager({&a, &b, &c});
    Frames(1);
    EXPECT_EQ(changes_, (Changes{"a=1", "b=20", "c=3"}));
    ASSERT_EQ(log.Lines().size(), 1u);
    const std::string& warning = log.Lines().front().text;
    for (const char* name : {"\"ga\"", "\"gc\"", "/keys/3"})
      EXPECT_NE(warning.find(name), std::string::npos) << warning;
    EXPECT_EQ(warning.find("\"gb\""), std::string::npos) << warning;
    EXPECT_NE(warning.find((dir_ / "gamedata.json.broken").string() + ";"), std::string::npos)
        << warning;
  }
  // Five copies at most, the newest first: the starts 6, 5, 4, 3 and 2 (by their trailing spaces).
  for (int age = 0; age < 5; ++age) {
    const fs::path copy =
        dir_ / ("gamedata.json.broken" + (age ? "." + std::to_string(age) : std::string()));
    EXPECT_EQ(Slurp(copy), file + std::string(static_cast<size_t>(6 - age), ' ')) << copy;
  }
  EXPECT_FALSE(fs::exists(dir_ / "gamedata.json.broken.5"));
}

TEST_F(SaveManagerTest, AutoSaveEveryIntervalOfPlayAndZeroTurnsItOff) {
  {
    auto& a = Var("a", 0);
    Manager({&a}, 30.f);
    Seconds(29.5f);
    EXPECT_FALSE(fs::exists(SaveFile()));
    Seconds(1.f);
    EXPECT_EQ(Slurp(SaveFile()), R"({"keys":["ga"],"values":[0]})");
    a.SetRuntimeValue(8);
    Seconds(29.f);
    EXPECT_EQ(Slurp(SaveFile()), R"({"keys":["ga"],"values":[0]})");
    Seconds(1.5f);
    EXPECT_EQ(Slurp(SaveFile()), R"({"keys":["ga"],"values":[8]})");
  }
  Restart();
  fs::remove(SaveFile());
  auto& a = Var("a", 0);
  Manager({&a}, 0.f);
  Seconds(120.f);
  EXPECT_FALSE(fs::exists(SaveFile()));
}

TEST_F(SaveManagerTest, FailedWriteLeavesThePreviousFileIntact) {
  auto& a = Var("a", 0);
  SaveManager& m = Manager({&a});
  Frames(1);
  a.SetRuntimeValue(1);
  m.Save();
  const std::string before = Slurp(SaveFile());

  fs::create_directory(dir_ / "gamedata.json.tmp");  // the replacement cannot be written
  a.SetRuntimeValue(2);
  engine::LogCapture log;
  m.Save();
  EXPECT_TRUE(log.Contains("cannot write the save file", engine::LogLevel::Error));
  EXPECT_EQ(Slurp(SaveFile()), before);
}

// A kill at any moment of a save leaves the previous file whole; the temporary it may leave is
// removed at the next start, which restores the previous values. The write is stopped where a
// kill would stop it: before the first byte, in the middle, and written whole but not renamed.
TEST_F(SaveManagerTest, KilledWhileSavingLeavesOneWholeVersion) {
  const std::string first = R"({"keys":["ga","gb"],"values":[1001,1002]})";
  const engine::WriteFault stops[] = {
      {engine::WriteFault::Stop::AfterBytes, 0},
      {engine::WriteFault::Stop::AfterBytes, 20},
      {engine::WriteFault::Stop::BeforeRename, 0},
  };
  for (const engine::WriteFault& stop : stops) {
    SCOPED_TRACE(stop.bytes);
    Restart();
    fs::remove_all(dir_);
    fs::create_directories(dir_);
    {
      auto& a = Var("a", 0);
      auto& b = Var("b", 0);
      SaveManager& m = Manager({&a, &b});
      Frames(1);
      a.SetRuntimeValue(1001);
      b.SetRuntimeValue(1002);
      ASSERT_TRUE(m.Save());
      ASSERT_EQ(Slurp(SaveFile()), first);
      a.SetRuntimeValue(2001);
      b.SetRuntimeValue(2002);
      engine::ScopedWriteFault kill([&](const fs::path&) { return stop; });
      EXPECT_FALSE(m.Save());
    }
    EXPECT_EQ(Slurp(SaveFile()), first) << "the old file is whole";
    EXPECT_TRUE(fs::exists(dir_ / "gamedata.json.tmp")) << "as a kill would leave it";

    Restart();  // the killed run never quits; the next one starts from the disk
    auto& a = Var("a", -1);
    auto& b = Var("b", -1);
    engine::LogCapture log;
    SaveManager& m = Manager({&a, &b});
    Frames(1);
    EXPECT_FALSE(fs::exists(dir_ / "gamedata.json.tmp")) << "removed at start";
    EXPECT_TRUE(log.Contains("gamedata.json.tmp", engine::LogLevel::Info));
    EXPECT_EQ(changes_, (Changes{"a=1001", "b=1002"}));
    EXPECT_TRUE(m.Save());
    EXPECT_EQ(Slurp(SaveFile()), first);
  }
}

// A quit in the frame the level comes up, before the first frame restored anything, must not
// replace the saved progress with the defaults.
TEST_F(SaveManagerTest, QuitBeforeTheFirstFrameLeavesTheFileAsItWas) {
  const std::string saved = R"({"keys":["ga"],"values":[250]})";
  Spill(SaveFile(), saved);
  auto& a = Var("a", 0);
  Manager({&a});
  world_->Quit();
  EXPECT_EQ(Slurp(SaveFile()), saved);
}

// What the program reports at exit: the saves tried, how the last one went and why it failed.
TEST_F(SaveManagerTest, SaveRecordKeepsTheOutcomeOfEveryWrite) {
  auto& record = world_->AddSystem(std::make_unique<SaveRecord>());
  std::vector<std::string> written;
  record.Saved.Add([&](const SaveData& d) { written.push_back(std::to_string(*d.Find("ga"))); });
  auto& a = Var("a", 0);
  SaveManager& m = Manager({&a});
  Frames(1);
  a.SetRuntimeValue(5);
  EXPECT_TRUE(m.Save());
  fs::create_directory(dir_ / "gamedata.json.tmp");  // every write fails from here on
  a.SetRuntimeValue(6);
  EXPECT_FALSE(m.Save());
  EXPECT_EQ(record.attempts, 2);
  EXPECT_EQ(record.written, 1);
  EXPECT_FALSE(record.lastWritten);
  EXPECT_EQ(record.lastFailure.rfind(SaveFile().string() + ": ", 0), 0u) << record.lastFailure;
  EXPECT_EQ(written, (std::vector<std::string>{"5"}));
}

// A purchase writes the save file first (the price taken, the preference's copy raised), then
// the preference. A kill between the two is mended at the next start; a kill before the first
// leaves both as they were.
TEST_F(SaveManagerTest, SaveThenSetPreferenceKeepsMoneyAndPurchaseTogether) {
  auto run = [&](int expectMoney, int expectIndex) {
    Restart();
    auto& money = Var("money", 0);
    SaveManager& m = Manager({&money});
    Frames(1);
    EXPECT_EQ(money.RuntimeValue(), expectMoney);
    EXPECT_EQ(world_->GetPrefs().GetInt("Index", 0), expectIndex);
    return std::pair<SaveManager*, SaveableRuntimeIntVariable*>(&m, &money);
  };
  auto [m, money] = run(0, 0);
  money->SetRuntimeValue(300);
  ASSERT_TRUE(m->Save());

  // Killed after the save file, before the preference.
  std::tie(m, money) = run(300, 0);
  money->SetRuntimeValue(150);
  {
    engine::ScopedWriteFault kill([](const fs::path& p) {
      return p.filename() == "prefs.json"
                 ? engine::WriteFault{engine::WriteFault::Stop::AfterBytes, 0}
                 : engine::WriteFault{};
    });
    SaveManager::SaveThenSetPreference(*world_, "Index", 1);
  }
  EXPECT_EQ(Slurp(SaveFile()), R"({"keys":["gmoney","pref:Index"],"values":[150,1]})");
  engine::LogCapture log;
  std::tie(m, money) = run(150, 1);  // raised from the file's copy
  EXPECT_TRUE(log.Contains("\"Index\" raised to 1", engine::LogLevel::Info));

  // Killed before the save file: both as before the purchase.
  money->SetRuntimeValue(0);
  {
    engine::ScopedWriteFault kill([](const fs::path&) {
      return engine::WriteFault{engine::WriteFault::Stop::BeforeRename, 0};
    });
    SaveManager::SaveThenSetPreference(*world_, "Index", 2);
  }
  std::tie(m, money) = run(150, 1);

  // Not killed: both after; every later save carries the copy along.
  money->SetRuntimeValue(0);
  SaveManager::SaveThenSetPreference(*world_, "Index", 2);
  std::tie(m, money) = run(0, 2);
  ASSERT_TRUE(m->Save());
  EXPECT_EQ(Slurp(SaveFile()), R"({"keys":["gmoney","pref:Index"],"values":[0,2]})");

  // A preference ahead of its copy (written by hand, or by an older build) is left alone.
  world_->GetPrefs().SetInt("Index", 3);
  std::tie(m, money) = run(0, 3);
}

TEST_F(SaveManagerTest, RestoreRunsAfterTheWholeSceneIsListening) {
  Spill(SaveFile(), R"({"keys":["gmoney"],"values":[250]})");
  auto& money = Var("money", 0);
  Manager({&money});
  // Created after the save manager, in the same frame: it must still see the restored value.
  engine::Object* counter = world_->CreateObject("MoneyCounter");
  counter->SetActive(false);
  auto* label = counter->AddComponent<engine::Label>();
  label->text = "designer text";
  auto* monitor = counter->AddComponent<IntVariableMonitor>();
  monitor->_monitorVariable = &money;
  monitor->_monitorText = label;
  counter->SetActive(true);
  EXPECT_EQ(label->Text(), "designer text");
  Frames(1);
  EXPECT_EQ(label->Text(), "250");
}

TEST_F(SaveManagerTest, WithoutADataFolderNothingTouchesTheDisk) {
  world_.reset();
  world_ = std::make_unique<engine::World>(engine::WorldConfig{});
  auto& a = Var("a", 4);
  SaveManager& m = Manager({&a});
  Frames(1);
  EXPECT_EQ(changes_, (Changes{"a=4"}));
  EXPECT_TRUE(SaveManager::savePath.empty());
  m.Save();
  world_->Quit();
  EXPECT_FALSE(fs::exists("gamedata.json"));
  EXPECT_FALSE(fs::exists("gamedata.json.tmp"));
}

}  // namespace
}  // namespace Tillwork

#include "game/kit/SaveManager.h"

#include <gtest/gtest.h>
#include <signal.h>
#include <sys/wait.h>
#include <unistd.h>

#include <chrono>
#include <filesystem>
#include <fstream>
#include <memory>
#include <sstream>
#include <ostream>
#include <string>
#include <thread>
#include <utility>
#include <vector>

#include <engine/AssetDatabase.h>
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
    v.ValueChanged.Add([this, name](int value) { changes_.push_back(name + "=" + std::to_string(value)); });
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
  Changes restored;  // defaults: a=1, b=2, c=3
  const char* warning;  // nullptr: no warning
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
  Manager({&a, &b, &cc});
  engine::LogCapture log;
  Frames(1);
  EXPECT_EQ(changes_, c.restored);
  if (c.warning) {
    EXPECT_TRUE(log.Contains(c.warning, engine::LogLevel::Warning)) << c.warning;
  } else {
    EXPECT_TRUE(log.Lines().empty()) << log.Lines().front().text;
  }
  // A file that could be read is not kept aside; the next save replaces it.
  EXPECT_EQ(Slurp(SaveFile()), c.file);
  EXPECT_FALSE(fs::exists(dir_ / "gamedata.json.broken"));
}

INSTANTIATE_TEST_SUITE_P(
    Cases, SaveManagerReadTest,
    ::testing::Values(
        Readable{"MissingIdentifier", R"({"keys":["ga","gc"],"values":[10,30]})",
                 {"a=10", "b=2", "c=30"}, nullptr},
        Readable{"ThreeIdentifiersTwoValues", R"({"keys":["ga","gb","gc"],"values":[10,20]})",
                 {"a=10", "b=20", "c=3"}, nullptr},
        Readable{"DuplicateFirstCounts", R"({"keys":["gb","ga","gb"],"values":[20,10,21]})",
                 {"a=10", "b=20", "c=3"}, "\"gb\" is listed again"},
        Readable{"BadValueInTheMiddle", R"({"keys":["ga","gb","gc"],"values":[10,"x",30]})",
                 {"a=10", "b=2", "c=30"}, "/values/1"},
        Readable{"ValueBeyondInt32", R"({"keys":["ga","gb","gc"],"values":[10,20,8589934592]})",
                 {"a=10", "b=20", "c=3"}, "/values/2"}),
    [](const auto& info) { return std::string(info.param.name); });

TEST_F(SaveManagerTest, DamagedFileIsKeptAsideAndEverySaveableStartsFromItsDefault) {
  const std::vector<std::string> damaged = {
      "",                                        // cut to nothing
      R"({"keys":["ga","gb"],"values":[10,2)",   // cut short
      "[10,20,30]",                              // JSON, but not a save file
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
    SaveManager& m = Manager({&a, &b});
    engine::LogCapture log;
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

TEST_F(SaveManagerTest, UnreadableFileIsKeptAsideAndALaterDamageDoesNotReplaceTheFirst) {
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
  EXPECT_TRUE(fs::is_directory(dir_ / "gamedata.json.broken"));
  EXPECT_EQ(Slurp(dir_ / "gamedata.json.broken.1"), "{");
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

// A process killed at a random moment while it saves over and over leaves either no file or one
// whole version of it, never a mixture or a cut-off file.
TEST_F(SaveManagerTest, KilledWhileSavingLeavesOneWholeVersion) {
  constexpr int kCount = 4000;  // saveables: a file of about 70 KB
  for (int round = 0; round < 4; ++round) {
    fs::remove_all(dir_);
    fs::create_directories(dir_);
    const pid_t pid = ::fork();
    ASSERT_GE(pid, 0);
    if (pid == 0) {
      world_.release();  // the parent's; never destroyed here
      engine::World child(engine::WorldConfig{0, dir_, {}});
      std::vector<SaveableSO*> list;
      std::vector<SaveableRuntimeIntVariable*> vars;
      for (int i = 0; i < kCount; ++i) {
        auto& v = child.Assets().Add<SaveableRuntimeIntVariable>("v" + std::to_string(i));
        v._guid = "id-" + std::to_string(i);
        list.push_back(&v);
        vars.push_back(&v);
      }
      engine::Object* o = child.CreateObject("SaveManager");
      auto* m = o->AddComponent<SaveManager>();
      m->_saveables = list;
      for (int k = 1;; ++k) {
        for (auto* v : vars) v->SetRuntimeValue(k * 1000 + 1);  // values of one width per save
        m->Save();
      }
    }
    for (int i = 0; i < 400 && !fs::exists(SaveFile()); ++i)
      std::this_thread::sleep_for(std::chrono::milliseconds(5));
    std::this_thread::sleep_for(std::chrono::milliseconds(3 + 7 * round));
    ::kill(pid, SIGKILL);
    int status = 0;
    ::waitpid(pid, &status, 0);
    ASSERT_TRUE(fs::exists(SaveFile())) << "the child never saved";

    SaveData read;
    std::vector<std::string> problems;
    ASSERT_TRUE(read.FromJson(Slurp(SaveFile()), "gamedata.json", problems)) << problems.front();
    ASSERT_EQ(read.Saves().size(), static_cast<size_t>(kCount));
    const int first = read.Saves().front().second;
    for (const auto& [key, value] : read.Saves()) ASSERT_EQ(value, first) << key;

    // A temporary left by the crash is no obstacle to the next run's restore and save.
    Restart();
    auto& v0 = Var("0", -1);
    v0._guid = "id-0";
    SaveManager& m = Manager({&v0});
    Frames(1);
    EXPECT_EQ(v0.RuntimeValue(), first);
    m.Save();
    EXPECT_EQ(Slurp(SaveFile()), R"({"keys":["id-0"],"values":[)" + std::to_string(first) + "]}");
  }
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

/*
 * Checks a store of integers, floats and strings kept as prefs.json in a given folder. Many tests
 * write through one Prefs and read through a second one on the same folder, or compare the file's
 * bytes, so that a value held only in memory does not pass for a saved one. The rest damage, block
 * or cut short the file and look at the captured log. Loading happens in the constructor, so a
 * LogCapture meant to see its messages must exist before the Prefs.
 */
#include "engine/Prefs.h"

#include "engine/FileIO.h"

#include <gtest/gtest.h>
#include <unistd.h>

#include <bit>
#include <cfloat>
#include <cmath>
#include <cstdint>
#include <fstream>
#include <limits>
#include <sstream>

#include "engine/Log.h"

#include "support/TestFiles.h"

namespace engine {
namespace {

namespace fs = std::filesystem;

using cs_test::Slurp;
using cs_test::Spill;

// A fresh folder per test, removed afterwards (permissions restored first).
class PrefsTest : public ::testing::Test {
 protected:
  void SetUp() override {
    // The process id and test name keep tests that run at the same time out of each other's
    // folder. An older folder of the same name is cleared first.
    dir_ = fs::temp_directory_path() /
           ("cs-prefs-" + std::to_string(::getpid()) + "-" +
            ::testing::UnitTest::GetInstance()->current_test_info()->name());
    fs::remove_all(dir_);
    fs::create_directories(dir_);
  }
  void TearDown() override {
    // The overloads with an error code do not throw, so clean-up goes on after a failure. Write
    // permission has to come back first, because entries cannot be removed from a read-only
    // folder.
    std::error_code ec;
    fs::permissions(dir_, fs::perms::owner_all, fs::perm_options::add, ec);
    fs::remove_all(dir_, ec);
  }
  [[nodiscard]] fs::path File() const { return dir_ / "prefs.json"; }

  fs::path dir_;
};

// Compares bits because == holds 0.0f and -0.0f equal and would miss a lost sign.
bool SameBits(float a, float b) { return std::bit_cast<uint32_t>(a) == std::bit_cast<uint32_t>(b); }

TEST_F(PrefsTest, RoundTripKeepsValuesAndKinds) {
  const std::vector<std::pair<std::string, int32_t>> ints = {
      {"Zero", 0},
      {"Neg", -5},
      {"Min", std::numeric_limits<int32_t>::min()},
      {"Max", std::numeric_limits<int32_t>::max()}};
  // Values that a careless text form would change: the sign of zero, the smallest subnormal
  // (1e-45f), the largest finite float, a fraction without an exact decimal form, and a whole
  // number that could come back as an integer.
  const std::vector<std::pair<std::string, float>> floats = {
      {"One", 1.0f},    {"Tenth", 0.1f},   {"NegZero", -0.0f},  {"Big", 1e20f},
      {"Tiny", 1e-45f}, {"MaxF", FLT_MAX}, {"Third", 1.0f / 3}, {"Whole", 100000.0f}};
  const std::vector<std::pair<std::string, std::string>> texts = {
      {"Empty", ""}, {"Accents", "h\xC3\xA9llo"}, {"Escapes", "quote \" slash \\ line\n tab\t"}};
  {
    Prefs prefs(dir_);
    for (const auto& [k, v] : ints) prefs.SetInt(k, v);
    for (const auto& [k, v] : floats) prefs.SetFloat(k, v);
    for (const auto& [k, v] : texts) prefs.SetString(k, v);
  }
  Prefs back(dir_);
  for (const auto& [k, v] : ints) {
    EXPECT_EQ(back.GetInt(k, 42), v) << k;
    // The default 4.5 matches none of the stored integers, so getting it back proves that no
    // conversion took place.
    EXPECT_EQ(back.GetFloat(k, 4.5f), 4.5f) << k << " must stay an integer";
  }
  for (const auto& [k, v] : floats) {
    EXPECT_TRUE(SameBits(back.GetFloat(k, 4.5f), v)) << k << ": " << back.GetFloat(k, 4.5f);
    EXPECT_EQ(back.GetInt(k, 42), 42) << k << " must stay a float";
  }
  for (const auto& [k, v] : texts) {
    EXPECT_EQ(back.GetString(k, "dflt"), v) << k;
    EXPECT_EQ(back.GetInt(k, 42), 42) << k;
  }
}

TEST_F(PrefsTest, ReadingMissingKeyOrOtherKindGivesDefault) {
  Prefs prefs(dir_);
  EXPECT_EQ(prefs.GetInt("FakeLevel", 1), 1);
  EXPECT_EQ(prefs.GetInt("LastLevel"), 0);
  EXPECT_EQ(prefs.GetFloat("Volume", 0.5f), 0.5f);
  EXPECT_EQ(prefs.GetString("UserID", "none"), "none");
  EXPECT_EQ(prefs.GetString("UserID"), "");

  prefs.SetInt("I", 3);
  prefs.SetFloat("F", 3.0f);
  prefs.SetString("S", "3");
  // The same number 3 is stored as three kinds, and each getter answers only for its own. Key "S"
  // holds the text "3", yet GetInt returns the default -1.
  struct Case {
    const char* key;
    int32_t asInt;
    float asFloat;
    const char* asString;
  };
  for (const Case& c :
       {Case{"I", 3, -1.0f, "d"}, Case{"F", -1, 3.0f, "d"}, Case{"S", -1, -1.0f, "3"}}) {
    EXPECT_EQ(prefs.GetInt(c.key, -1), c.asInt) << c.key;
    EXPECT_EQ(prefs.GetFloat(c.key, -1.0f), c.asFloat) << c.key;
    EXPECT_EQ(prefs.GetString(c.key, "d"), c.asString) << c.key;
  }

  // Setting another kind replaces the value and its kind.
  prefs.SetFloat("I", 2.5f);
  EXPECT_EQ(prefs.GetInt("I", -1), -1);
  EXPECT_EQ(prefs.GetFloat("I"), 2.5f);
}

TEST_F(PrefsTest, HasKeyDeleteKeyAndDeleteAllPersist) {
  {
    Prefs prefs(dir_);
    EXPECT_FALSE(prefs.HasKey("Cashier"));
    prefs.SetInt("Cashier", 1);
    prefs.SetString("UserID", "u");
    prefs.SetFloat("Volume", 0.5f);
    EXPECT_TRUE(prefs.HasKey("Cashier"));
    prefs.DeleteKey("Cashier");
    prefs.DeleteKey("NeverThere");
    EXPECT_FALSE(prefs.HasKey("Cashier"));
    EXPECT_EQ(prefs.GetInt("Cashier"), 0);
  }
  {
    Prefs prefs(dir_);
    EXPECT_FALSE(prefs.HasKey("Cashier"));
    EXPECT_TRUE(prefs.HasKey("UserID"));
    EXPECT_TRUE(prefs.HasKey("Volume"));
    prefs.DeleteAll();
    EXPECT_FALSE(prefs.HasKey("UserID"));
  }
  Prefs prefs(dir_);
  EXPECT_FALSE(prefs.HasKey("UserID"));
  EXPECT_FALSE(prefs.HasKey("Volume"));
  // Deleting everything leaves an empty object in the file; the file itself stays.
  EXPECT_EQ(Slurp(File()), "{}\n");
}

TEST_F(PrefsTest, FileFormIsSortedObjectWithTypedNumbers) {
  Prefs prefs(dir_);
  prefs.SetInt("UnlockerIndex", 4);
  prefs.SetFloat("Volume", 1.0f);
  prefs.SetFloat("Speed", 0.1f);
  prefs.SetFloat("Far", 1e20f);
  prefs.SetString("UserID", "a\"b");
  prefs.SetInt("Cashier", -1);
  // Keys come out sorted, not in the order of setting: Cashier was set last and stands first. The
  // float 1.0f keeps its ".0", which is what makes it load as a float again.
  EXPECT_EQ(Slurp(File()),
            "{\n"
            "  \"Cashier\": -1,\n"
            "  \"Far\": 1e+20,\n"
            "  \"Speed\": 0.1,\n"
            "  \"UnlockerIndex\": 4,\n"
            "  \"UserID\": \"a\\\"b\",\n"
            "  \"Volume\": 1.0\n"
            "}\n");
  EXPECT_FALSE(fs::exists(dir_ / "prefs.json.tmp"));
}

TEST_F(PrefsTest, NothingIsWrittenUntilSomethingChanges) {
  {
    Prefs prefs(dir_);
    (void)prefs.GetInt("LastLevel");
    (void)prefs.HasKey("Coin");
    // Deleting what is not there is no change, so it creates no file either.
    prefs.DeleteKey("Coin");
    prefs.DeleteAll();
  }
  EXPECT_TRUE(fs::is_empty(dir_));

  // Folder created on the first write.
  const fs::path nested = dir_ / "a" / "b";
  Prefs prefs(nested);
  EXPECT_EQ(prefs.FilePath(), nested / "prefs.json");
  EXPECT_FALSE(fs::exists(nested));
  prefs.SetInt("Coin", 2);
  EXPECT_EQ(Prefs(nested).GetInt("Coin"), 2);
}

TEST_F(PrefsTest, EmptyFolderKeepsEverythingInMemory) {
  const fs::path old = fs::current_path();
  // Works from inside the empty test folder, so that a file written to a relative path by mistake
  // would be seen by the check at the end.
  fs::current_path(dir_);
  {
    Prefs prefs({});
    EXPECT_TRUE(prefs.FilePath().empty());
    prefs.SetInt("Coin", 7);
    prefs.SetString("UserID", "x");
    EXPECT_EQ(prefs.GetInt("Coin"), 7);
    prefs.DeleteKey("UserID");
    EXPECT_FALSE(prefs.HasKey("UserID"));
    // Two stores without a folder share nothing: the second does not see the 7.
    EXPECT_EQ(Prefs({}).GetInt("Coin", -1), -1);
  }
  // Restored before TearDown deletes the folder that was the working directory.
  fs::current_path(old);
  EXPECT_TRUE(fs::is_empty(dir_));
}

// A kill during a write leaves the old file whole and a temporary, which the next load removes.
TEST_F(PrefsTest, KilledWriteLeavesTheOldFileAndTheNextLoadRemovesTheTemporary) {
  {
    Prefs prefs(dir_);
    prefs.SetInt("UnlockerIndex", 1);
    // Set up after the first SetInt, so value 1 is saved whole and only the write of 2 stops after
    // five bytes.
    ScopedWriteFault kill([](const fs::path&) {
      return WriteFault{WriteFault::Stop::AfterBytes, 5};
    });
    LogCapture log;
    prefs.SetInt("UnlockerIndex", 2);
  }
  // Locals are destroyed in reverse order, prefs last. The file still holding 1 here shows that
  // ending the store does not write the 2 after all.
  EXPECT_EQ(Slurp(File()), "{\n  \"UnlockerIndex\": 1\n}\n");
  ASSERT_TRUE(fs::exists(dir_ / "prefs.json.tmp"));
  LogCapture log;
  Prefs again(dir_);
  EXPECT_EQ(again.GetInt("UnlockerIndex"), 1);
  EXPECT_FALSE(fs::exists(dir_ / "prefs.json.tmp"));
  EXPECT_TRUE(log.Contains("prefs.json.tmp", LogLevel::Info));
}

TEST_F(PrefsTest, DamagedFileIsKeptAsideAndPrefsStartEmpty) {
  struct Case {
    const char* name;
    std::string text;
    const char* place;  // in the warning, after "prefs.json:"
  };
  // Places are line and column counted from 1. In the fifth case two spaces, the quoted key, the
  // colon and a space fill 15 columns, so the number starts at 16. In the last one the first
  // bracket is at column 7, so column 262 is the 256th bracket, the 257th open level with the
  // object around it.
  const Case cases[] = {
      {"syntax error on line 3", "{\n  \"LastLevel\": 3,\n  oops\n}\n", "prefs.json:3:3"},
      {"top level array", "\n  [1, 2]\n", "prefs.json:2:3"},
      {"top level number", "5", "prefs.json:1:1"},
      {"empty file", "", "prefs.json:1:1"},
      // Beyond what the parser holds: a normal failure, not an exception that stops the program.
      {"number out of range", "{\n  \"LastLevel\": 1e999\n}\n", "prefs.json:2:16"},
      {"negative out of range", "{\"Volume\": -1e400}", "prefs.json:1:12"},
      {"nested too deep", "{\"a\": " + std::string(100000, '[') + std::string(100000, ']') + "}",
       "prefs.json:1:262"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    // Starts each case without the .broken copy of the one before.
    fs::remove_all(dir_);
    fs::create_directories(dir_);
    Spill(File(), c.text);
    LogCapture log;
    Prefs prefs(dir_);
    EXPECT_FALSE(prefs.HasKey("LastLevel"));
    EXPECT_FALSE(fs::exists(File()));
    EXPECT_EQ(Slurp(dir_ / "prefs.json.broken"), c.text);
    // Stops the test here if the count is wrong, because Lines()[0] is read below.
    ASSERT_EQ(log.Lines().size(), 1u);
    EXPECT_TRUE(log.Contains(c.place, LogLevel::Warning)) << log.Lines()[0].text;
    EXPECT_TRUE(log.Contains("prefs.json.broken", LogLevel::Warning)) << log.Lines()[0].text;

    // The store stays usable: the next change writes a new prefs.json and leaves the kept copy
    // alone.
    prefs.SetInt("Coin", 1);
    EXPECT_EQ(Slurp(File()), "{\n  \"Coin\": 1\n}\n");
    EXPECT_EQ(Slurp(dir_ / "prefs.json.broken"), c.text);
  }
}

TEST_F(PrefsTest, MembersOfUnsupportedKindsAreSkipped) {
  // Huge is above the int32 maximum 2147483647, Low is one below the minimum -2147483648, and Wide
  // is above the largest float, about 3.4e38. Whole and Exp count as floats because of the decimal
  // point and the exponent, although their values are whole.
  const std::string text =
      "{\"LastLevel\": 2, \"List\": [1], \"Obj\": {\"a\": 1}, \"Flag\": true, \"Nothing\": null,\n"
      " \"Huge\": 3000000000, \"Low\": -2147483649, \"Wide\": 1e39,\n"
      " \"Whole\": 2.0, \"Exp\": 1e3, \"Top\": 2147483647, \"UserID\": \"me\"}";
  Spill(File(), text);
  LogCapture log;
  Prefs prefs(dir_);

  EXPECT_EQ(prefs.GetInt("LastLevel"), 2);
  EXPECT_EQ(prefs.GetInt("Top"), 2147483647);
  EXPECT_EQ(prefs.GetFloat("Whole"), 2.0f);
  EXPECT_EQ(prefs.GetInt("Whole", -1), -1);
  EXPECT_EQ(prefs.GetFloat("Exp"), 1000.0f);
  EXPECT_EQ(prefs.GetString("UserID"), "me");
  for (const char* key : {"List", "Obj", "Flag", "Nothing", "Huge", "Low", "Wide"}) {
    EXPECT_FALSE(prefs.HasKey(key)) << key;
    EXPECT_TRUE(log.Contains(std::string("\"") + key + "\"", LogLevel::Warning)) << key;
  }
  // One warning for each of the seven skipped members, and each names the file.
  EXPECT_EQ(log.Lines().size(), 7u);
  EXPECT_EQ(log.Count(File().string()), 7u);

  // Loading alone leaves the file as it was; the next change rewrites it without the rest.
  EXPECT_EQ(Slurp(File()), text);
  EXPECT_FALSE(fs::exists(dir_ / "prefs.json.broken"));
  prefs.SetInt("LastLevel", 2);  // same value: still rewrites, the file was behind
  const std::string after = Slurp(File());
  EXPECT_EQ(after,
            "{\n  \"Exp\": 1000.0,\n  \"LastLevel\": 2,\n  \"Top\": 2147483647,\n"
            "  \"UserID\": \"me\",\n  \"Whole\": 2.0\n}\n");
}

TEST_F(PrefsTest, RefusedValuesLeaveThePreviousOne) {
  Prefs prefs(dir_);
  prefs.SetFloat("Volume", 0.5f);
  prefs.SetString("UserID", "ok");
  // Starts after the two accepted values, so the four lines belong to the four refused calls. Byte
  // FF does not occur in UTF-8, and C3 needs a continuation byte where a space follows.
  LogCapture log;
  prefs.SetFloat("Volume", std::numeric_limits<float>::quiet_NaN());
  prefs.SetFloat("Volume", std::numeric_limits<float>::infinity());
  prefs.SetString("UserID", "bad \xFF byte");
  prefs.SetInt("bad \xC3 key", 1);
  EXPECT_EQ(log.Lines().size(), 4u);
  EXPECT_EQ(prefs.GetFloat("Volume"), 0.5f);
  EXPECT_EQ(prefs.GetString("UserID"), "ok");
  EXPECT_EQ(Prefs(dir_).GetFloat("Volume"), 0.5f);
}

// Each failed write is reported once, nothing is thrown, and memory follows the caller.
void ExpectWritesFailGracefully(const fs::path& dataDir) {
  LogCapture log;
  Prefs prefs(dataDir);
  prefs.SetInt("UnlockerIndex", 3);
  prefs.SetInt("UnlockerIndex", 4);
  prefs.SetString("UserID", "u");
  EXPECT_EQ(prefs.GetInt("UnlockerIndex"), 4);
  EXPECT_EQ(prefs.GetString("UserID"), "u");
  // Three sets give three lines, so building the store on an unusable folder logs nothing itself.
  ASSERT_EQ(log.Lines().size(), 3u);
  for (const auto& line : log.Lines()) {
    EXPECT_EQ(line.level, LogLevel::Error);
    EXPECT_NE(line.text.find("prefs.json"), std::string::npos) << line.text;
  }
}

TEST_F(PrefsTest, WriteFailureUnderARegularFileIsLoggedPerWrite) {
  // A regular file stands where a parent folder is needed, so creating the folder fails even for
  // root.
  Spill(dir_ / "plain", "not a folder");
  ExpectWritesFailGracefully(dir_ / "plain" / "data");
}

TEST_F(PrefsTest, WriteFailureInReadOnlyFolderIsLoggedPerWrite) {
  if (::geteuid() == 0) GTEST_SKIP() << "root ignores folder permissions";
  // Read and search without write: the store can look for its file but cannot create one.
  fs::permissions(dir_, fs::perms::owner_read | fs::perms::owner_exec);
  ExpectWritesFailGracefully(dir_);
}

}  // namespace
}  // namespace engine

/*
 * Checks reading, atomic writing, keeping damaged files aside, JSON parsing and the choice of data
 * folder, using real files. Each test works in its own temporary folder, emptied before and
 * removed after. Failures come back as values whose text the tests inspect. Interrupted writes are
 * simulated by a ScopedWriteFault that is asked about each write while it is in scope, and
 * environment variables are swapped for a scope by EnvVar.
 */
#include "engine/FileIO.h"

#include <gtest/gtest.h>
#include <unistd.h>

#include <cstdlib>
#include <fstream>
#include <optional>
#include <set>
#include <sstream>

#include "support/TestFiles.h"

namespace engine {
namespace {

namespace fs = std::filesystem;

using cs_test::Slurp;

// Lists one level of the folder. Comparing the whole set also catches stray temporaries, and a set
// makes the directory's own order irrelevant.
std::set<std::string> Names(const fs::path& dir) {
  std::set<std::string> names;
  for (const auto& e : fs::directory_iterator(dir)) names.insert(e.path().filename().string());
  return names;
}

class FileIOTest : public ::testing::Test {
 protected:
  // The process id and test name keep parallel runs apart. The removal clears what an earlier
  // process with the same id may have left behind.
  void SetUp() override {
    dir_ = fs::temp_directory_path() /
           ("cs-fileio-" + std::to_string(::getpid()) + "-" +
            ::testing::UnitTest::GetInstance()->current_test_info()->name());
    fs::remove_all(dir_);
    fs::create_directories(dir_);
  }
  void TearDown() override {
    // With an error code, a failing cleanup is ignored instead of throwing out of the teardown.
    std::error_code ec;
    fs::remove_all(dir_, ec);
  }
  fs::path dir_;
};

TEST_F(FileIOTest, WriteFileAtomicReplacesContentAndLeavesNoTemporary) {
  const fs::path file = dir_ / "sub" / "save.json";  // parent folders are created
  ASSERT_TRUE(WriteFileAtomic(file, "first, longer content"));
  // The length is explicit because the text holds a zero byte (3 + 1 + 5 = 9); without it the
  // string would end at "two". It is also shorter than the first content, so leftover bytes would
  // show.
  ASSERT_TRUE(WriteFileAtomic(file, std::string("two\0bytes", 9)));
  EXPECT_EQ(Slurp(file), std::string("two\0bytes", 9));
  EXPECT_EQ(Names(dir_ / "sub"), std::set<std::string>{"save.json"});

  Result<std::string> read = ReadTextFile(file);
  ASSERT_TRUE(read);
  EXPECT_EQ(*read, std::string("two\0bytes", 9));
}

TEST_F(FileIOTest, FailedWriteLeavesTheOldFileIntact) {
  const fs::path file = dir_ / "save.json";
  ASSERT_TRUE(WriteFileAtomic(file, "old"));

  // The temporary cannot be created (works even for root, which ignores permissions).
  fs::create_directory(dir_ / "save.json.tmp");
  // A folder sits on the temporary's name, so the write fails before it gets to the target.
  Status written = WriteFileAtomic(file, "new");
  EXPECT_FALSE(written);
  std::string error = written.error_or("");
  EXPECT_NE(error.find(file.string()), std::string::npos) << error;
  EXPECT_EQ(Slurp(file), "old");
  fs::remove(dir_ / "save.json.tmp");

  // The rename fails (the target is a folder that is not empty): the temporary is removed.
  const fs::path folder = dir_ / "folder";
  fs::create_directories(folder / "inside");
  // Here the temporary can be written and the failure comes at the last step, so there is
  // something to clean up.
  written = WriteFileAtomic(folder, "new");
  EXPECT_FALSE(written);
  EXPECT_FALSE(written.error_or("").empty());
  EXPECT_EQ(Names(dir_), (std::set<std::string>{"folder", "save.json"}));
  EXPECT_EQ(Names(folder), std::set<std::string>{"inside"});
}

TEST_F(FileIOTest, ReadTextFileReportsAMissingFile) {
  const Result<std::string> read = ReadTextFile(dir_ / "absent.json");
  EXPECT_FALSE(read);
  const std::string error = read.error_or("");
  EXPECT_NE(error.find("absent.json"), std::string::npos) << error;
}

TEST_F(FileIOTest, ParseJsonGivesFileLineAndColumnOfASyntaxError) {
  // In the first case the bracket is the 8th character of its line. In the second the token "b"
  // ends at column 5. In the third the line has 7 characters and the end of input counts as column
  // 8.
  struct Case {
    const char* name;
    const char* text;
    const char* prefix;
  };
  // The column is that of the last character read: the end of the offending token.
  const Case cases[] = {
      {"bad token", "{\n  \"a\": 1,\n  \"b\": ]\n}\n", "level.json:3:8: "},
      {"missing comma", "{\n  \"a\": 1\n  \"b\": 2\n}\n", "level.json:3:5: "},
      {"cut short", "{\n  \"a\": 1,\n  \"b\": ", "level.json:3:8: "},
      {"first character", "x", "level.json:1:1: "},
  };
  for (const Case& c : cases) {
    const Result<Json> parsed = ParseJson(c.text, "level.json");
    EXPECT_FALSE(parsed) << c.name;
    const std::string error = parsed.error_or("");
    // A search from the back limited to position 0 matches only at the start, so this tests for a
    // prefix.
    EXPECT_EQ(error.rfind(c.prefix, 0), 0u) << c.name << ": " << error;
    // The JSON library's own exception tag must not reach the message.
    EXPECT_EQ(error.find("[json.exception"), std::string::npos) << c.name << ": " << error;
  }
  Result<Json> ok = ParseJson("{\"b\": 1, \"a\": [true]}", "ok.json");
  ASSERT_TRUE(ok);
  EXPECT_EQ(ok->dump(), "{\"b\":1,\"a\":[true]}");  // member order kept
}

TEST_F(FileIOTest, KeptAsideCopiesRotateNewestFirstAndFiveAtMost) {
  const fs::path file = dir_ / "prefs.json";
  for (int i = 0; i < 7; ++i) {
    // The unnamed stream closes at the end of the statement, so the text is on disk before the
    // file is moved.
    std::ofstream(file) << "damaged " << i;
    std::optional<fs::path> aside = KeepAside(file);
    ASSERT_TRUE(aside);
    EXPECT_EQ(*aside, dir_ / "prefs.json.broken");
    EXPECT_FALSE(fs::exists(file));
  }
  // Damages 6 (newest) down to 2; 1 and 0 were dropped.
  EXPECT_EQ(Slurp(dir_ / "prefs.json.broken"), "damaged 6");
  // The higher the suffix, the older the copy: .1 holds damage 5 and .4 holds damage 2.
  for (int age = 1; age < 5; ++age)
    EXPECT_EQ(Slurp(dir_ / ("prefs.json.broken." + std::to_string(age))),
              "damaged " + std::to_string(6 - age));
  EXPECT_EQ(Names(dir_).size(), 5u);

  // A copy leaves the file in place and rotates the same way; a gap just moves on.
  fs::remove(dir_ / "prefs.json.broken.2");
  std::ofstream(file) << "in use";
  EXPECT_EQ(KeepCopyAside(file), dir_ / "prefs.json.broken");
  EXPECT_EQ(Slurp(file), "in use");
  EXPECT_EQ(Slurp(dir_ / "prefs.json.broken"), "in use");
  // Each copy moved up by one: 6 to .1, 5 to .2 and 3 from .3 to .4, where it replaced 2. The gap
  // at .2 was not used to spare the oldest; it is now at .3.
  EXPECT_EQ(Slurp(dir_ / "prefs.json.broken.1"), "damaged 6");
  EXPECT_EQ(Slurp(dir_ / "prefs.json.broken.2"), "damaged 5");
  EXPECT_EQ(Slurp(dir_ / "prefs.json.broken.4"), "damaged 3");

  fs::remove(file);
  EXPECT_FALSE(KeepAside(file)) << "a missing file cannot be kept aside";
  EXPECT_FALSE(KeepCopyAside(file));
}

// Hostile text is a normal failure naming the file, never an exception or a deep recursion.
TEST_F(FileIOTest, ParseJsonRefusesNumbersOutOfRangeAndNestingTooDeep) {
  struct Case {
    const char* name;
    std::string text;
    const char* prefix;  // of the message
    const char* says;
  };
  // Deep enough to exhaust the stack of a parser that recurses once per bracket.
  const std::string deep(100000, '[');
  // An overflowing number is reported at its first character, unlike a syntax error: in the first
  // case the 1 stands in column 7. Nesting is reported at the 257th bracket, the first one beyond
  // the limit, even when the closing brackets are absent. The object case nests 1 + 300 levels.
  const Case cases[] = {
      {"huge", "{\"a\": 1e999}", "f.json:1:7: ", "number overflow"},
      {"huge negative", "[1,\n -1e400]", "f.json:2:2: ", "number overflow"},
      {"nested 257", std::string(257, '[') + std::string(257, ']'),
       "f.json:1:257: ", "deeper than 256"},
      {"nested 100000", deep + std::string(100000, ']'), "f.json:1:257: ", "deeper than 256"},
      {"objects nested",
       "{\"a\":" +
           [] {
             std::string t;
             for (int i = 0; i < 300; ++i) t += "{\"a\":";
             return t;
           }(),
       "f.json:1:", "deeper than 256"},
      {"nested and cut short", deep, "f.json:1:257: ", "deeper than 256"},
  };
  for (const Case& c : cases) {
    const Result<Json> parsed = ParseJson(c.text, "f.json");
    EXPECT_FALSE(parsed) << c.name;
    const std::string error = parsed.error_or("");
    EXPECT_EQ(error.rfind(c.prefix, 0), 0u) << c.name << ": " << error;
    EXPECT_NE(error.find(c.says), std::string::npos) << c.name << ": " << error;
    EXPECT_EQ(error.find("[json.exception"), std::string::npos) << c.name << ": " << error;
  }
  // At the limit, and brackets inside texts, are fine.
  for (const std::string& text :
       {std::string(256, '[') + std::string(256, ']'), "[\"" + std::string(300, '[') + "\\\"{\"]",
        std::string("[1e308, -1e308, 1e-400]")}) {
    // The 300 brackets and the brace after an escaped quote are text and don't count as nesting.
    // 1e-400 is too small for a double but is accepted, while too large a number is refused.
    const Result<Json> parsed = ParseJson(text, "f.json");
    EXPECT_TRUE(parsed) << parsed.error_or("");
  }
}

// The seam stops a write where a kill would; the file before it stays whole, and the temporary
// the kill leaves is what RemoveStaleTemporary clears.
TEST_F(FileIOTest, AWriteStoppedAnywhereLeavesTheOldFileWhole) {
  const fs::path file = dir_ / "save.json";
  const std::string old = "old content, whole";
  const std::string next = "the new content, longer than the old";
  // Covers an empty temporary, a single byte, one byte short of complete, and a complete one that
  // was not yet renamed.
  const WriteFault stops[] = {
      {WriteFault::Stop::AfterBytes, 0},
      {WriteFault::Stop::AfterBytes, 1},
      {WriteFault::Stop::AfterBytes, next.size() - 1},
      {WriteFault::Stop::BeforeRename, 0},
  };
  for (const WriteFault& stop : stops) {
    SCOPED_TRACE(stop.bytes);
    // Puts the old content back for each round, with no fault in place yet.
    ASSERT_TRUE(WriteFileAtomic(file, old));
    {
      ScopedWriteFault kill([&](const fs::path&) { return stop; });
      const Status written = WriteFileAtomic(file, next);
      EXPECT_FALSE(written);
      const std::string error = written.error_or("");
      EXPECT_NE(error.find(file.string()), std::string::npos) << error;
    }
    EXPECT_EQ(Slurp(file), old);
    // The temporary holds exactly what was written before the stop: nothing for 0 bytes, "t" for
    // 1, and the full text when the stop came before the rename.
    const std::string left = Slurp(TemporaryPathOf(file));
    EXPECT_EQ(left,
              stop.stop == WriteFault::Stop::BeforeRename ? next : next.substr(0, stop.bytes));
    // A true result also confirms that there was a file to remove, which the empty text of the
    // 0-byte case alone would not show.
    EXPECT_TRUE(RemoveStaleTemporary(file));
    EXPECT_EQ(Names(dir_), std::set<std::string>{"save.json"});
  }
  // Gone with its scope: writes go through again.
  ASSERT_TRUE(WriteFileAtomic(file, next));
  EXPECT_EQ(Slurp(file), next);
}

TEST_F(FileIOTest, ScopedWriteFaultPutsBackTheOneBeforeIt) {
  const fs::path file = dir_ / "save.json";
  int outerAsked = 0;
  {
    ScopedWriteFault outer([&](const fs::path&) {
      ++outerAsked;
      // A default fault lets the write go through, so this seam merely counts.
      return WriteFault{};
    });
    {
      ScopedWriteFault inner([](const fs::path&) {
        return WriteFault{WriteFault::Stop::BeforeRename, 0};
      });
      EXPECT_FALSE(WriteFileAtomic(file, "x"));
    }
    EXPECT_TRUE(WriteFileAtomic(file, "y")) << "the outer seam is back, not none";
    // Only "y" was counted: the inner seam replaced the outer one for "x" instead of being asked
    // in addition to it.
    EXPECT_EQ(outerAsked, 1);
  }
  EXPECT_TRUE(WriteFileAtomic(file, "z"));
  EXPECT_EQ(outerAsked, 1);
}

TEST_F(FileIOTest, RemoveStaleTemporaryLeavesAnythingButAFileAlone) {
  const fs::path file = dir_ / "save.json";
  EXPECT_FALSE(RemoveStaleTemporary(file)) << "nothing there";
  // The folder has content, so a removal that also took folders would destroy something.
  fs::create_directories(TemporaryPathOf(file) / "inside");
  EXPECT_FALSE(RemoveStaleTemporary(file));
  EXPECT_TRUE(fs::is_directory(TemporaryPathOf(file)));
}

// Sets an environment variable for one scope, restoring the old value after.
class EnvVar {
 public:
  // The old value is copied before the change, because setenv may invalidate the pointer from
  // getenv. A null value unsets the variable, while "" sets it to empty. The name is kept as a
  // pointer and must outlive the object.
  EnvVar(const char* name, const char* value) : name_(name) {
    if (const char* old = std::getenv(name)) old_ = old;
    if (value)
      ::setenv(name, value, 1);
    else
      ::unsetenv(name);
  }
  ~EnvVar() {
    // Tells a variable that was unset from one that was empty, and puts back whichever it was.
    if (old_)
      ::setenv(name_, old_->c_str(), 1);
    else
      ::unsetenv(name_);
  }
  // A copy would restore the old value a second time, possibly after a later change.
  EnvVar(const EnvVar&) = delete;
  EnvVar& operator=(const EnvVar&) = delete;

 private:
  const char* name_;
  std::optional<std::string> old_;
};

TEST_F(FileIOTest, DefaultDataDirPrefersXdgThenHome) {
  // Fixed here so that the fallback path does not depend on who runs the test.
  EnvVar home("HOME", "/home/player");
  {
    EnvVar xdg("XDG_DATA_HOME", "/data");
    EXPECT_EQ(DefaultDataDir("store"), fs::path("/data/store"));
  }
  // An empty variable must count as unset, or the result would be a path relative to nothing. The
  // cast gives both list elements the same type.
  for (const char* unset : {static_cast<const char*>(nullptr), ""}) {
    EnvVar xdg("XDG_DATA_HOME", unset);
    EXPECT_EQ(DefaultDataDir("store"), fs::path("/home/player/.local/share/store"));
  }
}

TEST_F(FileIOTest, DefaultDataDirIsNoneWithoutXdgOrHome) {
  for (const char* unset : {static_cast<const char*>(nullptr), ""}) {
    EnvVar home("HOME", unset);
    EnvVar xdg("XDG_DATA_HOME", unset);
    EXPECT_EQ(DefaultDataDir("store"), std::nullopt) << "never the current folder";
  }
}

}  // namespace
}  // namespace engine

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

std::set<std::string> Names(const fs::path& dir) {
  std::set<std::string> names;
  for (const auto& e : fs::directory_iterator(dir)) names.insert(e.path().filename().string());
  return names;
}

class FileIOTest : public ::testing::Test {
 protected:
  void SetUp() override {
    dir_ = fs::temp_directory_path() /
           ("cs-fileio-" + std::to_string(::getpid()) + "-" +
            ::testing::UnitTest::GetInstance()->current_test_info()->name());
    fs::remove_all(dir_);
    fs::create_directories(dir_);
  }
  void TearDown() override {
    std::error_code ec;
    fs::remove_all(dir_, ec);
  }
  fs::path dir_;
};

TEST_F(FileIOTest, WriteFileAtomicReplacesContentAndLeavesNoTemporary) {
  const fs::path file = dir_ / "sub" / "save.json";  // parent folders are created
  ASSERT_TRUE(WriteFileAtomic(file, "first, longer content"));
  ASSERT_TRUE(WriteFileAtomic(file, std::string("two\0bytes", 9)));
  EXPECT_EQ(Slurp(file), std::string("two\0bytes", 9));
  EXPECT_EQ(Names(dir_ / "sub"), std::set<std::string>{"save.json"});

  std::optional<std::string> read = ReadTextFile(file);
  ASSERT_TRUE(read);
  EXPECT_EQ(*read, std::string("two\0bytes", 9));
}

TEST_F(FileIOTest, FailedWriteLeavesTheOldFileIntact) {
  const fs::path file = dir_ / "save.json";
  ASSERT_TRUE(WriteFileAtomic(file, "old"));

  // The temporary cannot be created (works even for root, which ignores permissions).
  fs::create_directory(dir_ / "save.json.tmp");
  std::string error;
  EXPECT_FALSE(WriteFileAtomic(file, "new", &error));
  EXPECT_NE(error.find(file.string()), std::string::npos) << error;
  EXPECT_EQ(Slurp(file), "old");
  fs::remove(dir_ / "save.json.tmp");

  // The rename fails (the target is a folder that is not empty): the temporary is removed.
  const fs::path folder = dir_ / "folder";
  fs::create_directories(folder / "inside");
  error.clear();
  EXPECT_FALSE(WriteFileAtomic(folder, "new", &error));
  EXPECT_FALSE(error.empty());
  EXPECT_EQ(Names(dir_), (std::set<std::string>{"folder", "save.json"}));
  EXPECT_EQ(Names(folder), std::set<std::string>{"inside"});
}

TEST_F(FileIOTest, ReadTextFileReportsAMissingFile) {
  std::string error;
  EXPECT_FALSE(ReadTextFile(dir_ / "absent.json", &error));
  EXPECT_NE(error.find("absent.json"), std::string::npos) << error;
}

TEST_F(FileIOTest, ParseJsonGivesFileLineAndColumnOfASyntaxError) {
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
    std::string error;
    EXPECT_FALSE(ParseJson(c.text, "level.json", &error)) << c.name;
    EXPECT_EQ(error.rfind(c.prefix, 0), 0u) << c.name << ": " << error;
    EXPECT_EQ(error.find("[json.exception"), std::string::npos) << c.name << ": " << error;
  }
  std::string error;
  std::optional<Json> ok = ParseJson("{\"b\": 1, \"a\": [true]}", "ok.json", &error);
  ASSERT_TRUE(ok);
  EXPECT_EQ(ok->dump(), "{\"b\":1,\"a\":[true]}");  // member order kept
}

TEST_F(FileIOTest, KeepAsideNumbersTheCopies) {
  const fs::path file = dir_ / "prefs.json";
  const char* expected[] = {"prefs.json.broken", "prefs.json.broken.1", "prefs.json.broken.2"};
  for (int i = 0; i < 3; ++i) {
    std::ofstream(file) << "damaged " << i;
    std::optional<fs::path> aside = KeepAside(file);
    ASSERT_TRUE(aside);
    EXPECT_EQ(*aside, dir_ / expected[i]);
    EXPECT_FALSE(fs::exists(file));
  }
  for (int i = 0; i < 3; ++i) EXPECT_EQ(Slurp(dir_ / expected[i]), "damaged " + std::to_string(i));

  // A gap is filled first; a missing file cannot be kept aside.
  fs::remove(dir_ / "prefs.json.broken");
  std::ofstream(file) << "again";
  EXPECT_EQ(KeepAside(file), dir_ / "prefs.json.broken");
  EXPECT_FALSE(KeepAside(file));
}

// Sets an environment variable for one scope, restoring the old value after.
class EnvVar {
 public:
  EnvVar(const char* name, const char* value) : name_(name) {
    if (const char* old = std::getenv(name)) old_ = old;
    if (value) ::setenv(name, value, 1);
    else ::unsetenv(name);
  }
  ~EnvVar() {
    if (old_) ::setenv(name_, old_->c_str(), 1);
    else ::unsetenv(name_);
  }
  EnvVar(const EnvVar&) = delete;
  EnvVar& operator=(const EnvVar&) = delete;

 private:
  const char* name_;
  std::optional<std::string> old_;
};

TEST_F(FileIOTest, DefaultDataDirPrefersXdgThenHome) {
  EnvVar home("HOME", "/home/player");
  {
    EnvVar xdg("XDG_DATA_HOME", "/data");
    EXPECT_EQ(DefaultDataDir("store"), fs::path("/data/store"));
  }
  for (const char* unset : {static_cast<const char*>(nullptr), ""}) {
    EnvVar xdg("XDG_DATA_HOME", unset);
    EXPECT_EQ(DefaultDataDir("store"), fs::path("/home/player/.local/share/store"));
  }
}

}  // namespace
}  // namespace engine

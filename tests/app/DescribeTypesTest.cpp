// --describe-types: the reference of every data type, straight from the declarations, printed
// without a data folder, assets or a world.
#include <gtest/gtest.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cstdio>
#include <filesystem>
#include <optional>
#include <string>

#include <engine/TypeRegistry.h>
#include <nlohmann/json.hpp>

#include "game/GameSetup.h"
#include "support/TestFiles.h"

namespace {

namespace fs = std::filesystem;
using Json = nlohmann::ordered_json;

// What one run of the program leaves behind. A status of -1 means that no exit code was obtained,
// so a check for 0 fails also when the program could not be started.
struct Described {
  int status = -1;
  std::string out;
  std::string err;
};

// Each test gets its own folder tree and starts the real binary in it through Run; the two finders
// then look things up in the parsed output.
class DescribeTypesTest : public ::testing::Test {
 protected:
  void SetUp() override {
    // The process id and the test's name keep tests that run in parallel out of each other's
    // folders.
    dir_ = fs::temp_directory_path() /
           ("cs-describe-" + std::to_string(::getpid()) + "-" +
            ::testing::UnitTest::GetInstance()->current_test_info()->name());
    // Process ids are reused, so a folder left by a run that never reached TearDown could still be
    // here, and the emptiness checks need a clean start.
    fs::remove_all(dir_);
    fs::create_directories(dir_ / "home");
    fs::create_directories(dir_ / "cwd");
  }
  void TearDown() override { fs::remove_all(dir_); }

  // Runs the program from an empty folder, with HOME and XDG_DATA_HOME pointing at an empty
  // folder of their own and no --data-dir: any data folder it made would show up there.
  Described Run() const {
    // Kept beside home and cwd, not inside them, so that the captured stderr does not spoil the
    // checks that both stay empty.
    const std::string err = (dir_ / "stderr.txt").string();
    // The cd comes first, so a failure there gives a nonzero status without starting the program.
    // The xdg folder is named but not created: if the program makes it, home is no longer empty,
    // and one check covers both variables. Only stdout goes down the pipe, which keeps messages
    // out of the JSON.
    const std::string cmd =
        "cd " + cs_test::Quoted(dir_ / "cwd") + " && HOME=" + cs_test::Quoted(dir_ / "home") +
        " XDG_DATA_HOME=" + cs_test::Quoted(dir_ / "home" / "xdg") + " " +
        cs_test::Quoted(CS_BINARY_PATH) + " --describe-types 2>" + cs_test::Quoted(err);
    Described d;
    FILE* p = ::popen(cmd.c_str(), "r");
    if (!p) return d;
    char buf[4096];
    // The buffer has no terminating zero, so exactly the n bytes read are appended; a count of 0
    // ends the loop. The pipe is drained before pclose waits for the program.
    for (size_t n; (n = std::fread(buf, 1, sizeof buf, p)) > 0;) d.out.append(buf, n);
    const int status = ::pclose(p);
    // pclose returns a wait status, not the exit code: an exit with 1 must be unpacked to 1, and
    // anything but a normal exit becomes -1.
    d.status = WIFEXITED(status) ? WEXITSTATUS(status) : -1;
    d.err = cs_test::Slurp(err);
    return d;
  }

  // The pointer returned points into doc, so doc must outlive it. Null means that no type has this
  // name.
  static const Json* FindType(const Json& doc, const std::string& name) {
    for (const Json& t : doc["types"])
      if (t["name"] == name) return &t;
    return nullptr;
  }
  // Searches only the fields listed under the type itself. An inherited field has to be asked for
  // under its base, as _sellRate is under PickableMarketShelfBase. Null stands for a missing type
  // as well as a missing field.
  static const Json* FindField(const Json& doc, const std::string& type, const std::string& field) {
    const Json* t = FindType(doc, type);
    if (!t) return nullptr;
    for (const Json& f : (*t)["fields"])
      if (f["name"] == field) return &f;
    return nullptr;
  }

  fs::path dir_;
};

TEST_F(DescribeTypesTest, ExitsAtOnceWithoutMakingADataFolderOrReadingAssets) {
  const Described d = Run();
  ASSERT_EQ(d.status, 0) << d.err;
  EXPECT_TRUE(fs::is_empty(dir_ / "home")) << "a data folder was made under HOME";
  EXPECT_TRUE(fs::is_empty(dir_ / "cwd")) << "something was written to the current folder";
  // Parsed with exceptions off: bad text gives a discarded value, so the next check can show the
  // start of the output.
  const Json doc = Json::parse(d.out, nullptr, false);
  ASSERT_FALSE(doc.is_discarded()) << "not JSON: " << d.out.substr(0, 200);
  ASSERT_TRUE(doc.contains("types") && doc["types"].is_array());
}

TEST_F(DescribeTypesTest, ListsEveryRegisteredTypeWithItsKind) {
  const Described d = Run();
  ASSERT_EQ(d.status, 0) << d.err;
  const Json doc = Json::parse(d.out);

  // A second registry, filled in the test's own process, is the yardstick for what the program
  // printed.
  engine::TypeRegistry registry;
  RegisterAllTypes(registry);
  auto kindOf = [](engine::TypeKind k) -> std::string {
    switch (k) {
      case engine::TypeKind::Component:
        return "component";
      case engine::TypeKind::Asset:
        return "asset";
      case engine::TypeKind::Struct:
        return "struct";
      case engine::TypeKind::Object:
        return "object";
    }
    return "";
  };
  // Counts types and enums together, since the document holds both in one list.
  size_t expected = 0;
  for (const auto& t : registry.Types()) {
    ++expected;
    const Json* j = FindType(doc, t->name);
    ASSERT_NE(j, nullptr) << t->name << " is missing";
    EXPECT_EQ((*j)["kind"], kindOf(t->kind)) << t->name;
    EXPECT_EQ((*j)["base"], t->base ? Json(t->base->name) : Json(nullptr)) << t->name;
    // Stops the test on a mismatch, because the loop below uses one index for both lists.
    ASSERT_EQ((*j)["fields"].size(), t->fields.size()) << t->name;
    for (size_t i = 0; i < t->fields.size(); ++i) {
      const Json& f = (*j)["fields"][i];
      EXPECT_EQ(f["name"], t->fields[i].name) << t->name;
      // Every key is there in every field, null or empty where there is nothing to say.
      for (const char* key :
           {"name", "type", "unit", "min", "max", "exclusiveMin", "required", "default", "doc"})
        EXPECT_TRUE(f.contains(key)) << t->name << "." << t->fields[i].name << " lacks " << key;
    }
    ASSERT_EQ((*j)["operations"].size(), t->operations.size()) << t->name;
  }
  for (const engine::EnumInfo* e : registry.Enums()) {
    ++expected;
    const Json* j = FindType(doc, e->name);
    ASSERT_NE(j, nullptr) << e->name << " is missing";
    EXPECT_EQ((*j)["kind"], "enum");
    ASSERT_EQ((*j)["values"].size(), e->values.size()) << e->name;
    for (size_t i = 0; i < e->values.size(); ++i) EXPECT_EQ((*j)["values"][i], e->values[i].first);
  }
  // Every registered name was found above, so an equal count leaves no room for extra entries. The
  // strict comparison below also rejects two equal neighbours.
  EXPECT_EQ(doc["types"].size(), expected)
      << "a type listed twice, or one the registry does not have";
  // In name order, so that the rendered page keeps its order.
  for (size_t i = 1; i < doc["types"].size(); ++i)
    EXPECT_LT(doc["types"][i - 1]["name"].get<std::string>(),
              doc["types"][i]["name"].get<std::string>());
}

TEST_F(DescribeTypesTest, KnownFieldsCarryTheirDeclaration) {
  const Described d = Run();
  ASSERT_EQ(d.status, 0) << d.err;
  const Json doc = Json::parse(d.out);
  // One expected field. A null min or max demands that the document has no bound there, while a
  // null def leaves the default unchecked.
  struct Case {
    const char* type;
    const char* field;
    const char* kind;
    const char* unit;
    Json min, max;
    bool exclusiveMin, required;
    Json def;
  };
  // Numbers are compared by value, so 0 matches 0.0. Fractions must match as doubles: a float 0.3
  // printed as 0.30000001192 would fail against the 0.3 here.
  const Case cases[] = {
      {"Unlocker", "_requiredResource", "int", "coins", 0, 99999, true, false, 0},
      {"Unlocker", "_spendingEase", "Ease", "", nullptr, nullptr, false, false, "OutQuad"},
      {"PickableMarketShelfBase", "_sellRate", "float", "1/s", 0, nullptr, true, false, 1},
      {"PickableMarketShelfBase", "ShelfSlots", "list of reference to ShelfSlot", "", nullptr,
       nullptr, false, false, Json::array()},
      {"PickableCollectorBase", "JumpDuration", "float", "s", 0.01, 2, false, false, 0.3},
      {"PickableTreeSpawner", "_oreExtractionSec", "float", "s", 0, 30, false, false, nullptr},
      {"RowColumnHeight", "RowCount", "int", "", 1, 30, false, false, 1},
      {"UIJoystick", "_maxRange", "float", "px", 10, 500, false, false, 50},
      {"PickablePoolerSO", "_behaviour", "template", "", nullptr, nullptr, false, true, nullptr},
      {"LevelData", "Levels", "list of Level", "", nullptr, nullptr, false, true, Json::array()},
      {"Cashier", "maximumCountOfLine", "int", "", nullptr, nullptr, false, false, 3},
      {"MovementDataSO", "ForwardMoveSpeed", "float", "units/s", nullptr, nullptr, false, false, 0},
      {"Label", "color", "vector4", "", nullptr, nullptr, false, false, Json::array({1, 1, 1, 1})},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(std::string(c.type) + "." + c.field);
    const Json* f = FindField(doc, c.type, c.field);
    ASSERT_NE(f, nullptr);
    EXPECT_EQ((*f)["type"], c.kind);
    EXPECT_EQ((*f)["unit"], c.unit);
    EXPECT_EQ((*f)["min"], c.min);
    EXPECT_EQ((*f)["max"], c.max);
    EXPECT_EQ((*f)["exclusiveMin"], c.exclusiveMin);
    EXPECT_EQ((*f)["required"], c.required);
    if (!c.def.is_null()) {
      EXPECT_EQ((*f)["default"], c.def);
    }
    EXPECT_FALSE((*f)["doc"].get<std::string>().empty());
  }
  // A base that cannot be made alone still shows the defaults its fields start with.
  const Json* grid = FindField(doc, "PickableCollectorBase", "RowColumnHeight");
  ASSERT_NE(grid, nullptr);
  // The default of a struct field is itself an object, so the row count is read one level down.
  EXPECT_EQ((*grid)["default"]["RowCount"], 1);
  // A type built on a base names it instead of repeating its fields.
  const Json* shelf = FindType(doc, "MarketShelf");
  ASSERT_NE(shelf, nullptr);
  EXPECT_EQ((*shelf)["base"], "PickableMarketShelfBase");
  for (const Json& f : (*shelf)["fields"]) EXPECT_NE(f["name"], "_sellRate");
  // Operations with the kind of argument a call in data passes.
  const Json* sizer = FindType(doc, "InventoryManager");
  ASSERT_NE(sizer, nullptr);
  // Without this flag a missing operation would pass unnoticed, since the check on its argument
  // runs only when the name is met.
  bool found = false;
  for (const Json& o : (*sizer)["operations"])
    if (o["name"] == "ChangeHeightOffset") {
      found = true;
      EXPECT_EQ(o["arg"], "float");
    }
  EXPECT_TRUE(found);
}

}  // namespace

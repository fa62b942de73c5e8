/*
 * Tests how a save store turns its identifier-value pairs into JSON text and back. Writing puts
 * the pairs into two parallel lists, so a key and its value belong together only by sharing an
 * index. Reading has two levels of failure: an entry that can't be used is dropped and noted in
 * the problem list while the call still succeeds, whereas text without two usable lists makes the
 * call return false. The recovery cases run through one parameterized test, and the refused texts
 * through a loop.
 */
#include "game/kit/SaveData.h"

#include <gtest/gtest.h>

#include <climits>
#include <ostream>
#include <string>
#include <utility>
#include <vector>

namespace Tillwork {
namespace {

using Pairs = std::vector<std::pair<std::string, int>>;

TEST(SaveDataTest, WritesCompactKeysThenValuesInFirstAddedOrder) {
  SaveData empty;
  EXPECT_EQ(empty.ToJson(), R"({"keys":[],"values":[]})");

  SaveData d;
  d.Set("b", 1);
  d.Set("a", 2);
  d.Set("b", 3);  // an overwrite keeps the identifier's place
  d.Set("c", INT_MIN);
  d.keys = {"stale"};  // refilled from the working form before writing
  d.values = {9, 9};
  // Overwriting "b" changes 1 to 3 but leaves it ahead of "a", so the values read 3, 2 and not 2,
  // 3. The stale key and the two nines set by hand leave no trace.
  EXPECT_EQ(d.ToJson(), R"({"keys":["b","a","c"],"values":[3,2,-2147483648]})");
  EXPECT_EQ(d.keys, (std::vector<std::string>{"b", "a", "c"}));
  EXPECT_EQ(d.values, (std::vector<int>{3, 2, INT_MIN}));
}

TEST(SaveDataTest, RoundTripKeepsOddIdentifiersAndExtremeValues) {
  SaveData out;
  // Quotes and backslashes need escaping in JSON, the next identifier holds multi-byte UTF-8, and
  // an empty identifier is still a valid key.
  out.Set("quote \" back \\ slash", INT_MAX);
  out.Set("caf\xC3\xA9 \xE2\x82\xAC", -1);
  out.Set("", 0);
  std::vector<std::string> problems;
  SaveData in;
  ASSERT_TRUE(in.FromJson(out.ToJson(), "gamedata.json", problems));
  EXPECT_TRUE(problems.empty());
  EXPECT_EQ(in.Saves(), out.Saves());
}

// One input text and the pairs expected from it, in order, since the comparison is between
// vectors.
struct Recoverable {
  const char* name;
  const char* text;
  Pairs saves;
  bool reported;  // a problem line is expected
};

// GoogleTest finds this by argument-dependent lookup and shows the case name instead of the
// struct's raw bytes.
void PrintTo(const Recoverable& c, std::ostream* os) { *os << c.name; }

class SaveDataRecoveryTest : public ::testing::TestWithParam<Recoverable> {};

TEST_P(SaveDataRecoveryTest, KeepsWhatCanBeRecovered) {
  const Recoverable& c = GetParam();
  SaveData d;
  d.Set("leftover", 5);  // reading replaces the working form
  std::vector<std::string> problems;
  ASSERT_TRUE(d.FromJson(c.text, "gamedata.json", problems));
  EXPECT_EQ(d.Saves(), c.saves);
  EXPECT_EQ(!problems.empty(), c.reported);
  // Searching backwards from position 0 can match only at the start, so this is a prefix test:
  // each line names the file, then a path beginning with a slash.
  for (const std::string& p : problems) EXPECT_EQ(p.rfind("gamedata.json: /", 0), 0u) << p;
}

// A skipped entry takes its partner with it and shifts nothing: with values 1, "2", 3 the key "c"
// still gets 3. Surplus keys or values are cut off without a report. The 32-bit case sits one step
// outside each limit, then exactly on the lower one.
INSTANTIATE_TEST_SUITE_P(
    Cases, SaveDataRecoveryTest,
    ::testing::Values(
        Recoverable{"MoreKeysThanValues",
                    R"({"keys":["a","b","c"],"values":[1,2]})",
                    {{"a", 1}, {"b", 2}},
                    false},
        Recoverable{"MoreValuesThanKeys", R"({"keys":["a"],"values":[1,2,3]})", {{"a", 1}}, false},
        Recoverable{"EmptyLists", R"({"keys":[],"values":[]})", {}, false},
        Recoverable{
            "OtherMembersIgnored", R"({"values":[4],"keys":["a"],"x":true})", {{"a", 4}}, false},
        Recoverable{"DuplicateFirstCounts",
                    R"({"keys":["a","b","a"],"values":[1,2,3]})",
                    {{"a", 1}, {"b", 2}},
                    true},
        Recoverable{"TextValueSkipped",
                    R"({"keys":["a","b","c"],"values":[1,"2",3]})",
                    {{"a", 1}, {"c", 3}},
                    true},
        Recoverable{"FractionSkipped", R"({"keys":["a","b"],"values":[1.5,2]})", {{"b", 2}}, true},
        Recoverable{"BeyondInt32Skipped",
                    R"({"keys":["a","b","c"],"values":[2147483648,-2147483649,-2147483648]})",
                    {{"c", INT_MIN}},
                    true},
        Recoverable{
            "NonTextKeySkipped", R"({"keys":[7,"b",null],"values":[1,2,3]})", {{"b", 2}}, true}),
    [](const auto& info) { return std::string(info.param.name); });

TEST(SaveDataTest, DuplicateIsReportedWithItsIdentifier) {
  SaveData d;
  std::vector<std::string> problems;
  ASSERT_TRUE(d.FromJson(R"({"keys":["money","money"],"values":[10,20]})", "f", problems));
  ASSERT_EQ(problems.size(), 1u);
  EXPECT_NE(problems[0].find("\"money\""), std::string::npos) << problems[0];
  ASSERT_NE(d.Find("money"), nullptr);
  EXPECT_EQ(*d.Find("money"), 10);
}

TEST(SaveDataTest, TextThatIsNotASaveFileIsRefused) {
  // The last text passes its length of 7 because the zero byte would otherwise end it after two
  // bytes.
  const std::vector<std::string> texts = {
      "",
      "   ",
      R"({"keys":["a"],"values":[1)",  // cut short, as by a crash of a plain write
      "[1,2]",
      "null",
      R"({"keys":["a"]})",
      R"({"keys":"a","values":[1]})",
      R"({"keys":["a"],"values":{"0":1}})",
      std::string("\xFF\xFE\x00junk", 7),
  };
  for (const std::string& text : texts) {
    SaveData d;
    std::vector<std::string> problems;
    EXPECT_FALSE(d.FromJson(text, "gamedata.json", problems)) << text;
    // Stops the test before the first problem is read from an empty list.
    ASSERT_FALSE(problems.empty()) << text;
    EXPECT_EQ(problems[0].rfind("gamedata.json:", 0), 0u) << problems[0];
  }
}

}  // namespace
}  // namespace Tillwork

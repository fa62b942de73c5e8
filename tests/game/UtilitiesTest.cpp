// The template's small helpers: box corners and box transforms, the dictionary's reverse
// look-up, the two-list dictionary's stored form, the shuffle on the world's generator.
#include <gtest/gtest.h>

#include <algorithm>
#include <map>
#include <string>
#include <vector>

#include <engine/Object.h>
#include <engine/Random.h>
#include <engine/Ref.h>
#include <engine/Transform.h>
#include <engine/World.h>

#include "game/base/utilities/IListExtensions.h"
#include "game/base/utilities/SerializedPairDictionary.h"
#include "game/base/utilities/Utilities.h"
#include "support/ExpectVec.h"

namespace {

using engine::Bounds;
using engine::Vec3;

// Checks shared helpers for boxes, dictionaries and shuffling against fixed expected results. The
// box tests run tables of cases through the corner listing and through the conversions between an
// object's space and the world. The dictionary tests cover looking up a key by its value and the
// two parallel lists that hold the entries in stored form. The shuffle tests pass in their own
// seeded generators, so the draws repeat from run to run. No state passes between tests, and those
// that need an object create their own world.
TEST(UtilitiesTest, CornersComeWithXSlowestAndZFastest) {
  const Bounds box{{10, 20, 30}, {1, 2, 3}};
  // The index works as three bits with x the highest and z the lowest. Corner 1 raises z alone:
  // (9, 18, 33) with the position included, (-1, -2, 3) without it.
  const std::vector<Vec3> signs = {{-1, -1, -1}, {-1, -1, 1}, {-1, 1, -1}, {-1, 1, 1},
                                   {1, -1, -1},  {1, -1, 1},  {1, 1, -1},  {1, 1, 1}};
  for (const bool includePosition : {true, false}) {
    SCOPED_TRACE(includePosition);
    const auto corners = Utilities::GetCorners(box, includePosition);
    for (size_t i = 0; i < signs.size(); ++i)
      ExpectVec(corners[i], (includePosition ? box.center : Vec3(0.f)) + signs[i] * box.extents,
                1e-6f);
  }
}

// The two directions are not exact mirrors. TransformBounds leaves the object's position out of
// its result, so with scale 2 a centre at x = 1 gives 2 even though the object stands at x = 5.
// InverseTransformBounds takes an absolute world box and removes the position itself: (12 - 10) /
// 2 = 1. To undo a TransformBounds result, first add the position to its centre.
TEST(UtilitiesTest, BoxesGoBetweenAnObjectsSpaceAndTheWorld) {
  struct Case {
    const char* what;
    Vec3 position;
    float turnY;  // degrees
    float scale;
    Bounds box;
    Bounds expected;
  };
  // TransformBounds: a local box, measured from the object's position once turned and scaled.
  const std::vector<Case> out = {
      {"unmoved", Vec3(0.f), 0.f, 1.f, {{1, 2, 3}, {1, 1, 1}}, {{1, 2, 3}, {1, 1, 1}}},
      {"scaled, away from the origin",
       {5, 0, 0},
       0.f,
       2.f,
       {{1, 0, 0}, {1, 2, 3}},
       {{2, 0, 0}, {2, 4, 6}}},
      {"a quarter turn", {10, 0, -4}, 90.f, 1.f, {{1, 0, 0}, {1, 2, 3}}, {{0, 0, -1}, {3, 2, 1}}},
  };
  // InverseTransformBounds: a world box seen from the object.
  const std::vector<Case> back = {
      {"moved", {10, 0, 0}, 0.f, 1.f, {{12, 0, 0}, {1, 2, 3}}, {{2, 0, 0}, {1, 2, 3}}},
      {"moved and scaled",
       {10, 0, 0},
       0.f,
       2.f,
       {{12, 0, 0}, {1, 2, 3}},
       {{1, 0, 0}, {0.5f, 1, 1.5f}}},
      {"a quarter turn", {10, 0, 0}, 90.f, 1.f, {{10, 0, -1}, {3, 2, 1}}, {{1, 0, 0}, {1, 2, 3}}},
  };
  // One object serves both tables, so each case must set position, rotation and scale, or it would
  // inherit them from the case before.
  engine::World world;
  engine::Object* o = world.CreateObject("Box Owner");
  for (const bool inverse : {false, true})
    for (const Case& c : inverse ? back : out) {
      SCOPED_TRACE(std::string(inverse ? "inverse: " : "") + c.what);
      o->GetTransform().SetPosition(c.position);
      // The quarter turn about y carries +x to -z: a centre at (1, 0, 0) goes to (0, 0, -1), and
      // the x and z half sizes trade places, (1, 2, 3) becoming (3, 2, 1).
      o->GetTransform().SetRotation(engine::Quat(glm::radians(Vec3(0, c.turnY, 0))));
      o->GetTransform().SetLocalScale(Vec3(c.scale));
      const Bounds b = inverse ? Utilities::InverseTransformBounds(*o, c.box)
                               : Utilities::TransformBounds(*o, c.box);
      ExpectVec(b.center, c.expected.center, 1e-4f, "centre");
      ExpectVec(b.extents, c.expected.extents, 1e-4f, "half sizes");
    }
}

TEST(UtilitiesTest, KeyByValueFindsTheFirstKeyInOrderOrNone) {
  const std::map<std::string, int> prices = {{"b", 5}, {"a", 5}, {"c", 7}};
  EXPECT_EQ(Utilities::KeyByValue(prices, 5), "a")
      << "two keys share the value: the first in order";
  EXPECT_EQ(Utilities::KeyByValue(prices, 7), "c");
  EXPECT_EQ(Utilities::KeyByValue(prices, 9), "") << "none: the key type's default";
  const std::map<int, std::string> names = {{3, "x"}};
  // No key in this map is 0, so the result can only be the default for int. A map that does use
  // key 0 could not tell a match from a miss.
  EXPECT_EQ(Utilities::KeyByValue(names, std::string("y")), 0);
}

TEST(UtilitiesTest, DestroyExtendedRemovesTheObjectAtTheEndOfTheFrame) {
  engine::World world;
  // The Ref turns false once its object is destroyed, which lets the test ask about the object
  // afterwards without touching a dead pointer.
  engine::Ref<engine::Object> o = world.CreateObject("Doomed");
  Utilities::DestroyExtended(o.Get());
  // A null object must be accepted and do nothing.
  Utilities::DestroyExtended(nullptr);
  EXPECT_TRUE(o) << "still there for the rest of the frame";
  world.Step(0.02f);
  EXPECT_FALSE(o);
}

TEST(UtilitiesTest, APairDictionaryLoadsFromItsTwoLists) {
  struct Case {
    const char* what;
    std::vector<std::string> keys;
    std::vector<int> values;
    std::map<std::string, int> expected;
  };
  // The shorter list sets how many pairs are read, and the surplus is dropped. Pairs are applied
  // in list order, so "a" is first 1 and then overwritten with 3.
  const std::vector<Case> cases = {
      {"three keys, two values", {"a", "b", "c"}, {1, 2}, {{"a", 1}, {"b", 2}}},
      {"two keys, three values", {"a", "b"}, {1, 2, 3}, {{"a", 1}, {"b", 2}}},
      {"a repeated key keeps its last value", {"a", "b", "a"}, {1, 2, 3}, {{"a", 3}, {"b", 2}}},
      {"empty", {}, {4}, {}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    SerializedPairDictionary<std::string, int> d;
    d["stale"] = 9;  // what the dictionary held before is replaced
    d.keyData = c.keys;
    d.valueData = c.values;
    d.OnAfterDeserialize();
    // Viewing the dictionary as a plain map limits the comparison to its entries, leaving keyData
    // and valueData out.
    const std::map<std::string, int>& loaded = d;
    EXPECT_EQ(loaded, c.expected);
  }
}

TEST(UtilitiesTest, APairDictionaryStoresItsEntriesInOrder) {
  SerializedPairDictionary<std::string, int> d;
  // Storing must replace what the lists held, not append to it, or "old" would still be there and
  // the keys would no longer line up with the values.
  d.keyData = {"old"};
  d["b"] = 2;
  d["a"] = 1;
  d.OnBeforeSerialize();
  EXPECT_EQ(d.keyData, (std::vector<std::string>{"a", "b"}));
  EXPECT_EQ(d.valueData, (std::vector<int>{1, 2}));
  SerializedPairDictionary<std::string, int> copy;
  copy.keyData = d.keyData;
  copy.valueData = d.valueData;
  copy.OnAfterDeserialize();
  const std::map<std::string, int>& loadedCopy = copy;
  const std::map<std::string, int>& original = d;
  EXPECT_EQ(loadedCopy, original);
}

TEST(UtilitiesTest, ShuffleOfTwoSwapsOrLeavesThemWithEqualChance) {
  engine::Random random(7);
  int swapped = 0;
  constexpr int kTrials = 4000;
  for (int i = 0; i < kTrials; ++i) {
    // Each trial starts again from {1, 2}, so a leading 2 means that this very shuffle swapped.
    std::vector<int> pair = {1, 2};
    IListExtensions::Shuffle(pair, random);
    if (pair[0] == 2) ++swapped;
  }
  // Four standard deviations either side of half.
  EXPECT_NEAR(swapped, kTrials / 2, 4 * 32);
}

TEST(UtilitiesTest, ShuffleKeepsTheElementsAndFollowsTheSeed) {
  const std::vector<int> items = {1, 2, 3, 4, 5, 6, 7, 8};
  engine::Random a(42), b(42);
  std::vector<int> first = items, second = items;
  IListExtensions::Shuffle(first, a);
  IListExtensions::Shuffle(second, b);
  EXPECT_EQ(first, second) << "one seed, one order";
  std::vector<int> sorted = first;
  std::sort(sorted.begin(), sorted.end());
  EXPECT_EQ(sorted, items);

  // Fewer than two elements draw nothing from the generator.
  engine::Random used(3), fresh(3);
  std::vector<int> one = {5}, none;
  IListExtensions::Shuffle(one, used);
  IListExtensions::Shuffle(none, used);
  EXPECT_EQ(one, std::vector<int>{5});
  // Both generators began from seed 3, so equal next draws show that the two shuffles consumed
  // nothing. The wide range makes a chance match unlikely.
  EXPECT_EQ(used.Range(0, 1000000), fresh.Range(0, 1000000));
}

}  // namespace

// The first-play guide's choice of step: what the store offers the player at a moment decides the
// one step the guide points at, the most advanced one the player can take now.
#include "game/store/progression/FirstPlayGuide.h"

#include <gtest/gtest.h>

#include <vector>

namespace {

using S = FirstPlayStep;

struct ChoiceCase {
  const char* name;
  FirstPlayFacts facts;
  FirstPlayStep step;
};

// Facts written field by field for the table: money, price, moneyOnPile, customerWaits,
// cashierHired, podsCarried, canCarryMorePods, shelfHasRoom, ripeTree.
FirstPlayFacts Facts(int money, int price, bool pile, bool waits, bool hired, bool pods, bool room,
                     bool shelf, bool ripe) {
  return {money, price, pile, waits, hired, pods, room, shelf, ripe};
}

TEST(FirstPlayGuideTest, ChoosesTheMostAdvancedStepThePlayerCanTakeNow) {
  const std::vector<ChoiceCase> cases = {
      {"a fresh store with a ripe tree", Facts(0, 15, false, false, false, false, true, true, true),
       S::PickPods},
      {"nothing ripe, nothing carried: nothing to ask",
       Facts(0, 15, false, false, false, false, true, true, false), S::None},
      {"room for more pods and a ripe tree: fill up first",
       Facts(0, 15, false, false, false, true, true, true, true), S::PickPods},
      {"a full pile goes to the shelf", Facts(0, 15, false, false, false, true, false, true, true),
       S::StockShelf},
      {"no ripe tree left: stock what is carried",
       Facts(0, 15, false, false, false, true, true, true, false), S::StockShelf},
      {"full pile and full shelf: nothing to ask",
       Facts(0, 15, false, false, false, true, false, false, false), S::None},
      {"full shelf, but a tree is ripe and the pile takes more",
       Facts(0, 15, false, false, false, true, true, false, true), S::PickPods},
      {"a customer waits at the counter", Facts(0, 15, false, true, false, true, false, true, true),
       S::Serve},
      {"the cashier employee serves: back to the pods",
       Facts(0, 15, false, true, true, false, true, true, true), S::PickPods},
      {"money on the counter's pile", Facts(0, 15, true, true, false, true, false, true, true),
       S::TakeMoney},
      {"short of the price with money on the pile",
       Facts(14, 15, true, false, false, false, true, true, true), S::TakeMoney},
      {"short of the price with nothing else to do",
       Facts(14, 15, false, false, false, false, true, true, false), S::None},
      {"short of the price, a tree ripe",
       Facts(14, 15, false, false, false, false, true, true, true), S::PickPods},
      {"the money covers the price", Facts(15, 15, true, true, false, true, false, true, true),
       S::PayZone},
      {"more than the price", Facts(40, 15, false, false, false, false, true, true, false),
       S::PayZone},
      {"no zone to pay", Facts(40, 0, false, false, false, false, true, true, false), S::None},
  };
  for (const ChoiceCase& c : cases) {
    SCOPED_TRACE(c.name);
    EXPECT_EQ(FirstPlayGuide::ChooseStep(c.facts), c.step);
  }
}

// Whatever else the store offers, the zone is asked for exactly when the money covers its whole
// price.
TEST(FirstPlayGuideTest, NeverAsksForTheZoneBeforeTheMoneyCoversIt) {
  for (int bits = 0; bits < 128; ++bits) {
    auto bit = [bits](int i) { return (bits >> i & 1) != 0; };
    for (int money : {0, 1, 14, 15, 16}) {
      const FirstPlayFacts f =
          Facts(money, 15, bit(0), bit(1), bit(2), bit(3), bit(4), bit(5), bit(6));
      EXPECT_EQ(FirstPlayGuide::ChooseStep(f) == S::PayZone, money >= 15)
          << "money " << money << " facts " << bits;
    }
  }
}

}  // namespace

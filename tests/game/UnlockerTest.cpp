// Paying into an unlock zone: who pays and when, what a payment takes from the money and gives
// the zone, pausing and resuming, the coins the spender throws, the unlock event, and a seeded
// random schedule of entries and exits that must never pay more or less than the price.
#include "game/kit/spender/Unlocker.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <random>
#include <string>
#include <vector>

#include <engine/AssetDatabase.h>
#include <engine/Label.h>
#include <engine/TweenManager.h>
#include <engine/World.h>
#include <engine/audio/AudioClip.h>
#include <engine/audio/AudioMixSink.h>
#include <engine/audio/AudioSource.h>
#include <engine/audio/AudioSystem.h>
#include <engine/physics/BoxCollider.h>
#include <engine/ui/Image.h>

#include "game/GameSetup.h"
#include "game/base/pooling/PoolingSystem.h"
#include "game/base/utilities/ConfettiBurst.h"
#include "game/kit/ArcadeIdleMover.h"
#include "game/kit/SaveableRuntimeIntVariable.h"
#include "game/kit/inventory/InventoryManager.h"
#include "game/kit/pickables/PickableResource.h"
#include "game/kit/pools/PickableResourcePoolerSO.h"
#include "game/kit/spender/ResourceSpender.h"
#include "game/store/Sounds.h"
#include "support/ExpectVec.h"

namespace {

using Tillwork::ArcadeIdleMover;
using Tillwork::ArcadeIdleMoverType;
using Tillwork::InventoryManager;
using Tillwork::ResourceSpender;
using Tillwork::Unlocker;
using Tillwork::DataAssets::SaveableRuntimeIntVariable;
using Tillwork::Pickables::PickableResource;
using Tillwork::Pools::PickableResourcePoolerSO;

constexpr float kFrame = 1.f / 60.f;  // seconds
constexpr int kPrice = 100;
constexpr float kSpendingSpeed = 2.f;  // seconds for the whole price

// A carrier as the zone sees it: a collider on the object of its inventory, a mover that says
// whether it stands still, and (the player only) a spender.
struct Carrier {
  engine::Collider* collider = nullptr;
  ArcadeIdleMover* mover = nullptr;
  ResourceSpender* spender = nullptr;
  void Walk(bool walking) const {
    mover->_currentInputVector = walking ? engine::Vec3(5, 0, 0) : engine::Vec3(0);
  }
};

// A level with the money variable, a coin pool, a player at the origin and a zone of price 100
// paid over 2 s (linear) at (0, 0, 5), whose label starts at "100" as stored with the scene.
class UnlockerTest : public ::testing::Test {
 protected:
  UnlockerTest() {
    SetUpGameWorld(world);
    world.Scenes().SetActiveScene(world.Scenes().CreateScene("Level").Handle());
    money = &world.Assets().Add<SaveableRuntimeIntVariable>("Money");
    coins = &world.Assets().Add<PickableResourcePoolerSO>("CoinPool");
    coins->_maxSize = 50;
    coins->_behaviour = engine::TemplateRef(&world.Assets().AddTemplate(
        "Coin",
        engine::Json::parse(R"({"name": "Coin", "components": [{"type": "PickableResource"}]})")));
    player = MakeCarrier("Player", ArcadeIdleMoverType::PLAYER, true);
    zone = MakeZone();
    zone->_onUnlocked.Add([this] { ++unlocks; });
  }

  Carrier MakeCarrier(const std::string& name, ArcadeIdleMoverType type, bool pays) {
    engine::Object* o = world.CreateObject(name);
    o->SetActive(false);  // wakes once its references are set
    Carrier c;
    c.collider = o->AddComponent<engine::BoxCollider>();
    c.mover = o->AddComponent<ArcadeIdleMover>();
    c.mover->moverType = type;
    o->AddComponent<InventoryManager>()->_arcadeIdleMover = c.mover;
    if (pays) {
      c.spender = o->AddComponent<ResourceSpender>();
      c.spender->_resourceSpenderDatas = {{coins, money}};
      c.spender->_visualFeedbackSpawnRate = 3;
      c.spender->_jumpHeight = 1.f;
      c.spender->_jumpDuration = 0.3f;
    }
    o->SetActive(true);
    return c;
  }

  Unlocker* MakeZone() {
    engine::Object* o = world.CreateObject("Zone");
    o->SetActive(false);
    o->GetTransform().SetPosition({0, 0, 5});
    label = world.CreateObject("Remaining", o)->AddComponent<engine::Label>();
    label->SetText(std::to_string(kPrice));
    bar = world.CreateObject("Bar", o)->AddComponent<engine::Image>();
    bar->SetFillAmount(0.f);
    auto* u = o->AddComponent<Unlocker>();
    u->_resourceCountText = label;
    u->_progressBar = bar;
    u->_neededResource = coins;
    u->_spendingEase = engine::Ease::Linear;
    u->_spendingSpeed = kSpendingSpeed;
    u->_requiredResource = kPrice;
    o->SetActive(true);
    return u;
  }

  void Seconds(float s) {
    for (int i = 0, n = static_cast<int>(std::lround(s / kFrame)); i < n; ++i) world.Step(kFrame);
  }
  void Enter(const Carrier& c) { zone->OnTriggerEnter(*c.collider); }
  void Leave(const Carrier& c) { zone->OnTriggerExit(*c.collider); }
  [[nodiscard]] int Paid() const { return zone->_collectedResource; }
  [[nodiscard]] size_t CoinsInFlight() const {
    std::vector<PickableResource*> found;
    world.FindObjectsOfType<PickableResource>(found, false);
    return found.size();
  }

  engine::World world;
  SaveableRuntimeIntVariable* money = nullptr;
  PickableResourcePoolerSO* coins = nullptr;
  Carrier player;
  Unlocker* zone = nullptr;
  engine::Label* label = nullptr;
  engine::Image* bar = nullptr;
  int unlocks = 0;
};

// One line of a payment script.
enum class Op { Enter, Leave, Walk, Halt, Wait, SetMoney };
struct Step {
  Op op;
  float arg = 0.f;  // seconds for Wait, the amount for SetMoney
};
struct PaymentCase {
  const char* name;
  int money;
  std::vector<Step> steps;
  int moneyAfter;
  int paidAfter;
  int unlocksAfter;
};

TEST_F(UnlockerTest, PaymentCases) {
  const std::vector<PaymentCase> cases = {
      {"enough money pays the price over the spending time",
       250,
       {{Op::Enter}, {Op::Wait, 2.2f}},
       150,
       100,
       1},
      {"exactly the price pays it all", 100, {{Op::Enter}, {Op::Wait, 2.2f}}, 0, 100, 1},
      {"one short pays nothing, even after waiting", 99, {{Op::Enter}, {Op::Wait, 3.f}}, 99, 0, 0},
      {"topped up while inside, it still waits for a new entry",
       99,
       {{Op::Enter}, {Op::Wait, 0.5f}, {Op::SetMoney, 100}, {Op::Wait, 3.f}},
       100,
       0,
       0},
      {"topped up, then leaving and entering again pays",
       99,
       {{Op::Enter},
        {Op::SetMoney, 100},
        {Op::Wait, 1.f},
        {Op::Leave},
        {Op::Enter},
        {Op::Wait, 2.2f}},
       0,
       100,
       1},
      {"walking through pays nothing",
       250,
       {{Op::Walk}, {Op::Enter}, {Op::Wait, 1.f}, {Op::Leave}, {Op::Halt}, {Op::Wait, 3.f}},
       250,
       0,
       0},
      {"stopping inside pays",
       250,
       {{Op::Walk}, {Op::Enter}, {Op::Wait, 1.f}, {Op::Halt}, {Op::Wait, 2.2f}},
       150,
       100,
       1},
      {"leaving half way and coming back pays the rest once",
       250,
       {{Op::Enter}, {Op::Wait, 1.f}, {Op::Leave}, {Op::Wait, 1.f}, {Op::Enter}, {Op::Wait, 2.2f}},
       150,
       100,
       1},
      {"after the unlock, entering again starts nothing",
       300,
       {{Op::Enter}, {Op::Wait, 2.2f}, {Op::Leave}, {Op::Enter}, {Op::Wait, 3.f}},
       200,
       100,
       1},
  };
  for (const PaymentCase& c : cases) {
    SCOPED_TRACE(c.name);
    // A fresh zone each time; the player stays.
    world.Destroy(&zone->GetObject());
    world.Step(kFrame);
    zone = MakeZone();
    unlocks = 0;
    zone->_onUnlocked.Add([this] { ++unlocks; });
    player.Walk(false);
    money->SetRuntimeValue(c.money);
    for (const Step& s : c.steps) {
      switch (s.op) {
        case Op::Enter:
          Enter(player);
          break;
        case Op::Leave:
          Leave(player);
          break;
        case Op::Walk:
          player.Walk(true);
          break;
        case Op::Halt:
          player.Walk(false);
          break;
        case Op::Wait:
          Seconds(s.arg);
          break;
        case Op::SetMoney:
          money->SetRuntimeValue(static_cast<int>(s.arg));
          break;
      }
    }
    EXPECT_EQ(money->RuntimeValue(), c.moneyAfter);
    EXPECT_EQ(Paid(), c.paidAfter);
    EXPECT_EQ(unlocks, c.unlocksAfter);
    EXPECT_EQ(label->Text(), std::to_string(kPrice - c.paidAfter));
    EXPECT_FLOAT_EQ(bar->FillAmount(), static_cast<float>(c.paidAfter) / kPrice);
    EXPECT_EQ(zone->hasUnlocked, c.unlocksAfter == 1);
    EXPECT_EQ(zone->_canWork, c.unlocksAfter == 0);
    Leave(player);
  }
}

// The scene's label and bar may say anything (a designer changed the price and not the label):
// the zone shows its own price and an empty bar from its first frame, before anyone pays.
// The paying tick is the sound board's spend clip on the pool's players: it starts with the first
// coin paid and then sounds at most once per _spendTickSeconds, however many coins a frame pays.
TEST_F(UnlockerTest, PayingTicksAtMostOncePerTickTime) {
  struct TickLog : engine::AudioMixSink {
    std::vector<double> ticks;
    void Write(const int16_t*, size_t) override {}
    void Started(double seconds, const std::string& id, float) override {
      if (id == "Spend") ticks.push_back(seconds);
    }
  } sink;
  engine::AudioSystem::Of(world).AddMixSink(sink);
  auto& spend = world.Assets().Add<engine::AudioClip>("Spend");
  spend.SetSamples(std::vector<float>(400, 0.1f), 8000);  // 50 ms
  engine::Object* board = world.CreateObject("Sounds");
  board->AddComponent<engine::AudioSource>()->playOnAwake = false;
  board->AddComponent<Sounds>()->spendSound = &spend;
  world.CreateObject("Pool")->AddComponent<PoolingSystem>();
  world.Step(kFrame);

  struct Case {
    float tickSeconds;
    size_t fewest, most;  // ticks over the 2 s of a payment
  };
  const Case cases[] = {{0.1f, 19, 21}, {0.5f, 4, 5}, {0.f, 100, 121}};  // 0: one a frame that pays
  for (const Case& c : cases) {
    SCOPED_TRACE(c.tickSeconds);
    sink.ticks.clear();
    zone = MakeZone();  // a fresh zone for each case
    zone->_spendTickSeconds = c.tickSeconds;
    money->SetRuntimeValue(kPrice * 2);
    const double start = world.GetTime().time;
    Enter(player);
    Seconds(kSpendingSpeed + 0.5f);
    Leave(player);
    ASSERT_FALSE(sink.ticks.empty());
    EXPECT_LT(sink.ticks.front() - start, 0.1) << "the first coin ticks";
    EXPECT_GE(sink.ticks.size(), c.fewest);
    EXPECT_LE(sink.ticks.size(), c.most);
    for (size_t i = 1; i < sink.ticks.size(); ++i)
      EXPECT_GE(sink.ticks[i] - sink.ticks[i - 1], c.tickSeconds - 1e-6);
  }
  engine::AudioSystem::Of(world).RemoveMixSink(sink);
}

TEST_F(UnlockerTest, TheLabelAndTheBarShowThePriceFromTheFirstFrame) {
  label->SetText("15");
  bar->SetFillAmount(0.6f);
  world.Step(kFrame);
  EXPECT_EQ(label->Text(), std::to_string(kPrice));
  EXPECT_FLOAT_EQ(bar->FillAmount(), 0.f);
}

TEST_F(UnlockerTest, LeavingMidPaymentKeepsThePaidPartAndTheRestTakesTheFullSpendingTime) {
  money->SetRuntimeValue(250);
  Enter(player);
  Seconds(0.8f);  // about 40 of 100, linear over 2 s
  Leave(player);
  const int paid = Paid();
  EXPECT_NEAR(paid, 40, 2);
  EXPECT_EQ(money->RuntimeValue(), 250 - paid);
  EXPECT_EQ(label->Text(), std::to_string(kPrice - paid));
  Seconds(2.f);  // nothing moves while nobody is inside
  EXPECT_EQ(Paid(), paid);
  EXPECT_EQ(money->RuntimeValue(), 250 - paid);

  // The rest is a count-up from the paid amount to the price over the whole spending time.
  Enter(player);
  Seconds(kSpendingSpeed - 0.1f);
  EXPECT_LT(Paid(), kPrice);
  Seconds(0.2f);
  EXPECT_EQ(Paid(), kPrice);
  EXPECT_EQ(money->RuntimeValue(), 150);
  EXPECT_EQ(unlocks, 1);
}

// The zone's paid part is kept in memory only, so a save in the meantime must not take it from
// the money: the saved value counts it as still the player's (a restart gives it back), until
// the zone opens, when the whole price is gone for good.
TEST_F(UnlockerTest, APartPaymentIsSavedAsStillThePlayersUntilTheZoneOpens) {
  money->SetRuntimeValue(250);
  Enter(player);
  Seconds(0.8f);
  Leave(player);
  ASSERT_GT(Paid(), 0);
  EXPECT_EQ(money->RuntimeValue(), 250 - Paid());
  EXPECT_EQ(money->CaptureState(), 250);

  int savedAtUnlock = -1;  // what a save made by the unlock's listeners would write
  zone->_onUnlocked.Add([&] { savedAtUnlock = money->CaptureState(); });
  Enter(player);
  Seconds(kSpendingSpeed + 0.2f);
  ASSERT_EQ(unlocks, 1);
  EXPECT_EQ(savedAtUnlock, 150);
  EXPECT_EQ(money->CaptureState(), 150);
  EXPECT_EQ(money->Held(), 0);
}

TEST_F(UnlockerTest, ACarrierWithoutASpenderNeverPays) {
  Carrier employee = MakeCarrier("Employee", ArcadeIdleMoverType::EMPLOYEE, false);
  money->SetRuntimeValue(250);
  Enter(employee);
  Seconds(3.f);
  EXPECT_EQ(Paid(), 0);
  EXPECT_EQ(money->RuntimeValue(), 250);
}

// A walker's watch routine keeps polling after a later entrant replaced it; once that entrant
// leaves, the stored carrier is cleared and the old routine must neither use it nor pay.
TEST_F(UnlockerTest, AnOldWatchRoutineEndsOnceAnExitClearedTheCarrier) {
  Carrier employee = MakeCarrier("Employee", ArcadeIdleMoverType::EMPLOYEE, false);
  employee.Walk(true);
  money->SetRuntimeValue(250);
  player.Walk(true);
  Enter(player);    // its routine polls: the player walks
  Enter(employee);  // replaces the stored carrier; the player's routine polls on
  Seconds(0.3f);
  Leave(employee);  // clears the carrier, stops the employee's routine only
  player.Walk(false);
  Seconds(3.f);
  EXPECT_EQ(Paid(), 0) << "nobody counts as inside until the next entry";
  EXPECT_EQ(money->RuntimeValue(), 250);

  Leave(player);
  Enter(player);
  Seconds(2.2f);
  EXPECT_EQ(Paid(), kPrice);
  EXPECT_EQ(money->RuntimeValue(), 150);
  EXPECT_EQ(unlocks, 1);
}

TEST_F(UnlockerTest, MoneySpentElsewhereDuringAPaymentNeverGoesBelowZero) {
  money->SetRuntimeValue(100);
  Enter(player);
  Seconds(0.5f);
  money->SetRuntimeValue(3);  // an upgrade bought meanwhile
  Seconds(2.f);
  EXPECT_EQ(money->RuntimeValue(), 0);
  EXPECT_LT(Paid(), kPrice);
  EXPECT_EQ(unlocks, 0);
  EXPECT_EQ(label->Text(), std::to_string(kPrice - Paid()));

  // Paused: with the price in hand again, a new entry pays exactly the rest.
  const int paid = Paid();
  money->SetRuntimeValue(100);
  Leave(player);
  Enter(player);
  Seconds(2.2f);
  EXPECT_EQ(Paid(), kPrice);
  EXPECT_EQ(money->RuntimeValue(), 100 - (kPrice - paid));
  EXPECT_EQ(unlocks, 1);
}

TEST_F(UnlockerTest, AnOvershootingEaseStillPaysExactlyThePrice) {
  zone->_spendingEase = engine::Ease::OutBack;  // passes 100 and comes back
  money->SetRuntimeValue(250);
  int lowest = 250;
  money->ValueChanged.Add([&](int v) { lowest = std::min(lowest, v); });
  Enter(player);
  Seconds(2.2f);
  EXPECT_EQ(Paid(), kPrice);
  EXPECT_EQ(money->RuntimeValue(), 150);
  EXPECT_EQ(lowest, 150) << "never more than the price taken, not even for a moment";
  EXPECT_EQ(unlocks, 1);
}

// Coin visuals: one per `_visualFeedbackSpawnRate` units, units past the threshold dropped, at
// most one per call; each flies from the player to the target and goes back to its pool.
TEST_F(UnlockerTest, TheSpenderThrowsOneCoinPerRateUnits) {
  struct CoinCase {
    const char* name;
    std::vector<int> amounts;
    std::vector<size_t> coinsAfterEach;
  };
  const std::vector<CoinCase> cases = {
      {"steps of 2, 2, 2, 3, 2 with rate 5", {2, 2, 2, 3, 2}, {0, 0, 1, 1, 2}},
      {"one step of 12 throws one coin", {12}, {1}},
      {"exactly the rate throws at once", {5, 5}, {1, 2}},
      {"zero amounts below the rate throw nothing", {0, 4, 0}, {0, 0, 0}},
  };
  engine::Object* target = world.CreateObject("Target");
  target->GetTransform().SetPosition({0, 0, 5});
  ResourceSpender* s = player.spender;
  s->_visualFeedbackSpawnRate = 5;
  for (const CoinCase& c : cases) {
    SCOPED_TRACE(c.name);
    s->_spawnCount = 0;
    money->SetRuntimeValue(100);
    int spent = 0;
    for (size_t i = 0; i < c.amounts.size(); ++i) {
      s->Spend(coins, c.amounts[i], target->GetTransform());
      spent += c.amounts[i];
      EXPECT_EQ(CoinsInFlight(), c.coinsAfterEach[i]) << "after step " << i;
    }
    EXPECT_EQ(money->RuntimeValue(), 100 - spent);
    Seconds(0.4f);  // every jump of 0.3 s has landed
    EXPECT_EQ(CoinsInFlight(), 0u);
  }
}

TEST_F(UnlockerTest, ACoinFliesFromThePlayerToTheTarget) {
  engine::Object* target = world.CreateObject("Target");
  target->GetTransform().SetPosition({3, 0, 4});
  player.collider->GetTransform().SetPosition({-1, 0, 0});
  player.spender->_visualFeedbackSpawnRate = 1;
  money->SetRuntimeValue(10);
  player.spender->Spend(coins, 1, target->GetTransform());
  std::vector<PickableResource*> found;
  world.FindObjectsOfType<PickableResource>(found, false);
  ASSERT_EQ(found.size(), 1u);
  engine::Object& coin = found[0]->GetObject();
  EXPECT_EQ(coin.GetTransform().Position(), engine::Vec3(-1, 0, 0));
  Seconds(0.15f);
  EXPECT_GT(coin.GetTransform().Position().y, 0.5f) << "half way up its hop of power 1";
  Seconds(0.2f);
  EXPECT_FALSE(coin.ActiveSelf()) << "back in its pool";
  EXPECT_LT(glm::distance(coin.GetTransform().Position(), engine::Vec3(3, 0, 4)), 1e-4f)
      << "landed on the target";
  EXPECT_EQ(coins->pooledObjectQueue.Count(), 1u);
}

TEST_F(UnlockerTest, AResourceMissingFromTheTableIsNeitherSpentNorHeld) {
  auto& gems = world.Assets().Add<PickableResourcePoolerSO>("GemPool");
  money->SetRuntimeValue(50);
  player.spender->Spend(&gems, 10, zone->GetTransform());
  EXPECT_EQ(player.spender->GetRuntimeIntValue(&gems), 0);
  EXPECT_EQ(money->RuntimeValue(), 50);
  EXPECT_EQ(CoinsInFlight(), 0u);
}

// Seeded random schedules of entries, exits, walking, stopping and money changes made
// elsewhere, for a player whose body has two colliders (so it may enter twice without leaving).
// Whatever happens: money never drops below zero, what leaves the money is exactly what the
// zone has collected, the zone never holds more than the price and raises its event at most
// once; and at the end a player with the price who stands still in it completes it.
TEST_F(UnlockerTest, RandomEntriesAndExitsNeverPayMoreOrLessThanThePrice) {
  for (uint32_t seed = 1; seed <= 40; ++seed) {
    SCOPED_TRACE("seed " + std::to_string(seed));
    std::mt19937 rng(seed);
    auto chance = [&rng](double p) {
      return std::uniform_real_distribution<double>(0, 1)(rng) < p;
    };
    world.Destroy(&zone->GetObject());
    world.Step(kFrame);
    zone = MakeZone();
    unlocks = 0;
    zone->_onUnlocked.Add([this] { ++unlocks; });
    zone->_spendingSpeed = std::uniform_real_distribution<float>(0.2f, 3.f)(rng);
    player.Walk(false);
    money->SetRuntimeValue(std::uniform_int_distribution<int>(0, 2 * kPrice)(rng));
    long long outside = money->RuntimeValue();  // money added minus money spent elsewhere
    int inside = 0;                             // colliders of the player inside the zone
    for (int frame = 0; frame < 900; ++frame) {
      if (chance(0.02) && inside < 2) {
        ++inside;
        Enter(player);
      }
      if (chance(0.02) && inside > 0) {
        --inside;
        Leave(player);
      }
      if (chance(0.02)) player.Walk(chance(0.5));
      if (chance(0.005)) {  // bought something, or picked money up
        const int change = std::uniform_int_distribution<int>(-money->RuntimeValue(), kPrice)(rng);
        money->SetRuntimeValue(money->RuntimeValue() + change);
        outside += change;
      }
      world.Step(kFrame);
      ASSERT_GE(money->RuntimeValue(), 0) << "frame " << frame;
      ASSERT_EQ(money->RuntimeValue() + Paid(), outside) << "frame " << frame;
      ASSERT_GE(Paid(), 0);
      ASSERT_LE(Paid(), kPrice);
      ASSERT_LE(unlocks, 1);
      ASSERT_EQ(unlocks == 1, Paid() == kPrice);
      // The remainder, or for a moment what a payer stopping short of the price is missing.
      const int shortfall = zone->ShownShortfall();
      ASSERT_EQ(label->Text(),
                shortfall > 0 ? "-" + std::to_string(shortfall) : std::to_string(kPrice - Paid()));
    }
    while (inside-- > 0) Leave(player);
    player.Walk(false);
    if (money->RuntimeValue() < kPrice) money->SetRuntimeValue(kPrice);
    const int before = money->RuntimeValue();
    const int rest = kPrice - Paid();
    Enter(player);
    Seconds(zone->_spendingSpeed + 0.2f);
    EXPECT_EQ(Paid(), kPrice);
    EXPECT_EQ(unlocks, 1);
    EXPECT_EQ(money->RuntimeValue(), before - rest);
    Leave(player);
  }
}

}  // namespace

// A payer short of the price is answered in the frame it stops: the price label turns to the
// missing amount in the short colour and shakes sideways, then shows the remaining amount again
// in its own colour and place. A payer with the price, a walker and a carrier without a spender
// get no answer; the answer never pays.
TEST_F(UnlockerTest, APayerShortOfThePriceSeesThePriceShakeAndWhatIsMissingFromTheFrameItStops) {
  struct ShortCase {
    const char* name;
    int money;
    int paidBefore;  // paid on an earlier entry with enough money
    bool payer;      // the carrier has a spender
    bool stops;      // it stands still inside (else it walks through)
    int shortfall;   // expected missing amount shown, 0 for no answer
  };
  const std::vector<ShortCase> cases = {
      {"none at all", 0, 0, true, true, 100},
      {"one short", 99, 0, true, true, 1},
      {"short of the whole price after a part payment", 50, 40, true, true, 50},
      {"exactly the price", 100, 0, true, true, 0},
      {"walking through", 10, 0, true, false, 0},
      {"a carrier without a spender", 10, 0, false, true, 0},
  };
  Carrier employee = MakeCarrier("Employee", ArcadeIdleMoverType::EMPLOYEE, false);
  for (const ShortCase& c : cases) {
    SCOPED_TRACE(c.name);
    world.Destroy(&zone->GetObject());
    world.Step(kFrame);
    zone = MakeZone();
    zone->_collectedResource = zone->_lastSpentResourceAmount = c.paidBefore;
    label->color = {1.f, 1.f, 1.f, 1.f};
    world.Step(kFrame);  // the label shows the remainder from the first frame
    const std::string remaining = std::to_string(kPrice - c.paidBefore);
    const float labelX = label->GetTransform().LocalPosition().x;
    money->SetRuntimeValue(c.money);

    const Carrier& carrier = c.payer ? player : employee;
    carrier.Walk(true);
    Enter(carrier);
    Seconds(0.5f);
    EXPECT_EQ(zone->ShownShortfall(), 0) << "answered while walking";
    if (c.stops) carrier.Walk(false);
    world.Step(kFrame);  // the frame it stops

    EXPECT_EQ(zone->ShownShortfall(), c.shortfall);
    if (c.shortfall > 0) {
      EXPECT_EQ(label->Text(), "-" + std::to_string(c.shortfall));
      EXPECT_EQ(label->color, zone->_shortColor);
      EXPECT_TRUE(world.Tweens().IsTweening(zone->GetObject()));
      float widest = 0.f;
      for (int i = 0; i < 12; ++i) {
        world.Step(kFrame);
        widest = std::max(widest, std::fabs(label->GetTransform().LocalPosition().x - labelX));
      }
      EXPECT_GT(widest, zone->_shakeDistance * 0.3f) << "the price does not shake";
      EXPECT_LE(widest, zone->_shakeDistance);
      Seconds(zone->_shortSeconds);
      EXPECT_EQ(zone->ShownShortfall(), 0);
    } else {
      EXPECT_NE(label->Text().front(), '-');
    }
    if (c.money < kPrice) {
      EXPECT_EQ(label->Text(), remaining);
      EXPECT_EQ(money->RuntimeValue(), c.money) << "the answer paid";
    }
    // Back to its own colour, or to the look of a price out of reach while the money is short.
    EXPECT_EQ(label->color,
              c.money < kPrice ? zone->_cannotPayColor : engine::Vec4(1.f, 1.f, 1.f, 1.f));
    EXPECT_FLOAT_EQ(label->GetTransform().LocalPosition().x, labelX);
    Leave(carrier);
    carrier.Walk(false);
  }
}

// Coming back with the price while the missing amount still shows ends the answer at once and
// pays as before.
TEST_F(UnlockerTest, LeavingWhileShortAndComingBackWithThePricePays) {
  money->SetRuntimeValue(30);
  Enter(player);
  world.Step(kFrame);
  ASSERT_EQ(zone->ShownShortfall(), 70);
  money->SetRuntimeValue(100);
  Leave(player);
  world.Step(kFrame);
  Enter(player);
  world.Step(kFrame);
  EXPECT_EQ(zone->ShownShortfall(), 0);
  Seconds(kSpendingSpeed + 0.2f);
  EXPECT_EQ(unlocks, 1);
  EXPECT_EQ(label->Text(), "0");
}

// The price looks out of reach while the player holds less than the zone takes to start paying,
// the whole price (so a part-paid zone still asks for all of it), and plain from the price up;
// the look follows the money from frame to frame, stays plain while a payment takes the money
// below the price, and an opened zone's label is plain.
TEST_F(UnlockerTest, APriceThePlayerCannotPayYetLooksSo) {
  const engine::Vec4 own{1.f, 1.f, 1.f, 1.f};
  const struct {
    const char* what;
    int paidBefore;
    int money;
    bool cannotPay;
  } cases[] = {
      {"nothing", 0, 0, true},
      {"one below the price", 0, kPrice - 1, true},
      {"the price exactly", 0, kPrice, false},
      {"above the price", 0, kPrice + 1, false},
      {"the remainder of a part-paid zone", 40, kPrice - 40, true},
      {"the whole price of a part-paid zone", 40, kPrice, false},
      {"below nothing", 0, -5, true},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.what);
    world.Destroy(&zone->GetObject());
    world.Step(kFrame);
    zone = MakeZone();
    zone->_collectedResource = zone->_lastSpentResourceAmount = c.paidBefore;
    money->SetRuntimeValue(c.money);
    world.Step(kFrame);
    EXPECT_EQ(zone->ShowsCannotPay(), c.cannotPay);
    EXPECT_EQ(label->color, c.cannotPay ? zone->_cannotPayColor : own);
  }
  // Money arriving and going: the look changes in the frame after the money did, both ways.
  money->SetRuntimeValue(kPrice - 1);
  world.Step(kFrame);
  ASSERT_TRUE(zone->ShowsCannotPay());
  money->SetRuntimeValue(kPrice);
  world.Step(kFrame);
  EXPECT_FALSE(zone->ShowsCannotPay());
  EXPECT_EQ(label->color, own);
  money->SetRuntimeValue(kPrice - 1);
  world.Step(kFrame);
  EXPECT_EQ(label->color, zone->_cannotPayColor);
  // Paid from exactly the price: plain in every frame although the money goes below the price,
  // and plain once opened with nothing left.
  money->SetRuntimeValue(kPrice);
  Enter(player);
  for (int i = 0, n = static_cast<int>((kSpendingSpeed + 0.5f) / kFrame); i < n; ++i) {
    world.Step(kFrame);
    ASSERT_FALSE(zone->ShowsCannotPay()) << "at money " << money->RuntimeValue();
  }
  ASSERT_TRUE(zone->hasUnlocked);
  ASSERT_EQ(money->RuntimeValue(), 0);
  EXPECT_EQ(label->color, own);
}

// A zone paid in play bursts once, where it stands, from the keyed pool, in the frame its event
// fires, and the chime its listeners sound starts in that frame too; the burst goes back to the
// pool once its pieces are down. The progression raising the event to reopen a zone at start
// shows no burst.
TEST_F(UnlockerTest, AZoneOpenedInPlayBurstsOnceWithItsChime) {
  struct ChimeLog : engine::AudioMixSink {
    std::vector<double> at;
    void Write(const int16_t*, size_t) override {}
    void Started(double seconds, const std::string& id, float) override {
      if (id == "Unlock") at.push_back(seconds);
    }
  } chimes;
  engine::AudioSystem::Of(world).AddMixSink(chimes);
  auto& chime = world.Assets().Add<engine::AudioClip>("Unlock");
  chime.SetSamples(std::vector<float>(8000, 0.1f), 8000);  // 1 s
  engine::Object* board = world.CreateObject("Sounds");
  board->AddComponent<engine::AudioSource>()->playOnAwake = false;
  board->AddComponent<Sounds>()->unlockSound = &chime;
  auto* pool = world.CreateObject("Pool")->AddComponent<PoolingSystem>();
  pool->SourceObjects.push_back(
      {"UnlockBurst",
       engine::TemplateRef(&world.Assets().AddTemplate("Burst", engine::Json::parse(R"(
    {"name": "Burst", "components": [{"type": "ConfettiBurst", "_seconds": 0.5}],
     "children": [{"name": "Piece 1"}, {"name": "Piece 2"}]})"))),
       1});
  world.Step(kFrame);
  auto bursting = [&world = world] {
    std::vector<ConfettiBurst*> found;
    world.FindObjectsOfType<ConfettiBurst>(found, false);
    return found;
  };

  // The progression's replay at start: the event alone.
  zone->_onUnlocked.Add(
      [&] { Sounds::Instance(world)->PlayUnlockSound(); });  // as the level's zones do
  zone->_onUnlocked.Invoke();
  world.Step(kFrame);
  EXPECT_TRUE(bursting().empty());

  zone = MakeZone();
  zone->_onUnlocked.Add([&] { Sounds::Instance(world)->PlayUnlockSound(); });
  std::vector<double> burstAt;
  zone->_onUnlocked.Add([&] {
    for (ConfettiBurst* b : bursting()) {
      burstAt.push_back(world.GetTime().time);
      ExpectVec(b->GetTransform().Position(), zone->GetTransform().Position(), 1e-5f);
      EXPECT_TRUE(b->IsPlaying());
    }
  });
  world.Step(1.f);  // the first chime has rung out
  chimes.at.clear();
  money->SetRuntimeValue(kPrice * 3);
  Enter(player);
  Seconds(kSpendingSpeed + 0.2f);
  ASSERT_TRUE(zone->hasUnlocked);
  ASSERT_EQ(burstAt.size(), 1u);
  ASSERT_EQ(chimes.at.size(), 1u);
  EXPECT_NEAR(chimes.at[0], burstAt[0], kFrame / 2);
  Leave(player);
  Enter(player);  // an opened zone takes nothing and bursts no more
  Seconds(0.6f);
  EXPECT_TRUE(bursting().empty()) << "the burst is back in its pool";
  EXPECT_EQ(burstAt.size(), 1u);
  EXPECT_EQ(money->RuntimeValue(), kPrice * 2);
  engine::AudioSystem::Of(world).RemoveMixSink(chimes);
}

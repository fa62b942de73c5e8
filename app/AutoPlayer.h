#pragma once
#include <array>
#include <cstdint>
#include <string_view>
#include <variant>
#include <vector>

#include <engine/Math.h>
#include <engine/Ref.h>
#include <engine/navigation/NavMeshPath.h>
#include <engine/physics/Bounds.h>

namespace engine {
class Button;
class Collider;
class Component;
class Input;
class NavigationSystem;
class Object;
class World;
}  // namespace engine
namespace Tillwork {
class InventoryManager;
class PickableCollectorBase;
class PickableSellerBase;
class PickableSourceCollector;
class ResourceSpender;
class UIJoystick;
class Unlocker;
namespace LevelGeneration {
class LevelGenerationTrigger;
class LevelGenerator;
}  // namespace LevelGeneration
namespace Pickables {
class PickableCollectorMultipleCondition;
class PickableCollectorStockpiler;
}  // namespace Pickables
namespace Pools {
class PickablePoolerSO;
}
}  // namespace Tillwork
class Cashier;
class CorridorHazard;
class Customer;
class Gem;
class LevelPanel;
class MarketShelf;
class ShopItem;
class PickableTreeSpawner;
class TrashCollector;
class UnlockerManager;
class UpgradeBase;
class UpgradeHR;

// Plays the store as a person would, through the pointer alone: looks at the scene, picks where
// to go next (ripe trees, output zones, shelves and machines with room for what it carries, the
// counter, the money pile, the next unlock zone, the trash bin for what has nowhere to go),
// drags the joystick along a path of the navigation mesh and lets go where it must stand still.
// It only feeds the world's Input; whoever owns the world steps it (headless loop or window).
// Deterministic: no random draws, and every choice breaks ties by scene order. See AutoPlayer.cpp.
class AutoPlayer {
 public:
  // What the progress and exit lines report.
  struct Figures {
    int32_t money = 0;
    int32_t unlockIndex = 0;
    int32_t customersServed = 0;  // over every cashier in the scene
    int32_t itemsOnShelves = 0;   // occupied slots over every market shelf
    // Items customers paid for, by kind (index = the kind's value), over every cashier.
    std::array<int32_t, 7> soldByKind{};
    std::array<int32_t, 7> soldAtDock{};  // items the sellers bought, by kind
  };

  explicit AutoPlayer(engine::World& world);

  // Once per frame, before the world steps: decides and pushes this frame's pointer events.
  void Tick();

  // The figures of the loaded scenes now.
  [[nodiscard]] static Figures ReadFigures(engine::World& world);

  static constexpr float kLogPeriod = 60.f;  // game seconds between progress lines

  // What a purchase bought, as its log line names it ("zone", "upgrade", "shop").
  enum class PurchaseKind { Zone, Upgrade, Shop };

  // What it is after now, for a look from outside: the goal's name ("none", "counter", "zone",
  // "money", "shelf", "machine", "trash", "source", "wait", "upgrade", "dock", "corridor") and its
  // station (null for none).
  struct Intent {
    std::string_view kind;
    const engine::Component* target = nullptr;
  };
  [[nodiscard]] Intent CurrentIntent() const;

  // What it is doing this frame, decided in one place (NextPhase) and in this order: no player
  // to play yet; an end panel of the corridor to click; in the side corridor; the camera visiting
  // (the joystick hidden); on an errand in the shop's panel; playing the store's goals.
  enum class Phase { NoPlayer, EndPanel, Corridor, CameraVisit, Shop, Store };
  [[nodiscard]] Phase CurrentPhase() const { return phase_; }

  // The goals, one type each (AutoPlayerGoals.cpp; public for a look from outside): the station
  // it is after (typed), when it is done, how long standing there may last, and how it yields.
  // kUrgent goals are never replaced by the review's look for urgent goals; kYields goals are
  // dropped at each review; a kGivesUp goal whose standing time is over leaves its station alone
  // for a while, the others just look again.
  struct NoGoal {
    static constexpr std::string_view kName = "none";
    static constexpr double kStandLimit = 0.0;
    static constexpr bool kUrgent = false, kYields = false, kGivesUp = true;
    [[nodiscard]] engine::Component* Target() const { return nullptr; }
    [[nodiscard]] bool Done(const AutoPlayer&) const { return true; }
  };
  struct CounterGoal {  // serve the customer at the head of the line
    static constexpr std::string_view kName = "counter";
    static constexpr double kStandLimit = 25.0;  // the head may still be walking up
    static constexpr bool kUrgent = true, kYields = false, kGivesUp = true;
    engine::Ref<Cashier> cashier;
    [[nodiscard]] engine::Component* Target() const;
    [[nodiscard]] bool Done(const AutoPlayer& p) const;
  };
  struct ZoneGoal {  // pay the next zone of the chain
    static constexpr std::string_view kName = "zone";
    static constexpr double kStandLimit = 6.0;  // the count-up takes the zone's spending time
    static constexpr bool kUrgent = true, kYields = false, kGivesUp = true;
    engine::Ref<Tillwork::Unlocker> zone;
    [[nodiscard]] engine::Component* Target() const;
    [[nodiscard]] bool Done(const AutoPlayer& p) const;
  };
  struct MoneyGoal {  // pick up a pile of money
    static constexpr std::string_view kName = "money";
    static constexpr double kStandLimit = 8.0;
    static constexpr bool kUrgent = false, kYields = false, kGivesUp = true;
    engine::Ref<Tillwork::PickableSourceCollector> pile;
    [[nodiscard]] engine::Component* Target() const;
    [[nodiscard]] bool Done(const AutoPlayer& p) const;
  };
  struct ShelfGoal {  // fill a shelf with what is carried
    static constexpr std::string_view kName = "shelf";
    static constexpr double kStandLimit = 8.0;
    static constexpr bool kUrgent = false, kYields = false, kGivesUp = true;
    engine::Ref<MarketShelf> shelf;
    [[nodiscard]] engine::Component* Target() const;
    [[nodiscard]] bool Done(const AutoPlayer& p) const;
  };
  struct MachineGoal {  // feed a machine's intake: a stockpiler or a producer, one of the two
    static constexpr std::string_view kName = "machine";
    static constexpr double kStandLimit = 8.0;
    static constexpr bool kUrgent = false, kYields = false, kGivesUp = true;
    engine::Ref<Tillwork::Pickables::PickableCollectorStockpiler> stockpiler;
    engine::Ref<Tillwork::Pickables::PickableCollectorMultipleCondition> producer;
    [[nodiscard]] engine::Component* Target() const;
    [[nodiscard]] bool Done(const AutoPlayer& p) const;
  };
  struct TrashGoal {  // throw away what has nowhere to go
    static constexpr std::string_view kName = "trash";
    static constexpr double kStandLimit = 6.0;
    static constexpr bool kUrgent = false, kYields = false, kGivesUp = true;
    engine::Ref<TrashCollector> bin;
    [[nodiscard]] engine::Component* Target() const;
    [[nodiscard]] bool Done(const AutoPlayer& p) const;
  };
  // A place items come from: a tree, or an output zone (one of the two).
  struct SourceSpot {
    engine::Ref<PickableTreeSpawner> tree;
    engine::Ref<Tillwork::PickableSourceCollector> source;
    [[nodiscard]] engine::Component* Target() const;
    [[nodiscard]] Tillwork::PickableCollectorBase* Station() const;  // whose pile it is
  };
  struct SourceGoal : SourceSpot {  // pick up a ripe pile
    static constexpr std::string_view kName = "source";
    static constexpr double kStandLimit = 8.0;
    static constexpr bool kUrgent = false, kYields = false, kGivesUp = true;
    [[nodiscard]] bool Done(const AutoPlayer& p) const;
  };
  struct WaitGoal : SourceSpot {  // stand at the source that ripens first
    static constexpr std::string_view kName = "wait";
    static constexpr double kStandLimit = 1.0;  // then looks around again
    static constexpr bool kUrgent = false, kYields = true, kGivesUp = false;
    [[nodiscard]] bool Done(const AutoPlayer& p) const;
  };
  struct UpgradeGoal {  // buy one upgrade of a station: press its button once inside
    static constexpr std::string_view kName = "upgrade";
    static constexpr double kStandLimit =
        3.0;  // the panel opens at once; the click takes two frames
    static constexpr bool kUrgent = false, kYields = false, kGivesUp = true;
    engine::Ref<UpgradeBase> station;
    int upgrade = -1;  // the button (0..2)
    int level = 0;     // its level when chosen; done once it went up
    [[nodiscard]] engine::Component* Target() const;
    [[nodiscard]] bool Done(const AutoPlayer& p) const;
  };
  struct DockGoal {  // sell what is carried at a counter of the export dock
    static constexpr std::string_view kName = "dock";
    static constexpr double kStandLimit = 6.0;
    static constexpr bool kUrgent = false, kYields = false, kGivesUp = true;
    engine::Ref<Tillwork::PickableSellerBase> seller;
    [[nodiscard]] engine::Component* Target() const;
    [[nodiscard]] bool Done(const AutoPlayer& p) const;
  };
  struct CorridorGoal {  // walk into the side corridor's entrance
    static constexpr std::string_view kName = "corridor";
    static constexpr double kStandLimit = 2.0;  // the entrance builds the corridor on entry
    static constexpr bool kUrgent = false, kYields = false, kGivesUp = true;
    engine::Ref<Tillwork::LevelGeneration::LevelGenerationTrigger> entrance;
    [[nodiscard]] engine::Component* Target() const;
    [[nodiscard]] bool Done(const AutoPlayer&) const { return false; }  // until the entrance hides
  };
  using Target = std::variant<NoGoal, CounterGoal, ZoneGoal, MoneyGoal, ShelfGoal, MachineGoal,
                              TrashGoal, SourceGoal, WaitGoal, UpgradeGoal, DockGoal, CorridorGoal>;

 private:
  // The goal now: what it is after, and the walk to it.
  struct Goal {
    Target what;  // NoGoal while there is none
    // The station of the last goal, kept once it ends: choosing the same station again goes on
    // with the walk there.
    engine::Ref<engine::Component> target;
    engine::Ref<engine::Collider> volume;  // its trigger: standing inside counts as there
    engine::Vec3 standPoint{0.f};          // where the path ends (world units)
    double arrivedAt = -1.0;               // game seconds; negative while walking
    // World units kept from the volume's edge to count as in; negative where the station's body
    // fills the volume and touching its edge is all a carrier can do.
    float margin = 0.4f;
    [[nodiscard]] bool Active() const { return !std::holds_alternative<NoGoal>(what); }
    void End() { what = NoGoal{}; }
  };
  struct Cooldown {
    engine::Ref<engine::Component> target;
    double until = 0.0;  // game seconds
  };

  // The phase of this frame, and what moves with it (an arrival in the corridor ends the goal
  // that led there).
  [[nodiscard]] Phase NextPhase(double now);
  void PlayStore(double now);

  // Finding things.
  bool FindPlayer();
  void Refresh();
  // The scene lists, by bit: fills every list named in `lists` (cleared first), each in the
  // order World::FindObjectsOfType gives (active objects only).
  enum ScanList : uint32_t {
    kTrees = 1u << 0,
    kShelves = 1u << 1,
    kSources = 1u << 2,
    kCashiers = 1u << 3,
    kStockpilers = 1u << 4,
    kProducers = 1u << 5,
    kBins = 1u << 6,
    kSellers = 1u << 7,
    kCustomers = 1u << 8,
    kStations = 1u << 9,
    kGems = 1u << 10,
    kHazards = 1u << 11,
  };
  void Scan(uint32_t lists);
  // The scenes loaded changed since the last call (a load, an unload, a reload).
  [[nodiscard]] bool ScenesChanged();
  // The level generators among the assets (the side corridor's), looked up again only when the
  // asset database changed.
  [[nodiscard]] const std::vector<Tillwork::LevelGeneration::LevelGenerator*>& Generators();
  [[nodiscard]] int32_t Money(const Tillwork::Unlocker& zone) const;
  [[nodiscard]] bool OnCooldown(const engine::Component* target) const;

  // Choosing.
  [[nodiscard]] Goal Choose();                                // from the lists of the last Refresh
  [[nodiscard]] static bool Waiting(const Cashier& cashier);  // a customer to serve at its head
  [[nodiscard]] bool TryCounter(Goal& out);
  [[nodiscard]] bool TryZone(Goal& out);
  [[nodiscard]] int32_t Shortfall() const;  // money still missing for the next zone
  [[nodiscard]] bool TryMoney(Goal& out, bool onlyWhenWorthATrip);
  // The best place for something carried: an empty shelf, then a machine short of input, then
  // the nearest shelf with room, then a machine with room. Urgent only: the first two, or any of
  // them while the pile on the back is full.
  [[nodiscard]] bool TryDeliver(Goal& out, bool onlyWhenUrgent);
  [[nodiscard]] bool TryTrash(Goal& out);
  // A counter of the export dock that buys something carried, when nothing carried that it buys
  // has a station with room: the goods sell there rather than wait on the back.
  [[nodiscard]] bool TryDock(Goal& out);
  // The seller buys something carried now.
  [[nodiscard]] bool BuysCarried(const Tillwork::PickableSellerBase& seller) const;
  // An open dock counter buys `kind` from the player.
  [[nodiscard]] bool DockBuys(const Tillwork::Pools::PickablePoolerSO* kind) const;
  // The cheapest upgrade that helps now and that the money buys, at a station that is open.
  [[nodiscard]] bool TryUpgrade(Goal& out);
  [[nodiscard]] bool Helps(const UpgradeBase& station, int upgrade) const;
  [[nodiscard]] UpgradeHR* FirstHire() const;
  [[nodiscard]] bool TrySource(Goal& out, bool ripeOnly);
  // The side corridor's entrance, once it is open and the last visit is kCorridorEvery ago.
  [[nodiscard]] bool TryCorridor(Goal& out);
  // The end panel shown, if any (the corridor's stage is over).
  [[nodiscard]] const engine::Object* ShownEndPanel();
  void PressEndPanel(const engine::Object& end);
  // Inside the side corridor: where to walk (kept in corridorTarget_); false where there is
  // nothing to walk to and the stage goes on (the store's goals go on then).
  [[nodiscard]] bool CorridorStands(const Tillwork::LevelGeneration::LevelGenerator& corridor);
  void WalkCorridor();
  // Aims `goal` at the trigger volume of what `what` is after; false when there is no target or
  // no volume.
  [[nodiscard]] bool SetTarget(Goal& goal, const Target& what);
  [[nodiscard]] bool Done(const Goal& goal) const;

  // The chain's stations, by what they take.
  [[nodiscard]] bool Carries(Tillwork::Pools::PickablePoolerSO* kind) const;
  [[nodiscard]] static bool Takes(Tillwork::Pickables::PickableCollectorStockpiler& machine,
                                  const Tillwork::Pools::PickablePoolerSO* kind);
  [[nodiscard]] static bool Takes(
      const Tillwork::Pickables::PickableCollectorMultipleCondition& machine,
      const Tillwork::Pools::PickablePoolerSO* kind);
  // The machine takes some kind carried, room or not (it may make room on the way).
  [[nodiscard]] bool TakesCarried(
      const Tillwork::Pickables::PickableCollectorStockpiler& machine) const;
  [[nodiscard]] bool TakesCarried(
      const Tillwork::Pickables::PickableCollectorMultipleCondition& machine) const;
  // The machine takes something carried now (its intake has room).
  [[nodiscard]] bool Feeds(Tillwork::Pickables::PickableCollectorStockpiler& machine) const;
  [[nodiscard]] bool Feeds(Tillwork::Pickables::PickableCollectorMultipleCondition& machine) const;
  // Some station would take an item of `kind` now (withRoom) or ever (a live station for it).
  [[nodiscard]] bool HasPlace(const Tillwork::Pools::PickablePoolerSO* kind, bool withRoom) const;
  void NoteKind(Tillwork::Pools::PickablePoolerSO* kind);
  // Items the customers standing at or walking to `shelf` still want beyond what it holds.
  [[nodiscard]] int Shortage(const MarketShelf& shelf) const;
  [[nodiscard]] int Shortage(
      const Tillwork::Pools::PickablePoolerSO* kind) const;  // over its shelves
  // How much an item of `kind` is wanted now: 2 customers wait for it (or for what a machine
  // makes of it), 1 a shelf of it is empty, 0 otherwise.
  [[nodiscard]] int Need(const Tillwork::Pools::PickablePoolerSO* kind) const;
  void Abandon();

  // Walking.
  [[nodiscard]] bool Plan();  // false: the volume cannot be reached from here
  // A machine's intake on the way would take what is carried for somewhere else (pods for the
  // second factory vanish into the first): the path goes round the first such intake.
  void AvoidIntakes(engine::NavigationSystem& nav);
  void Walk();
  void Press(engine::Vec2 direction, float strength);
  // A point of the screen to steer from that no button covers.
  [[nodiscard]] engine::Vec2 PressPoint() const;
  // Standing at a station: presses the goal's button, down one frame and up the next.
  void PressButton(const UpgradeGoal& goal);
  void Release();
  [[nodiscard]] bool Inside(const Goal& goal) const;
  [[nodiscard]] engine::Vec3 PlayerPosition() const;

  void LogProgress();
  // Logs what was bought since the last frame; every kind of purchase is watched from here.
  void WatchPurchases(double now);
  void WatchZones(double now);
  void WatchUpgrades(double now);
  static void LogPurchase(double now, PurchaseKind kind, std::string_view name, int32_t price);

  // The shop (AutoPlayerShop.cpp): every kShopLookSeconds, when the coins buy an item not bought
  // yet, the joystick is let go and the panel's buttons pressed: "Shop", the item's row, "Close".
  // ShopErrandRuns answers true while an errand runs (the frame is the shop's, and StepShop
  // presses); Begin is the errand's first frame, when the finger leaves the joystick.
  static constexpr double kShopLookSeconds = 10.0;
  enum class ShopStep { Idle, Begin, Open, Buy, Close };
  [[nodiscard]] bool ShopErrandRuns(double now);
  void StepShop(double now);
  // Presses a button of the interface, down now and up next frame; false where a finger could not.
  bool PressUiButton(engine::Button* button);

  engine::World& world_;
  engine::Input* input_ = nullptr;
  engine::Ref<engine::Object> player_;
  engine::Ref<Tillwork::InventoryManager> inventory_;
  engine::Ref<Tillwork::ResourceSpender> spender_;
  engine::Ref<Tillwork::UIJoystick> joystick_;

  // Scene lists, refilled at each decision (capacity kept).
  std::vector<PickableTreeSpawner*> trees_;
  std::vector<MarketShelf*> shelves_;
  std::vector<Tillwork::PickableSourceCollector*> sources_;
  std::vector<Cashier*> cashiers_;
  std::vector<Tillwork::Pickables::PickableCollectorStockpiler*> stockpilers_;
  std::vector<Tillwork::Pickables::PickableCollectorMultipleCondition*> producers_;
  std::vector<TrashCollector*> bins_;
  std::vector<Tillwork::PickableSellerBase*> sellers_;
  std::vector<Customer*> customers_;
  std::vector<Tillwork::Pools::PickablePoolerSO*> kinds_;  // every visible kind the stations name
  std::vector<UpgradeBase*> stations_;
  std::vector<Gem*> gems_;                // in the side corridor, each frame
  std::vector<CorridorHazard*> hazards_;  // in the side corridor, each frame
  std::vector<Cooldown> cooldowns_;
  // Looked up once per change rather than every frame: the level panels of the loaded scenes
  // (in scene order, inactive ones too; they come only with a scene), and the scenes they were
  // found in.
  std::vector<engine::Ref<LevelPanel>> levelPanels_;
  std::vector<uint32_t> scenesSeen_;  // scene handles, in load order
  bool scenesKnown_ = false;
  std::vector<Tillwork::LevelGeneration::LevelGenerator*> generators_;
  size_t assetsSeen_ = 0;  // the database's asset count when generators_ was filled
  const void* lastAssetSeen_ = nullptr;
  bool generatorsKnown_ = false;

  Phase phase_ = Phase::NoPlayer;
  Goal goal_;
  engine::NavMeshPath path_;
  engine::NavMeshPath scratch_;
  engine::NavMeshPath detour_;
  engine::NavMeshPath best_;
  size_t corner_ = 0;  // the corner walked to
  int bakeSeen_ = -1;  // the mesh the path was planned on
  int replans_ = 0;    // detours for the current goal, after being stuck
  bool detouring_ = false;
  engine::Vec2 detourDir_{0.f};  // screen direction of the step aside
  double detourUntil_ = 0.0;     // game seconds
  bool pressed_ = false;         // a Down was pushed and no Up since
  bool buttonDown_ = false;      // a Down was pushed on a button and no Up since
  engine::Vec2 buttonAt_{0.f};
  engine::Vec2 pressAt_{0.f};
  engine::Vec3 checkAt_{0.f};  // where the player stood at the last progress check
  double checkTime_ = 0.0;     // game seconds of that check
  double deadline_ = 0.0;      // game seconds: the walk is given up after this
  double nextReview_ = 0.0;    // game seconds: next look for a more urgent goal
  double nextLog_ = kLogPeriod;
  int32_t minute_ = 0;

  // Purchases: the chain whose position is watched, and how many of its zones are accounted for
  // (restored at its start, or paid and logged).
  engine::Ref<UnlockerManager> chain_;
  int32_t zonesSeen_ = 0;
  // Upgrade stations watched for purchases, with the levels accounted for (loaded at their
  // start, or bought and logged).
  struct WatchedStation {
    engine::Ref<UpgradeBase> station;
    int levels[3] = {1, 1, 1};
  };
  WatchedStation watched_[2];
  double nextCorridor_ = 0.0;                 // game seconds: no corridor visit before
  engine::Vec3 corridorTarget_{0.f};          // in the corridor: the gem or portal walked to
  const engine::Object* endPanel_ = nullptr;  // in EndPanel: the panel shown this frame

  ShopStep shopStep_ = ShopStep::Idle;
  engine::Ref<ShopItem> shopItem_;  // the row whose item is being bought
  int shopPresses_ = 0;             // presses in the current step; it is given up after a few
  double nextShopLook_ = kShopLookSeconds;
};

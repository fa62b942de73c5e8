#include "AutoPlayer.h"

#include <algorithm>
#include <cstdint>
#include <cmath>
#include <cstdio>
#include <utility>
#include <variant>

#include <engine/AssetDatabase.h>
#include <engine/Log.h>
#include <engine/Object.h>
#include <engine/Prefs.h>
#include <engine/Scene.h>
#include <engine/SceneManager.h>
#include <engine/Transform.h>
#include <engine/World.h>
#include <engine/input/Input.h>
#include <engine/navigation/NavigationSystem.h>
#include <engine/physics/Collider.h>
#include <engine/ui/Button.h>
#include <engine/ui/Canvas.h>
#include <engine/ui/Screen.h>
#include <engine/ui/UIRect.h>

#include "game/base/GameManager.h"
#include "game/base/PlayerPrefKeys.h"
#include "game/base/panels/LevelPanel.h"
#include "game/kit/levelgen/LevelGenerationTrigger.h"
#include "game/kit/levelgen/LevelGenerator.h"
#include "game/store/corridor/CorridorHazard.h"
#include "game/store/corridor/Gem.h"
#include "game/kit/ArcadeIdleMover.h"
#include "game/kit/SaveableRuntimeIntVariable.h"
#include "game/kit/UIJoystick.h"
#include "game/kit/inventory/InventoryManager.h"
#include "game/kit/pools/PickablePoolerSO.h"
#include "game/kit/spender/ResourceSpender.h"
#include "game/kit/spender/Unlocker.h"
#include "game/kit/stations/PickableCollectorBase.h"
#include "game/kit/stations/PickableSellerBase.h"
#include "game/kit/stations/PickableSourceCollector.h"
#include "game/store/cashier/Cashier.h"
#include "game/store/customers/Customer.h"
#include "game/store/factories/PickableCollectorMultipleCondition.h"
#include "game/store/factories/PickableCollectorMultipleConditionRuleset.h"
#include "game/store/factories/PickableCollectorStockpiler.h"
#include "game/store/factories/PickableCollectorStockpilerRuleset.h"
#include "game/store/market/MarketShelf.h"
#include "game/store/progression/UnlockerManager.h"
#include "game/store/props/TrashCollector.h"
#include "game/store/trees/PickableTreeSpawner.h"
#include "game/store/upgrades/UpgradeBase.h"
#include "game/store/upgrades/UpgradeHR.h"

// How it plays.
//
// Each frame is in one phase (Phase, chosen in NextPhase): no player yet, an end panel to click,
// the side corridor, the camera visiting, a shop errand, or the store, where the goals below run.
//
// A goal is a station to stand in: its trigger volume, a point inside it to walk to, and a reason,
// one type per reason (CounterGoal, ZoneGoal, ...) holding its station, its done test and how long
// standing there may last. Goals are chosen in this order, the first that applies wins:
//   Counter  a customer waits at the head of the cashier's line and no cashier employee staffs it;
//   Zone     the next zone of the unlock chain is open and the money covers its whole price (a
//            zone pays only a carrier that holds the whole price when it stops inside);
//   Upgrade  an open upgrade station sells an upgrade that helps now (the staff's speed and
//            capacity once someone is hired), the money is more than its price, and the price is
//            no more than the next zone's (the chain comes first): the cheapest such upgrade; once
//            the chain stands, the first hire before anything else (money is saved for it);
//   Money    a pile that hands out money (the cashier's) holds enough to pay for the next zone,
//            or kMoneyTrip bills (money buys nothing else, so smaller piles wait);
//   Deliver  something carried goes to a shelf or a machine (Shelf, Machine goals), best first:
//            a shelf whose customers want more than it holds, a machine whose products they want
//            beyond what lies at its outlet, an empty shelf, a machine short of input whose output
//            is not piling up, the nearest shelf with room, a machine with room in its intake;
//            urgent are the first four, and any while the pile on the back is full;
//   Trash    nothing carried can be placed anywhere now, and either some of it has no station at
//            all (its shelf closed, no machine takes it) or the full pile keeps the player from
//            placeable items waiting at a source: the nearest trash bin;
//   Source   a tree, or an output zone whose products have somewhere to go, has ripe items and
//            the pile has room: what customers wait for first (directly or through a machine),
//            then what fills an empty shelf, then the biggest pile;
//   Corridor the side corridor's entrance is open and the last visit was kCorridorEvery ago;
//   Deliver  anything carried that a shelf or machine takes;
//   Money    any money on a pile;
//   Wait     stand at the tree that ripens first.
// Customers wait at their shelf until it has given them all they want, so a shelf short of what
// its customers want holds the whole money road up: that is what the order above serves first.
// Walking through a station's volume exchanges with it as standing there would (a factory's
// intake takes pods on the way); the trash bin is the one volume chosen only on purpose. A
// station whose body fills its volume (the bin) counts as reached when the capsule touches it.
// While walking to or standing at a goal it looks again every kReviewSeconds for a Counter or
// Zone goal, the two that cannot wait; otherwise a goal runs until it is done (the pile is full,
// the station is empty, the zone is paid, the customer is served) or its time is up.
//
// Never stuck: a goal that is not reached in time, or where standing brings nothing in time, is
// given up and its station left alone for kCooldownSeconds; a walk that stops making headway is
// planned again after a step aside, and given up after kMaxReplans of them.
//
// The pointer: a press at kPressPoint of the screen (or the first of kPressPoints that no button
// covers: a station's panel may lie over it), then, from the next frame, a move away from
// the press point in the wanted screen direction (screen right is world +x, screen up world +z),
// as far as the joystick's range for full speed; released to stand still. While the joystick is
// hidden (the camera visiting an unlocked place) it lets go and waits. At an upgrade station it
// lets go of the joystick, then presses the upgrade's button where it is drawn: down one frame,
// up the next, the click a person makes.
//
// The side corridor lies off the navigation mesh: inside it the player is steered straight at
// the nearest gem ahead (then the end portal), and round a hazard that stands on the way (it
// sidesteps first, then walks on). An end panel that opens is clicked: down one frame, up the
// next, as at the upgrade stations.
//
// Purchases: every frame it compares the unlock chain's position with the zones it has accounted
// for, and logs each zone the chain moved past ("autoplay purchase t=… kind=zone name=… price=…").
// The chain's stored position counts as accounted for when a level's manager first shows up: the
// manager restores those zones at its start by replaying their unlock events, which are not
// purchases, and from then on only a paid zone moves the position. Another kind of purchase gets
// its own watch in WatchPurchases and logs through LogPurchase: upgrades are watched on the
// stations' levels, those loaded at a station's start counting as accounted for.
//
// Steady state allocates nothing: the scene lists, the path corners and the cooldowns keep their
// capacity; the progress and purchase lines are formatted into local buffers.

namespace {

constexpr float kReviewSeconds = 0.5f;     // game seconds between looks for urgent goals
constexpr float kCooldownSeconds = 8.f;    // a given-up station is left alone this long
constexpr float kStuckCheckSeconds = 1.f;  // headway is measured over this long
constexpr float kMinHeadway = 0.4f;        // world units per check while walking
constexpr int kMaxReplans = 3;             // detours for one goal before it is given up
constexpr float kDetourSeconds = 0.4f;     // game seconds of a step aside
constexpr float kInsideMargin = 0.4f;      // world units kept from a volume's edge to count as in
constexpr float kTouchMargin =
    -0.2f;  // the same where the body fills it: the capsule (0.35) overlaps
constexpr float kStandMargin = 0.7f;      // world units: the stand point lies this deep inside
constexpr double kCorridorEvery = 180.0;  // game seconds between corridor visits
constexpr float kHazardClearance = 0.6f;  // world units kept from a hazard's volume
constexpr float kCornerReach = 0.25f;     // world units: a corner counts as passed
constexpr float kSlowDown = 0.8f;         // world units before the end: the drag shortens
constexpr float kMinStrength = 0.3f;      // of the joystick's range
constexpr float kTravelSlack = 8.f;       // game seconds on top of twice the path's walk
constexpr int kMoneyTrip = 40;            // bills on a pile that are worth a walk by themselves
constexpr int kProducerBacklog = 6;   // outputs waiting at a machine without a grid: enough made
constexpr float kAvoidMargin = 0.5f;  // world units kept round an intake the walk must not cross
constexpr float kWalkSpeed = 5.f;     // world units per second, for the travel allowance
const engine::Vec2 kPressPoint{0.5f, 0.3f};  // of the screen's size
// Where to press instead when a button covers the first: below and above the panels.
const engine::Vec2 kPressPoints[] = {kPressPoint, {0.5f, 0.05f}, {0.5f, 0.62f}};

float FlatDistance(const engine::Vec3& a, const engine::Vec3& b) {
  return glm::length(engine::Vec2(a.x - b.x, a.z - b.z));
}

// A volume's box, shrunk by `margin` on each side of the ground plane (never below a quarter).
void Shrunk(const engine::Bounds& b, float margin, engine::Vec2& lo, engine::Vec2& hi) {
  const float ex = std::max(b.extents.x - margin, b.extents.x * 0.25f);
  const float ez = std::max(b.extents.z - margin, b.extents.z * 0.25f);
  lo = {b.center.x - ex, b.center.z - ez};
  hi = {b.center.x + ex, b.center.z + ez};
}

bool InsideFlat(const engine::Bounds& b, const engine::Vec3& p, float margin) {
  engine::Vec2 lo, hi;
  Shrunk(b, margin, lo, hi);
  return p.x >= lo.x && p.x <= hi.x && p.z >= lo.y && p.z <= hi.y;
}

// Whether the flat segment a→b crosses the box lo..hi (x, z), by slabs.
bool SegmentCrosses(const engine::Vec3& a, const engine::Vec3& b, engine::Vec2 lo,
                    engine::Vec2 hi) {
  const engine::Vec2 p{a.x, a.z}, d{b.x - a.x, b.z - a.z};
  float t0 = 0.f, t1 = 1.f;
  for (int k = 0; k < 2; ++k) {
    if (std::abs(d[k]) < 1e-6f) {
      if (p[k] < lo[k] || p[k] > hi[k]) return false;
      continue;
    }
    float ta = (lo[k] - p[k]) / d[k], tb = (hi[k] - p[k]) / d[k];
    if (ta > tb) std::swap(ta, tb);
    t0 = std::max(t0, ta);
    t1 = std::min(t1, tb);
    if (t0 > t1) return false;
  }
  return true;
}

bool PathCrosses(const std::vector<engine::Vec3>& corners, engine::Vec2 lo, engine::Vec2 hi) {
  for (size_t i = 1; i < corners.size(); ++i)
    if (SegmentCrosses(corners[i - 1], corners[i], lo, hi)) return true;
  return false;
}

// The trigger collider on a station's own object.
engine::Collider* TriggerOf(const engine::Object& o) {
  thread_local std::vector<engine::Collider*> found;
  found.clear();
  o.GetComponents<engine::Collider>(found);
  for (engine::Collider* c : found)
    if (c->IsTrigger() && c->Enabled()) return c;
  return nullptr;
}

bool Live(const engine::Component* c) { return c && c->IsActiveAndEnabled(); }

bool CarriesMoney(Tillwork::Pools::PickablePoolerSO* pool) {
  return !Tillwork::InventoryManager::IsVisibleKind(pool);
}

Tillwork::PickableCollectorBase* StationOf(const Tillwork::PickableSourceCollector& s) {
  return s._pickableCollectorBase.Get();
}

// The next zone of `world`'s unlock chain while it is still to be paid, or null.
Tillwork::Unlocker* NextZone(engine::World& world) {
  const UnlockerManager* manager = UnlockerManager::Instance(world);
  Tillwork::Unlocker* zone = manager ? manager->ZoneAt(manager->unlockIndex) : nullptr;
  return Live(zone) && !zone->hasUnlocked ? zone : nullptr;
}

}  // namespace

AutoPlayer::AutoPlayer(engine::World& world) : world_(world) {
  input_ = world.GetSystem<engine::Input>();
  trees_.reserve(32);
  shelves_.reserve(16);
  sources_.reserve(32);
  cashiers_.reserve(2);
  stockpilers_.reserve(8);
  producers_.reserve(4);
  bins_.reserve(2);
  sellers_.reserve(4);
  customers_.reserve(16);
  kinds_.reserve(16);
  stations_.reserve(8);
  gems_.reserve(64);
  hazards_.reserve(32);
  cooldowns_.reserve(16);
  levelPanels_.reserve(2);
  scenesSeen_.reserve(8);
  generators_.reserve(2);
  path_.corners.reserve(64);
  scratch_.corners.reserve(64);
  // The world keeps a cache per type looked up: made here for every list rather than at the
  // first look that needs one (the corridor's, late in a run). No list is kept from it.
  Scan(kTrees | kShelves | kSources | kCashiers | kStockpilers | kProducers | kBins | kSellers |
       kCustomers | kStations | kGems | kHazards);
  const auto clear = [](auto&... lists) { (lists.clear(), ...); };
  clear(trees_, shelves_, sources_, cashiers_, stockpilers_, producers_, bins_, sellers_,
        customers_, stations_, gems_, hazards_);
}

// ---------------------------------------------------------------------------------------------
// Figures

AutoPlayer::Figures AutoPlayer::ReadFigures(engine::World& world) {
  Figures f;
  if (auto* money = world.Assets().Find<Tillwork::DataAssets::SaveableRuntimeIntVariable>("Money"))
    f.money = money->RuntimeValue();
  f.unlockIndex = world.GetPrefs().GetInt(PlayerPrefKeys::UnlockerIndex, 0);
  thread_local std::vector<Cashier*> cashiers;
  cashiers.clear();
  world.FindObjectsOfType<Cashier>(cashiers, true);
  static_assert(std::tuple_size_v<decltype(f.soldByKind)> == Cashier::kKindCount);
  for (const Cashier* cashier : cashiers) {
    f.customersServed += cashier->servedCustomers;
    for (size_t k = 0; k < Cashier::kKindCount; ++k) f.soldByKind[k] += cashier->soldByKind[k];
  }
  thread_local std::vector<Tillwork::PickableSellerBase*> sellers;
  sellers.clear();
  world.FindObjectsOfType<Tillwork::PickableSellerBase>(sellers, true);
  static_assert(std::tuple_size_v<decltype(f.soldAtDock)> ==
                Tillwork::PickableSellerBase::kKindCount);
  for (const Tillwork::PickableSellerBase* seller : sellers)
    for (size_t k = 0; k < Tillwork::PickableSellerBase::kKindCount; ++k)
      f.soldAtDock[k] += seller->soldByKind[k];
  thread_local std::vector<MarketShelf*> shelves;
  shelves.clear();
  world.FindObjectsOfType<MarketShelf>(shelves, true);
  for (const MarketShelf* shelf : shelves)
    for (const auto& ref : shelf->ShelfSlots)
      if (const ShelfSlot* slot = ref.Get(); slot && !slot->isAvailable) ++f.itemsOnShelves;
  return f;
}

void AutoPlayer::LogPurchase(double now, PurchaseKind kind, std::string_view name, int32_t price) {
  const char* kindName = kind == PurchaseKind::Zone      ? "zone"
                         : kind == PurchaseKind::Upgrade ? "upgrade"
                                                         : "shop";
  char line[256];
  std::snprintf(line, sizeof line, "autoplay purchase t=%.1f kind=%s name=%.*s price=%d", now,
                kindName, static_cast<int>(std::min<size_t>(name.size(), 160)), name.data(), price);
  engine::Log::Info(line);
}

void AutoPlayer::WatchPurchases(double now) {
  WatchZones(now);
  WatchUpgrades(now);
}

void AutoPlayer::WatchUpgrades(double now) {
  for (WatchedStation& w : watched_) {
    const UpgradeBase* station = w.station.Get();
    if (!station) continue;
    for (int i = 0; i < 3; ++i) {
      const UpgradeSpec& spec = station->Specs()[i];
      while (w.levels[i] < station->Level(i)) {
        LogPurchase(now, PurchaseKind::Upgrade, spec.name,
                    UpgradePrice(w.levels[i], spec.basePrice, spec.factor));
        ++w.levels[i];
      }
    }
  }
}

void AutoPlayer::WatchZones(double now) {
  // The chain watched so far while it lives (a reference clears when its object goes).
  UnlockerManager* manager = chain_.Get();
  if (!manager) manager = UnlockerManager::Instance(world_);
  if (!manager) return;
  if (chain_.Get() != manager) {
    // A level came up: what the preference holds was paid in an earlier run (the manager may not
    // have restored it yet); only what goes beyond it is bought now.
    chain_ = manager;
    zonesSeen_ = world_.GetPrefs().GetInt(UnlockerManager::kIndexKey, 0);
    char line[96];
    std::snprintf(line, sizeof line, "autoplay chain zones=%zu paid=%d", manager->Unlockers.size(),
                  zonesSeen_);
    engine::Log::Info(line);
  }
  // Normally one step at a time; two zones paid in one frame are two purchases.
  while (zonesSeen_ < manager->unlockIndex) {
    const Tillwork::Unlocker* zone = manager->ZoneAt(zonesSeen_);
    ++zonesSeen_;
    if (zone)
      LogPurchase(now, PurchaseKind::Zone, zone->GetObject().Name(), zone->_requiredResource);
  }
}

void AutoPlayer::LogProgress() {
  const Figures f = ReadFigures(world_);
  char line[160];
  std::snprintf(line, sizeof line,
                "autoplay minute=%d money=%d unlockIndex=%d customersServed=%d itemsOnShelves=%d",
                minute_, f.money, f.unlockIndex, f.customersServed, f.itemsOnShelves);
  engine::Log::Info(line);
}

// ---------------------------------------------------------------------------------------------
// The frame

void AutoPlayer::Tick() {
  const double now = world_.GetTime().time;
  while (now + 1e-9 >= nextLog_) {
    ++minute_;
    nextLog_ += kLogPeriod;
    LogProgress();
  }
  WatchPurchases(now);
  if (!input_) return;
  if (buttonDown_) {  // a button pressed last frame: let go over it, which clicks it
    input_->Push(engine::PointerEvent::Kind::Up, buttonAt_);
    buttonDown_ = false;
  }
  phase_ = NextPhase(now);
  switch (phase_) {
    case Phase::NoPlayer:
      Release();
      return;
    case Phase::EndPanel:
      PressEndPanel(*endPanel_);
      return;
    case Phase::Corridor:
      WalkCorridor();
      return;
    case Phase::CameraVisit:  // a finger on the screen does nothing then
      Release();
      checkTime_ = now;
      checkAt_ = PlayerPosition();
      return;
    case Phase::Shop:
      StepShop(now);
      return;
    case Phase::Store:
      PlayStore(now);
      return;
  }
}

AutoPlayer::Phase AutoPlayer::NextPhase(double now) {
  if (!FindPlayer()) return Phase::NoPlayer;
  endPanel_ = ShownEndPanel();
  if (endPanel_) return Phase::EndPanel;
  const Tillwork::LevelGeneration::LevelGenerator* corridor = nullptr;
  for (auto* g : Generators())
    if (g->HasLevel()) corridor = g;
  if (corridor) {
    if (std::holds_alternative<CorridorGoal>(
            goal_.what)) {  // arrived: the next visit is a while off
      goal_.End();
      nextCorridor_ = now + kCorridorEvery;
    }
    if (CorridorStands(*corridor)) return Phase::Corridor;
  }
  // The joystick is hidden while the camera visits.
  const Tillwork::UIJoystick* joystick = joystick_.Get();
  if (!joystick || !joystick->GetObject().ActiveInHierarchy()) return Phase::CameraVisit;
  if (ShopErrandRuns(now)) return Phase::Shop;
  return Phase::Store;
}

void AutoPlayer::PlayStore(double now) {
  if (goal_.Active() && Done(goal_)) goal_.End();
  const bool review = goal_.Active() && now >= nextReview_;
  // Once per look, however it ends (a review that drops its goal chooses anew with these lists);
  // the lists hold plain pointers: never kept from one look to the next.
  if (review || !goal_.Active()) Refresh();
  if (review) {
    nextReview_ = now + kReviewSeconds;
    Goal urgent;
    const bool urgentNow = std::visit([](const auto& g) { return g.kUrgent; }, goal_.what);
    if (!urgentNow && (TryCounter(urgent) || TryZone(urgent))) {
      goal_ = urgent;
      if (!Plan()) Abandon();
    } else if (std::visit([](const auto& g) { return g.kYields; }, goal_.what)) {
      goal_.End();  // looks for something better at once
    }
  }
  if (!goal_.Active()) {
    const Goal previous = goal_;
    goal_ = Choose();
    nextReview_ = now + kReviewSeconds;
    if (!goal_.Active()) {
      Release();
      return;
    }
    if (previous.target == goal_.target) {
      // The same station again: a walk there goes on with its path, headway checks and deadline.
      goal_.standPoint = previous.standPoint;
      goal_.margin = previous.margin;
      if (previous.arrivedAt >= 0.0 && !Inside(goal_) &&
          !Plan()) {  // it stood there, and was pushed out
        Abandon();
        return;
      }
    } else {
      replans_ = 0;
      if (!Inside(goal_) && !Plan()) {
        Abandon();
        return;
      }
    }
  }

  if (goal_.arrivedAt < 0.0) {
    if (Inside(goal_)) {
      Release();
      goal_.arrivedAt = now;
      return;
    }
    if (now > deadline_) {
      Abandon();
      return;
    }
    Walk();
    return;
  }
  // Standing. Pushed out (a customer, an item)? Walk back in.
  if (!Inside(goal_)) {
    goal_.arrivedAt = -1.0;
    if (!Plan()) Abandon();
    return;
  }
  const bool wasPressed = pressed_;
  Release();
  if (const auto* upgrade = std::get_if<UpgradeGoal>(&goal_.what); upgrade && !wasPressed)
    PressButton(*upgrade);
  const auto [limit, givesUp] =
      std::visit([](const auto& g) { return std::pair(g.kStandLimit, g.kGivesUp); }, goal_.what);
  if (now - goal_.arrivedAt > limit) {
    if (givesUp)
      Abandon();
    else
      goal_.End();
  }
}

// ---------------------------------------------------------------------------------------------
// Finding things

bool AutoPlayer::FindPlayer() {
  if (player_.Get() && inventory_.Get()) {
    if (!joystick_.Get()) joystick_ = world_.FindObjectOfType<Tillwork::UIJoystick>(true);
    return true;
  }
  thread_local std::vector<Tillwork::ArcadeIdleMover*> movers;
  movers.clear();
  world_.FindObjectsOfType<Tillwork::ArcadeIdleMover>(movers);
  for (Tillwork::ArcadeIdleMover* m : movers) {
    engine::Object& o = m->GetObject();
    if (m->moverType != Tillwork::ArcadeIdleMoverType::PLAYER || !o.CompareTag("Player")) continue;
    auto* inventory = o.GetComponent<Tillwork::InventoryManager>();
    if (!inventory) continue;
    player_ = &o;
    inventory_ = inventory;
    spender_ = o.GetComponent<Tillwork::ResourceSpender>();
    joystick_ = world_.FindObjectOfType<Tillwork::UIJoystick>(true);
    goal_ = {};
    return true;
  }
  return false;
}

// Each list from the world's index of components by type: only the components of the wanted
// types are visited, in scene order, where a walk of the scenes would visit every object.
void AutoPlayer::Scan(uint32_t lists) {
  const auto fill = [this, lists](ScanList list, auto& out) {
    if (!(lists & list)) return;
    out.clear();
    world_.FindObjectsOfType(out);
  };
  fill(kTrees, trees_);
  fill(kShelves, shelves_);
  fill(kSources, sources_);
  fill(kCashiers, cashiers_);
  fill(kStockpilers, stockpilers_);
  fill(kProducers, producers_);
  fill(kBins, bins_);
  fill(kSellers, sellers_);
  fill(kCustomers, customers_);
  fill(kStations, stations_);
  fill(kGems, gems_);
  fill(kHazards, hazards_);
}

bool AutoPlayer::ScenesChanged() {
  const engine::SceneManager& scenes = world_.Scenes();
  bool same = scenesKnown_ && scenesSeen_.size() == scenes.SceneCount();
  for (size_t i = 0; same && i < scenes.SceneCount(); ++i)
    same = scenesSeen_[i] == scenes.GetSceneAt(i)->Handle().id;
  if (same) return false;
  scenesSeen_.clear();
  for (size_t i = 0; i < scenes.SceneCount(); ++i)
    scenesSeen_.push_back(scenes.GetSceneAt(i)->Handle().id);
  scenesKnown_ = true;
  return true;
}

const std::vector<Tillwork::LevelGeneration::LevelGenerator*>& AutoPlayer::Generators() {
  // The database only grows by loads (and shrinks back on a failed one): its size and last
  // asset tell whether it changed.
  const auto& all = world_.Assets().All();
  const void* last = all.empty() ? nullptr : all.back().get();
  if (!generatorsKnown_ || all.size() != assetsSeen_ || last != lastAssetSeen_) {
    generators_.clear();
    world_.Assets().FindAll(generators_);
    assetsSeen_ = all.size();
    lastAssetSeen_ = last;
    generatorsKnown_ = true;
  }
  return generators_;
}

void AutoPlayer::Refresh() {
  Scan(kTrees | kShelves | kSources | kCashiers | kStockpilers | kProducers | kBins | kSellers |
       kCustomers | kStations);
  // A station joins the watch once its stored levels are loaded: those were bought before.
  for (UpgradeBase* station : stations_) {
    const auto known = [station](const WatchedStation& w) { return w.station.Get() == station; };
    if (!station->Started() || std::any_of(std::begin(watched_), std::end(watched_), known))
      continue;
    for (WatchedStation& w : watched_)
      if (!w.station.Get()) {
        w.station = station;
        for (int i = 0; i < 3; ++i) w.levels[i] = station->Level(i);
        break;
      }
  }
  // Every kind a station names: what the player may be carrying.
  kinds_.clear();
  for (const MarketShelf* shelf : shelves_) NoteKind(shelf->pickableToSend);
  for (PickableTreeSpawner* tree : trees_) NoteKind(tree->GetPool());
  for (Tillwork::PickableSourceCollector* source : sources_)
    if (Tillwork::PickableCollectorBase* station = StationOf(*source)) NoteKind(station->GetPool());
  for (const auto* machine : stockpilers_)
    if (const auto* rules = machine->_ruleset) {
      NoteKind(rules->InputPoolerSO);
      NoteKind(rules->OutputPoolerSO);
    }
  for (const auto* machine : producers_)
    if (const auto* rules = machine->Ruleset) {
      for (const auto& pair : rules->TypeCountPairs) NoteKind(pair.PickablePooler);
      NoteKind(rules->OutputPooler);
    }
  for (const TrashCollector* bin : bins_)
    for (Tillwork::Pools::PickablePoolerSO* kind : bin->allPickablesInTheScene) NoteKind(kind);
  const double now = world_.GetTime().time;
  std::erase_if(cooldowns_, [now](const Cooldown& c) { return c.until <= now || !c.target.Get(); });
}

void AutoPlayer::NoteKind(Tillwork::Pools::PickablePoolerSO* kind) {
  if (!kind || CarriesMoney(kind) || std::find(kinds_.begin(), kinds_.end(), kind) != kinds_.end())
    return;
  kinds_.push_back(kind);
}

int AutoPlayer::Shortage(const MarketShelf& shelf) const {
  int wanted = 0;
  for (const Customer* c : customers_)
    if (c->_marketShelf.Get() == &shelf && (c->CustomerState == CustomerState::GoToShelf ||
                                            c->CustomerState == CustomerState::PickUpItems))
      wanted += std::max(c->amountToCollect - c->totalCollectedCount, 0);
  return wanted - shelf.currentCapacityOfShelf;
}

int AutoPlayer::Shortage(const Tillwork::Pools::PickablePoolerSO* kind) const {
  int shortage = 0;
  for (const MarketShelf* shelf : shelves_)
    if (Live(shelf) && shelf->pickableToSend == kind) shortage += std::max(Shortage(*shelf), 0);
  return shortage;
}

int AutoPlayer::Need(const Tillwork::Pools::PickablePoolerSO* kind) const {
  if (!kind) return 0;
  if (Shortage(kind) > 0) return 2;
  // An input of a machine whose products customers wait for, beyond what lies at its outlet.
  for (auto* machine : stockpilers_)
    if (Live(machine) && Takes(*machine, kind) &&
        Shortage(machine->_ruleset->OutputPoolerSO) > machine->PileCount())
      return 2;
  for (const auto* machine : producers_)
    if (Live(machine) && Takes(*machine, kind) &&
        Shortage(machine->Ruleset->OutputPooler) > machine->PileCount())
      return 2;
  for (const MarketShelf* shelf : shelves_)
    if (Live(shelf) && shelf->pickableToSend == kind && shelf->currentCapacityOfShelf == 0 &&
        shelf->CountOfAvailableShelf() > 0)
      return 1;
  return 0;
}

engine::Vec3 AutoPlayer::PlayerPosition() const {
  const engine::Object* p = player_.Get();
  return p ? p->GetTransform().Position() : engine::Vec3(0.f);
}

int32_t AutoPlayer::Money(const Tillwork::Unlocker& zone) const {
  const Tillwork::ResourceSpender* spender = spender_.Get();
  return spender ? spender->GetRuntimeIntValue(zone._neededResource) : 0;
}

bool AutoPlayer::OnCooldown(const engine::Component* target) const {
  for (const Cooldown& c : cooldowns_)
    if (c.target.Get() == target) return true;
  return false;
}

// ---------------------------------------------------------------------------------------------
// Choosing

bool AutoPlayer::SetTarget(Goal& goal, const Target& what) {
  engine::Component* target = std::visit([](const auto& g) { return g.Target(); }, what);
  engine::Collider* volume = target ? TriggerOf(target->GetObject()) : nullptr;
  if (!volume) return false;
  goal.what = what;
  goal.target = target;
  goal.volume = volume;
  goal.arrivedAt = -1.0;
  goal.margin = kInsideMargin;
  // The point of the volume nearest the player, kStandMargin deep (its centre when too small).
  const engine::Vec3 at = PlayerPosition();
  engine::Vec2 lo, hi;
  Shrunk(volume->WorldBounds(), kStandMargin, lo, hi);
  goal.standPoint = {std::clamp(at.x, lo.x, hi.x), at.y, std::clamp(at.z, lo.y, hi.y)};
  return true;
}

AutoPlayer::Goal AutoPlayer::Choose() {
  Goal g;
  if (TryCounter(g) || TryZone(g) || TryUpgrade(g) || TryCorridor(g) || TryMoney(g, true) ||
      TryDeliver(g, true) || TryDock(g) || TryTrash(g) || TrySource(g, true) ||
      TryDeliver(g, false) || TryMoney(g, false) || TrySource(g, false))
    return g;
  return {};
}

bool AutoPlayer::Waiting(const Cashier& cashier) {
  // Once the employee is there, the player's body no longer counts at the counter.
  if (cashier.cashierAIHasUnlocked || cashier.CustomerLine.empty()) return false;
  const Customer* head = cashier.CustomerLine.front().Get();
  return head && !head->customerHasPaid && head->CarrierType == CustomerCarrierType::OnHand;
}

bool AutoPlayer::TryCounter(Goal& out) {
  for (Cashier* cashier : cashiers_) {
    if (!Live(cashier) || OnCooldown(cashier) || !Waiting(*cashier)) continue;
    if (SetTarget(out, CounterGoal{cashier})) return true;
  }
  return false;
}

UpgradeHR* AutoPlayer::FirstHire() const {
  // Employees carry one item a trip: they earn back their price only once the store stands
  // whole, so the chain comes first.
  if (!chain_.Get() || NextZone(world_)) return nullptr;
  for (UpgradeBase* station : stations_)
    if (auto* hr = dynamic_cast<UpgradeHR*>(station);
        hr && Live(hr) && hr->Started() && hr->Hired() == 0 && !hr->AtMax(2))
      return hr;
  return nullptr;
}

bool AutoPlayer::TryZone(Goal& out) {
  if (FirstHire()) return false;
  Tillwork::Unlocker* zone = NextZone(world_);
  if (!zone || !zone->_canWork || OnCooldown(zone) || Money(*zone) < zone->_requiredResource)
    return false;
  return SetTarget(out, ZoneGoal{zone});
}

bool AutoPlayer::Helps(const UpgradeBase& station, int upgrade) const {
  // The staff's speed and capacity help nobody before someone is hired, and hiring waits for the
  // whole chain (see FirstHire).
  if (const auto* hr = dynamic_cast<const UpgradeHR*>(&station))
    return upgrade == 2 ? NextZone(world_) == nullptr : hr->Hired() > 0;
  return true;
}

bool AutoPlayer::TryUpgrade(Goal& out) {
  const Tillwork::Unlocker* zone = NextZone(world_);
  UpgradeBase* best = nullptr;
  int bestUpgrade = -1, bestPrice = INT32_MAX;
  const UpgradeHR* hire = FirstHire();
  for (UpgradeBase* station : stations_) {
    if (!Live(station) || !station->Started() || !station->money || OnCooldown(station)) continue;
    if (hire && station != hire) continue;
    const int32_t money = station->money->RuntimeValue();
    for (int i = 0; i < 3; ++i) {
      if (station->AtMax(i) || !Helps(*station, i) || (hire && i != 2)) continue;
      const int price = station->PriceOf(i);
      if (price >= money || (!hire && zone && price > zone->_requiredResource) ||
          price >= bestPrice)
        continue;
      best = station;
      bestUpgrade = i;
      bestPrice = price;
    }
  }
  return best && SetTarget(out, UpgradeGoal{best, bestUpgrade, best->Level(bestUpgrade)});
}

int32_t AutoPlayer::Shortfall() const {
  if (const UpgradeHR* hr = FirstHire())
    return hr->PriceOf(2) + 1 - (hr->money ? hr->money->RuntimeValue() : 0);
  const Tillwork::Unlocker* zone = NextZone(world_);
  return zone ? zone->_requiredResource - Money(*zone) : INT32_MAX;
}

bool AutoPlayer::TryMoney(Goal& out, bool onlyWhenWorthATrip) {
  Tillwork::PickableSourceCollector* best = nullptr;
  int bestPile = 0;
  for (Tillwork::PickableSourceCollector* s : sources_) {
    Tillwork::PickableCollectorBase* station = StationOf(*s);
    if (!Live(s) || !station || OnCooldown(s) || !CarriesMoney(station->GetPool())) continue;
    if (station->PileCount() > bestPile) {
      best = s;
      bestPile = station->PileCount();
    }
  }
  // A few bills wait until the pile is worth the walk or pays for the next zone.
  if (onlyWhenWorthATrip && bestPile < kMoneyTrip && bestPile < Shortfall()) return false;
  return best && SetTarget(out, MoneyGoal{best});
}

bool AutoPlayer::Carries(Tillwork::Pools::PickablePoolerSO* kind) const {
  const Tillwork::InventoryManager* inventory = inventory_.Get();
  return kind && inventory && inventory->ContainsPickable(kind);
}

bool AutoPlayer::Takes(Tillwork::Pickables::PickableCollectorStockpiler& machine,
                       const Tillwork::Pools::PickablePoolerSO* kind) {
  return kind && machine._ruleset && machine._ruleset->InputPoolerSO == kind;
}

bool AutoPlayer::Takes(const Tillwork::Pickables::PickableCollectorMultipleCondition& machine,
                       const Tillwork::Pools::PickablePoolerSO* kind) {
  return kind && machine.Ruleset && machine.Ruleset->Contains(kind);
}

bool AutoPlayer::Feeds(Tillwork::Pickables::PickableCollectorStockpiler& machine) const {
  return inventory_.Get() && machine._ruleset && Carries(machine._ruleset->InputPoolerSO) &&
         !machine.IsUnmodifiedItemCapacityFull();
}

bool AutoPlayer::Feeds(Tillwork::Pickables::PickableCollectorMultipleCondition& machine) const {
  const Tillwork::InventoryManager* inventory = inventory_.Get();
  if (!inventory) return false;
  Tillwork::Pools::PickablePoolerSO* needed = nullptr;
  return machine.GetNeededPickable(*inventory, needed);
}

bool AutoPlayer::TakesCarried(
    const Tillwork::Pickables::PickableCollectorStockpiler& machine) const {
  return machine._ruleset && Carries(machine._ruleset->InputPoolerSO);
}

bool AutoPlayer::TakesCarried(
    const Tillwork::Pickables::PickableCollectorMultipleCondition& machine) const {
  if (machine.Ruleset)
    for (const auto& pair : machine.Ruleset->TypeCountPairs)
      if (Carries(pair.PickablePooler)) return true;
  return false;
}

bool AutoPlayer::HasPlace(const Tillwork::Pools::PickablePoolerSO* kind, bool withRoom) const {
  if (!kind) return false;
  for (const MarketShelf* shelf : shelves_)
    if (Live(shelf) && shelf->pickableToSend == kind &&
        (!withRoom || shelf->CountOfAvailableShelf() > 0))
      return true;
  for (auto* machine : stockpilers_)
    if (Live(machine) && Takes(*machine, kind) &&
        (!withRoom || !machine->IsUnmodifiedItemCapacityFull()))
      return true;
  for (const auto* machine : producers_)
    if (Live(machine) && Takes(*machine, kind)) return true;  // its intake has no limit
  return false;
}

bool AutoPlayer::TryDeliver(Goal& out, bool onlyWhenUrgent) {
  Tillwork::InventoryManager* inventory = inventory_.Get();
  if (!inventory || inventory->IsInventoryEmpty()) return false;
  const Tillwork::InventoryVisible& pile = inventory->_inventoryVisible;
  const bool full = pile.pickableIndex >= pile._rowColumnHeight.GetCapacity();
  const engine::Vec3 at = PlayerPosition();
  // Classes, best first: 0 a shelf customers wait at, 1 a machine whose products they wait for,
  // 2 an empty shelf, 3 a machine short of input, 4 a shelf with room, 5 a machine with room; the
  // nearest within a class.
  const engine::Component* best = nullptr;
  Target bestWhat;
  int bestClass = 6;
  float bestDistance = 0.f;
  auto consider = [&](const engine::Component& station, const Target& what, int rank) {
    if (onlyWhenUrgent && rank >= 4 && !full) return;
    const float d = FlatDistance(at, station.GetTransform().Position());
    if (best && (rank > bestClass || (rank == bestClass && d >= bestDistance))) return;
    best = &station;
    bestWhat = what;
    bestClass = rank;
    bestDistance = d;
  };
  for (MarketShelf* shelf : shelves_) {
    if (!Live(shelf) || OnCooldown(shelf) || shelf->CountOfAvailableShelf() == 0 ||
        !Carries(shelf->pickableToSend))
      continue;
    consider(*shelf, ShelfGoal{shelf},
             Shortage(*shelf) > 0                ? 0
             : shelf->currentCapacityOfShelf > 0 ? 4
                                                 : 2);
  }
  for (Tillwork::Pickables::PickableCollectorStockpiler* machine : stockpilers_) {
    if (!Live(machine) || OnCooldown(machine) || !Feeds(*machine)) continue;
    const int capacity = machine->RowColumnHeight.GetCapacity();
    const bool starving = 2 * static_cast<int>(machine->_unmodifiedItems.size()) < capacity &&
                          machine->PileCount() < std::max(capacity, kProducerBacklog);
    const bool awaited = Shortage(machine->_ruleset->OutputPoolerSO) > machine->PileCount();
    consider(*machine, MachineGoal{machine, nullptr}, awaited ? 1 : starving ? 3 : 5);
  }
  for (Tillwork::Pickables::PickableCollectorMultipleCondition* machine : producers_) {
    if (!Live(machine) || OnCooldown(machine) || !Feeds(*machine)) continue;
    const bool awaited =
        machine->Ruleset && Shortage(machine->Ruleset->OutputPooler) > machine->PileCount();
    consider(*machine, MachineGoal{nullptr, machine},
             awaited                                   ? 1
             : machine->PileCount() < kProducerBacklog ? 3
                                                       : 5);
  }
  return SetTarget(out, bestWhat);
}

bool AutoPlayer::BuysCarried(const Tillwork::PickableSellerBase& seller) const {
  const Tillwork::InventoryManager* inventory = inventory_.Get();
  if (!inventory || !seller.Accepts(*inventory)) return false;
  if (seller._buys.empty()) return !inventory->IsInventoryEmpty();
  return std::any_of(seller._buys.begin(), seller._buys.end(),
                     [this](Tillwork::Pools::PickablePoolerSO* kind) { return Carries(kind); });
}

bool AutoPlayer::DockBuys(const Tillwork::Pools::PickablePoolerSO* kind) const {
  const Tillwork::InventoryManager* inventory = inventory_.Get();
  if (!kind || !inventory) return false;
  for (const Tillwork::PickableSellerBase* seller : sellers_)
    if (Live(seller) && seller->Accepts(*inventory) &&
        (seller->_buys.empty() ||
         std::find(seller->_buys.begin(), seller->_buys.end(), kind) != seller->_buys.end()))
      return true;
  return false;
}

bool AutoPlayer::TryDock(Goal& out) {
  const Tillwork::InventoryManager* inventory = inventory_.Get();
  if (!inventory || inventory->IsInventoryEmpty() || sellers_.empty()) return false;
  const engine::Vec3 at = PlayerPosition();
  Tillwork::PickableSellerBase* best = nullptr;
  float bestDistance = 0.f;
  for (Tillwork::PickableSellerBase* seller : sellers_) {
    if (!Live(seller) || OnCooldown(seller) || !BuysCarried(*seller)) continue;
    // Whatever it would buy that a shelf or a machine takes now goes there first.
    const bool placed = std::any_of(seller->_buys.begin(), seller->_buys.end(),
                                    [this](Tillwork::Pools::PickablePoolerSO* kind) {
                                      return Carries(kind) && HasPlace(kind, true);
                                    });
    if (placed) continue;
    const float d = FlatDistance(at, seller->GetTransform().Position());
    if (!best || d < bestDistance) {
      best = seller;
      bestDistance = d;
    }
  }
  return best && SetTarget(out, DockGoal{best});
}

bool AutoPlayer::TryTrash(Goal& out) {
  Tillwork::InventoryManager* inventory = inventory_.Get();
  if (!inventory || inventory->IsInventoryEmpty() || bins_.empty()) return false;
  bool carried = false;
  bool homeless = false;  // some of it has no station at all
  for (Tillwork::Pools::PickablePoolerSO* kind : kinds_) {
    if (!Carries(kind)) continue;
    if (HasPlace(kind, true)) return false;  // it goes there first
    carried = true;
    homeless = homeless || !HasPlace(kind, false);
  }
  if (!carried) return false;
  if (!homeless) {
    // Everything carried has a station that is full for now: it is kept, unless the full pile
    // keeps the player from items that could be placed.
    const Tillwork::InventoryVisible& pile = inventory->_inventoryVisible;
    if (pile.pickableIndex < pile._rowColumnHeight.GetCapacity()) return false;
    bool blocked = false;
    for (PickableTreeSpawner* tree : trees_)
      blocked = blocked || (Live(tree) && tree->PileCount() > 0 && HasPlace(tree->GetPool(), true));
    for (Tillwork::PickableSourceCollector* s : sources_) {
      Tillwork::PickableCollectorBase* station = StationOf(*s);
      blocked =
          blocked || (Live(s) && station && station->PileCount() > 0 &&
                      !CarriesMoney(station->GetPool()) && HasPlace(station->GetPool(), true));
    }
    if (!blocked) return false;
  }
  const engine::Vec3 at = PlayerPosition();
  TrashCollector* best = nullptr;
  float bestDistance = 0.f;
  for (TrashCollector* bin : bins_) {
    if (!Live(bin) || OnCooldown(bin)) continue;
    const bool takes =
        std::any_of(bin->allPickablesInTheScene.begin(), bin->allPickablesInTheScene.end(),
                    [this](Tillwork::Pools::PickablePoolerSO* kind) { return Carries(kind); });
    const float d = FlatDistance(at, bin->GetTransform().Position());
    if (takes && (!best || d < bestDistance)) {
      best = bin;
      bestDistance = d;
    }
  }
  return best && SetTarget(out, TrashGoal{best});
}

bool AutoPlayer::TrySource(Goal& out, bool ripeOnly) {
  Tillwork::InventoryManager* inventory = inventory_.Get();
  if (!inventory) return false;
  const engine::Vec3 at = PlayerPosition();
  const engine::Component* best = nullptr;
  SourceSpot bestSpot;
  int bestPile = -1;
  float bestDistance = 0.f;
  float bestTimer = -1.f;
  int bestNeed = -1;
  auto consider = [&](const engine::Component& c, const SourceSpot& spot,
                      Tillwork::PickableCollectorBase& station, float timer) {
    Tillwork::Pools::PickablePoolerSO* kind = station.GetPool();
    if (!kind || CarriesMoney(kind) || !inventory->_inventoryVisible.CanTakePickable(kind)) return;
    const int pile = station.PileCount();
    if (ripeOnly && pile == 0) return;
    const float d = FlatDistance(at, c.GetTransform().Position());
    // What customers wait for comes first.
    const int need = Need(kind);
    // Ripe: the neediest, the biggest pile, then the nearest. Waiting: the one that ripens first,
    // then the nearest.
    const bool better =
        !best ||
        (ripeOnly ? need > bestNeed || (need == bestNeed &&
                                        (pile > bestPile || (pile == bestPile && d < bestDistance)))
                  : (timer > bestTimer + 1e-4f ||
                     (std::fabs(timer - bestTimer) <= 1e-4f && d < bestDistance)));
    if (!better) return;
    best = &c;
    bestSpot = spot;
    bestNeed = need;
    bestPile = pile;
    bestDistance = d;
    bestTimer = timer;
  };
  for (PickableTreeSpawner* tree : trees_)
    if (Live(tree) && !OnCooldown(tree))
      consider(*tree, SourceSpot{tree, nullptr}, *tree, tree->_currentTimer);
  for (Tillwork::PickableSourceCollector* s : sources_)
    // Products are fetched only when they have somewhere to go: a station with room, or the dock
    // once their pile is full and holds up the machine.
    if (Tillwork::PickableCollectorBase* station = StationOf(*s);
        Live(s) && station && !OnCooldown(s) &&
        (HasPlace(station->GetPool(), true) ||
         (DockBuys(station->GetPool()) &&
          station->PileCount() >= station->RowColumnHeight.GetCapacity())))
      consider(*s, SourceSpot{nullptr, s}, *station, 0.f);
  if (!best) return false;
  return ripeOnly ? SetTarget(out, SourceGoal{bestSpot}) : SetTarget(out, WaitGoal{bestSpot});
}

bool AutoPlayer::Done(const Goal& goal) const {
  if (!Live(goal.target.Get()) || !goal.volume.Get()) return true;
  return std::visit([this](const auto& g) { return g.Done(*this); }, goal.what);
}

void AutoPlayer::Abandon() {
  if (engine::Component* target = goal_.target.Get())
    cooldowns_.push_back(
        {engine::Ref<engine::Component>(target), world_.GetTime().time + kCooldownSeconds});
  goal_.End();
  Release();
}

AutoPlayer::Intent AutoPlayer::CurrentIntent() const {
  const std::string_view name = std::visit([](const auto& g) { return g.kName; }, goal_.what);
  return {name, goal_.Active() ? goal_.target.Get() : nullptr};
}

// ---------------------------------------------------------------------------------------------
// The side corridor

bool AutoPlayer::TryCorridor(Goal& out) {
  if (world_.GetTime().time < nextCorridor_) return false;
  auto* entrance = world_.FindObjectOfType<Tillwork::LevelGeneration::LevelGenerationTrigger>();
  if (!Live(entrance) || OnCooldown(entrance)) return false;
  return SetTarget(out, CorridorGoal{entrance});
}

const engine::Object* AutoPlayer::ShownEndPanel() {
  // Level panels come with the scenes that hold them: looked up again when those change. The
  // first whose object is active is the one a lookup of active objects finds.
  if (ScenesChanged()) {
    thread_local std::vector<LevelPanel*> found;
    found.clear();
    world_.FindObjectsOfType<LevelPanel>(found, true);
    levelPanels_.assign(found.begin(), found.end());
  }
  const LevelPanel* panel = nullptr;
  for (const engine::Ref<LevelPanel>& ref : levelPanels_)
    if (const LevelPanel* p = ref.Get(); p && p->GetObject().ActiveInHierarchy()) {
      panel = p;
      break;
    }
  if (!panel) return nullptr;
  for (const engine::Object* end : {panel->winPanel.Get(), panel->losePanel.Get()})
    if (end && end->ActiveInHierarchy()) return end;
  return nullptr;
}

void AutoPlayer::PressEndPanel(const engine::Object& end) {
  Release();
  engine::Button* button = end.GetComponentInChildren<engine::Button>();
  auto* rect = button ? button->GetObject().GetComponent<engine::UIRect>() : nullptr;
  if (!rect || buttonDown_ || end.GetTransform().LocalScale().x < 0.99f)
    return;  // still growing in
  buttonAt_ = rect->ScreenRect().Center();
  if (engine::Canvas::ButtonAt(world_, buttonAt_) != button) return;
  input_->Push(engine::PointerEvent::Kind::Down, buttonAt_);
  buttonDown_ = true;
}

bool AutoPlayer::CorridorStands(const Tillwork::LevelGeneration::LevelGenerator& corridor) {
  // The stage is over (a hazard was hit): the lose panel comes in a moment.
  const GameManager* game = GameManager::Instance(world_);
  if (game && game->IsStageCompleted()) {
    corridorTarget_ = PlayerPosition();  // stands still
    return true;
  }
  const engine::Vec3 at = PlayerPosition();
  // The nearest gem ahead, else the end portal.
  engine::Vec3 target{0.f};
  bool found = false;
  {
    Scan(kGems);
    for (const Gem* gem : gems_) {
      const engine::Vec3 p = gem->GetTransform().Position();
      if (p.z < at.z - 0.3f || std::abs(p.x - at.x) > 8.f) continue;
      if (!found || p.z < target.z) target = p;
      found = true;
    }
  }
  if (!found) {
    const engine::Object* end = corridor._endPortal.Get();
    if (!end) return false;
    target = end->GetTransform().Position();
  }
  corridorTarget_ = target;
  return true;
}

void AutoPlayer::WalkCorridor() {
  const GameManager* game = GameManager::Instance(world_);
  if (game && game->IsStageCompleted()) {
    Release();
    return;
  }
  const engine::Vec3 at = PlayerPosition();
  const engine::Vec3 target = corridorTarget_;
  // Round the first hazard on the way: sideways to its nearer free side first.
  engine::Vec2 direction{target.x - at.x, target.z - at.z};
  {
    Scan(kHazards);
    float nearest = 1e9f;
    for (const CorridorHazard* hazard : hazards_) {
      const engine::Collider* volume = TriggerOf(hazard->GetObject());
      if (!volume) continue;
      engine::Vec2 lo, hi;
      Shrunk(volume->WorldBounds(), -kHazardClearance, lo, hi);
      if (!SegmentCrosses(at, target, lo, hi) || lo.y - at.z > nearest) continue;
      nearest = lo.y - at.z;
      const float left = lo.x - 0.1f, right = hi.x + 0.1f;
      const float side = std::abs(target.x - left) < std::abs(target.x - right) ? left : right;
      direction = {side - at.x, 0.15f};
    }
  }
  const float length = std::sqrt(direction.x * direction.x + direction.y * direction.y);
  if (length < 1e-3f) {
    Release();
    return;
  }
  Press(direction / length, 1.f);
}

// ---------------------------------------------------------------------------------------------
// Walking

bool AutoPlayer::Inside(const Goal& goal) const {
  const engine::Collider* volume = goal.volume.Get();
  if (!volume) return false;
  const engine::Vec3 at = PlayerPosition();
  return InsideFlat(volume->WorldBounds(), at, goal.margin) ||
         FlatDistance(at, goal.standPoint) < 0.15f;
}

bool AutoPlayer::Plan() {
  const engine::Vec3 from = PlayerPosition();
  engine::NavigationSystem* nav = world_.GetSystem<engine::NavigationSystem>();
  path_.Clear();
  corner_ = 1;
  detouring_ = false;
  checkAt_ = from;
  checkTime_ = world_.GetTime().time;
  deadline_ = checkTime_ + kTravelSlack;
  const engine::Collider* volume = goal_.volume.Get();
  bool meshAnswered = false;  // some path exists, though maybe not into the volume
  if (nav && volume) {
    bakeSeen_ = nav->BakeCount();
    // The nearest point first, then the volume's centre: the first path that ends inside wins;
    // where none does (a bin's body fills its volume), one that ends touching it.
    const engine::Bounds b = volume->WorldBounds();
    const engine::Vec3 candidates[2] = {goal_.standPoint, {b.center.x, from.y, b.center.z}};
    for (const float margin : {kInsideMargin, kTouchMargin})
      for (const engine::Vec3& to : candidates) {
        const engine::NavMeshPathStatus status = nav->CalculatePath(from, to, scratch_);
        if (status == engine::NavMeshPathStatus::Invalid || scratch_.corners.empty()) continue;
        meshAnswered = true;
        if (!InsideFlat(b, scratch_.corners.back(), margin * 0.5f)) continue;
        path_.corners.assign(scratch_.corners.begin(), scratch_.corners.end());
        path_.status = status;
        goal_.standPoint = path_.corners.back();
        goal_.margin = margin;
        AvoidIntakes(*nav);
        deadline_ += 2.0 * static_cast<double>(path_.Length() / kWalkSpeed);
        return true;
      }
  }
  // Walled off from where the player stands: not reachable now.
  if (meshAnswered) return false;
  // No mesh to ask (a level without walkable floor): straight at it; the headway check catches a
  // wall.
  path_.corners.push_back(from);
  path_.corners.push_back(goal_.standPoint);
  path_.status = engine::NavMeshPathStatus::Partial;
  deadline_ += 2.0 * static_cast<double>(path_.Length() / kWalkSpeed);
  return true;
}

void AutoPlayer::AvoidIntakes(engine::NavigationSystem& nav) {
  if (path_.corners.size() < 2) return;
  // Fresh lists: a plan may come frames after the last look.
  Scan(kStockpilers | kProducers);
  const engine::Vec3 from = path_.corners.front();
  const engine::Vec3 to = path_.corners.back();
  const auto avoid = [&](engine::Component& machine, bool takes) {
    if (!Live(&machine) || &machine == goal_.target.Get() || !takes) return false;
    const engine::Collider* intake = TriggerOf(machine.GetObject());
    if (!intake) return false;
    const engine::Bounds b = intake->WorldBounds();
    const engine::Vec2 lo{b.center.x - b.extents.x - kAvoidMargin,
                          b.center.z - b.extents.z - kAvoidMargin};
    const engine::Vec2 hi{b.center.x + b.extents.x + kAvoidMargin,
                          b.center.z + b.extents.z + kAvoidMargin};
    const auto inside = [&](const engine::Vec3& p) {
      return p.x > lo.x && p.x < hi.x && p.z > lo.y && p.z < hi.y;
    };
    if (inside(from) || inside(to) || !PathCrosses(path_.corners, lo, hi)) return false;
    // Round it by one of its corners, a little further out: the shortest way that stays clear.
    const float out = kAvoidMargin;
    const engine::Vec3 waypoints[4] = {{lo.x - out, from.y, lo.y - out},
                                       {hi.x + out, from.y, lo.y - out},
                                       {lo.x - out, from.y, hi.y + out},
                                       {hi.x + out, from.y, hi.y + out}};
    float bestLength = 0.f;
    bool found = false;
    for (const engine::Vec3& w : waypoints) {
      if (nav.CalculatePath(from, w, scratch_) != engine::NavMeshPathStatus::Complete ||
          PathCrosses(scratch_.corners, lo, hi))
        continue;
      const engine::Vec3 via = scratch_.corners.back();
      if (nav.CalculatePath(via, to, detour_) != engine::NavMeshPathStatus::Complete ||
          PathCrosses(detour_.corners, lo, hi) || FlatDistance(detour_.corners.back(), to) > 0.1f)
        continue;
      const float length = scratch_.Length() + detour_.Length();
      if (found && length >= bestLength) continue;
      found = true;
      bestLength = length;
      best_.corners.assign(scratch_.corners.begin(), scratch_.corners.end());
      best_.corners.insert(best_.corners.end(), detour_.corners.begin() + 1, detour_.corners.end());
    }
    if (!found) return false;
    path_.corners.assign(best_.corners.begin(), best_.corners.end());
    return true;
  };
  // One detour: round the first intake in the way (a dock counter buying what is carried for a
  // shelf is one too).
  for (auto* m : stockpilers_)
    if (avoid(*m, TakesCarried(*m))) return;
  for (auto* m : producers_)
    if (avoid(*m, TakesCarried(*m))) return;
  Scan(kSellers);
  for (auto* s : sellers_)
    if (avoid(*s, BuysCarried(*s))) return;
}

void AutoPlayer::Walk() {
  const double now = world_.GetTime().time;
  engine::NavigationSystem* nav = world_.GetSystem<engine::NavigationSystem>();
  if (nav && nav->BakeCount() != bakeSeen_ && !Plan()) {  // an unlock changed the floor
    Abandon();
    return;
  }
  if (now - checkTime_ >= kStuckCheckSeconds) {
    const engine::Vec3 at = PlayerPosition();
    const bool stuck = pressed_ && FlatDistance(at, checkAt_) < kMinHeadway;
    checkAt_ = at;
    checkTime_ = now;
    if (stuck) {
      if (++replans_ > kMaxReplans) {
        Abandon();
        return;
      }
      // Something the mesh does not know (a tree's trunk) is in the way: step aside, right
      // first, then left, and plan again from there.
      const engine::Vec3 to = path_.corners[std::min(corner_, path_.corners.size() - 1)];
      engine::Vec2 d{to.x - at.x, to.z - at.z};
      d = glm::length(d) > 1e-4f ? d / glm::length(d) : engine::Vec2(0.f, 1.f);
      detourDir_ = replans_ % 2 == 1 ? engine::Vec2(d.y, -d.x) : engine::Vec2(-d.y, d.x);
      detourUntil_ = now + kDetourSeconds;
      detouring_ = true;
      Release();  // and press afresh: also frees a joystick that missed the press
    }
  }
  if (detouring_) {
    if (now < detourUntil_) {
      Press(detourDir_, 1.f);
      return;
    }
    detouring_ = false;
    if (!Plan()) {
      Abandon();
      return;
    }
  }
  const engine::Vec3 at = PlayerPosition();
  while (corner_ + 1 < path_.corners.size() &&
         FlatDistance(at, path_.corners[corner_]) < kCornerReach)
    ++corner_;
  if (corner_ >= path_.corners.size()) return;
  const engine::Vec3 to = path_.corners[corner_];
  engine::Vec2 d{to.x - at.x, to.z - at.z};
  const float length = glm::length(d);
  if (length < 1e-4f) return;
  const bool last = corner_ + 1 == path_.corners.size();
  const float strength = last ? std::clamp(length / kSlowDown, kMinStrength, 1.f) : 1.f;
  Press(d / length, strength);
}

void AutoPlayer::Press(engine::Vec2 direction, float strength) {
  if (!pressed_) {
    // The joystick sits where the finger goes down; the drag starts next frame.
    pressAt_ = PressPoint();
    input_->Push(engine::PointerEvent::Kind::Down, pressAt_);
    pressed_ = true;
    return;
  }
  const Tillwork::UIJoystick* joystick = joystick_.Get();
  const float range = joystick ? joystick->_maxRange : 50.f;
  input_->Push(engine::PointerEvent::Kind::Move, pressAt_ + direction * (range * strength));
}

engine::Vec2 AutoPlayer::PressPoint() const {
  const engine::Vec2 screen = engine::Screen::Get(world_).Size();
  for (const engine::Vec2& at : kPressPoints)
    if (!engine::Canvas::ButtonAt(world_, screen * at)) return screen * at;
  return screen * kPressPoint;
}

void AutoPlayer::PressButton(const UpgradeGoal& goal) {
  const UpgradeBase* station = goal.station.Get();
  engine::Button* button = station ? station->ButtonOf(goal.upgrade).Get() : nullptr;
  if (!button || buttonDown_ || !button->GetObject().ActiveInHierarchy())
    return;  // the panel opens on entry
  auto* rect = button->GetObject().GetComponent<engine::UIRect>();
  if (!rect) return;
  buttonAt_ = rect->ScreenRect().Center();
  // Only where that button is what a finger would land on (laid out, nothing drawn over it).
  if (engine::Canvas::ButtonAt(world_, buttonAt_) != button) return;
  input_->Push(engine::PointerEvent::Kind::Down, buttonAt_);
  buttonDown_ = true;
}

void AutoPlayer::Release() {
  if (!pressed_ || !input_) return;
  input_->Push(engine::PointerEvent::Kind::Up, pressAt_);
  pressed_ = false;
}

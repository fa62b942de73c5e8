// The autoplay player's visits to the shop: through the panel's own buttons, as a finger would,
// so that a purchase goes the way a player's does (coins checked and spent by the shop, the
// outfit worn, the database saved).
#include <climits>
#include <vector>

#include <engine/Object.h>
#include <engine/Prefs.h>
#include <engine/World.h>
#include <engine/input/Input.h>
#include <engine/ui/Button.h>
#include <engine/ui/Canvas.h>
#include <engine/ui/CanvasGroup.h>
#include <engine/ui/UIRect.h>

#include "AutoPlayer.h"
#include "game/base/PlayerPrefKeys.h"
#include "game/base/panels/ShopPanel.h"
#include "game/base/shop/ShopItem.h"
#include "game/base/shop/ShopManager.h"

namespace {

constexpr int kPressesPerStep = 4;

ShopPanel* LiveShop(engine::World& world) {
  thread_local std::vector<ShopPanel*> found;
  found.clear();
  world.FindObjectsOfType<ShopPanel>(found, false);
  return found.empty() ? nullptr : found.front();
}

bool Shown(const ShopPanel& panel) {
  const auto* group = panel.GetObject().GetComponent<engine::CanvasGroup>();
  return group && group->interactable;
}

// The first entry of the item's name, or nullptr (the shop answers for the first of a name).
const ItemEntry* EntryOf(const ShopManager& shop, const ShopItem& item) {
  if (!shop.itemDB) return nullptr;
  for (const ItemEntry& e : shop.itemDB->list)
    if (e.itemName == item.itemName) return &e;
  return nullptr;
}

// A button of the panel's branch named `name`, or among every button of the world when `panel`
// is null.
engine::Button* ButtonNamed(engine::World& world, const ShopPanel* panel, std::string_view name) {
  thread_local std::vector<engine::Button*> buttons;
  buttons.clear();
  if (panel)
    panel->GetObject().GetComponentsInChildren<engine::Button>(buttons);
  else
    world.FindObjectsOfType<engine::Button>(buttons, false);
  for (engine::Button* b : buttons)
    if (b->GetObject().Name() == name && b->IsInteractable() &&
        b->GetObject().ActiveInHierarchy()) {
      auto* rect = b->GetObject().GetComponent<engine::UIRect>();
      if (rect && engine::Canvas::ButtonAt(world, rect->ScreenRect().Center()) == b) return b;
    }
  return nullptr;
}

}  // namespace

bool AutoPlayer::PressUiButton(engine::Button* button) {
  if (!button || buttonDown_) return false;
  auto* rect = button->GetObject().GetComponent<engine::UIRect>();
  if (!rect) return false;
  buttonAt_ = rect->ScreenRect().Center();
  if (engine::Canvas::ButtonAt(world_, buttonAt_) != button) return false;
  input_->Push(engine::PointerEvent::Kind::Down, buttonAt_);
  buttonDown_ = true;
  return true;
}

bool AutoPlayer::ShopErrandRuns(double now) {
  if (shopStep_ == ShopStep::Idle && now < nextShopLook_) return false;
  ShopPanel* panel = LiveShop(world_);
  if (shopStep_ == ShopStep::Idle) {
    if (!panel) return false;
    nextShopLook_ = now + kShopLookSeconds;
    ShopManager* shop = ShopManager::Instance(world_);
    const int coins = world_.GetPrefs().GetInt(PlayerPrefKeys::Coin, 0);
    ShopItem* cheapest = nullptr;
    int cheapestPrice = INT_MAX;
    for (const engine::Ref<ShopItem>& ref : panel->_items) {
      ShopItem* item = ref.Get();
      const ItemEntry* entry = item && shop ? EntryOf(*shop, *item) : nullptr;
      if (!entry || entry->hasBought || entry->price < 0 || entry->price > coins) continue;
      if (entry->price < cheapestPrice) {
        cheapest = item;
        cheapestPrice = entry->price;
      }
    }
    if (!cheapest) return false;
    shopItem_ = cheapest;
    shopStep_ = ShopStep::Begin;
    shopPresses_ = 0;
    return true;
  }
  if (buttonDown_) return true;  // the press lands next frame
  if (!panel) {
    shopStep_ = ShopStep::Idle;
    return false;
  }
  return true;
}

void AutoPlayer::StepShop(double now) {
  if (buttonDown_) return;  // the press lands next frame
  ShopPanel* panel = LiveShop(world_);
  if (!panel) return;
  auto next = [this](ShopStep step) {
    shopStep_ = step;
    shopPresses_ = 0;
  };
  switch (shopStep_) {
    case ShopStep::Begin:
      Release();  // the finger off the joystick first
      next(ShopStep::Open);
      return;
    case ShopStep::Open:
      if (Shown(*panel)) {
        next(ShopStep::Buy);
        return;
      }
      if (shopPresses_++ >= kPressesPerStep || !PressUiButton(ButtonNamed(world_, nullptr, "Shop")))
        next(ShopStep::Idle);
      return;
    case ShopStep::Buy: {
      ShopItem* item = shopItem_.Get();
      ShopManager* shop = ShopManager::Instance(world_);
      const ItemEntry* entry = item && shop ? EntryOf(*shop, *item) : nullptr;
      if (entry && entry->hasBought && shopPresses_ > 0) {
        LogPurchase(now, PurchaseKind::Shop, entry->itemName, entry->price);
        next(ShopStep::Close);
        return;
      }
      if (!entry || entry->hasBought || shopPresses_++ >= kPressesPerStep ||
          !PressUiButton(item->GetObject().GetComponent<engine::Button>()))
        next(ShopStep::Close);
      return;
    }
    case ShopStep::Close:
      if (!Shown(*panel) || shopPresses_++ >= kPressesPerStep ||
          !PressUiButton(ButtonNamed(world_, panel, "Close")))
        next(ShopStep::Idle);
      return;
    case ShopStep::Idle:
      return;
  }
}

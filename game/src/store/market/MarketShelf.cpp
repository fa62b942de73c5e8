#include "game/store/market/MarketShelf.h"

#include <array>
#include <charconv>
#include <string>
#include <string_view>

#include <engine/Object.h>
#include <engine/Ref.h>
#include <engine/Transform.h>
#include <engine/TweenManager.h>
#include <engine/World.h>

#include "game/kit/ArcadeIdleHelper.h"
#include "game/kit/pickables/Pickable.h"

bool MarketShelf::CanPlaceInMarket() const { return ReturnEmptySlot() != nullptr; }

bool MarketShelf::CheckForAI(Tillwork::Pools::PickablePoolerSO* pickablePoolerSo) const {
  return pickablePoolerSo == neededPickablePool && CanPlaceInMarket();
}

int32_t MarketShelf::CountOfAvailableShelf() const {
  int32_t n = 0;
  for (const auto& ref : ShelfSlots)
    if (const ShelfSlot* s = ref.Get(); s && s->isAvailable) ++n;
  return n;
}

ShelfSlot* MarketShelf::GiveCustomerItem() {
  for (const auto& ref : ShelfSlots) {
    ShelfSlot* s = ref.Get();
    if (!s || s->isAvailable || !s->Pickable.Get()) continue;
    // The slot is cleared by the customer that takes the item.
    --currentCapacityOfShelf;
    return s;
  }
  return nullptr;
}

void MarketShelf::OnJump(Tillwork::Pickables::Pickable& pickable) {
  ShelfSlot* slot = ReturnEmptySlot();
  if (!slot) return;  // the routine's capacity check keeps a slot free for every take
  // Occupied from the start of the flight: a customer may take an item still on its way.
  slot->isAvailable = false;
  slot->Pickable = &pickable;
  GetWorld()
      .Tweens()
      .Move(pickable.GetObject(), slot->GetTransform().Position(), kPlaceSeconds)
      .OnComplete([ref = engine::Ref<Tillwork::Pickables::Pickable>(&pickable)] {
        if (Tillwork::Pickables::Pickable* landed = ref.Get())
          Tillwork::ArcadeIdleHelper::SquashOnLanding(*landed);
      });
}

void MarketShelf::OnEnable() {
  // Customers come once a shelf is open; nothing happens before a customer manager installs it.
  if (StartCustomerTraffic) StartCustomerTraffic(GetWorld());
}

void MarketShelf::Start() { totalShelvesInMarket = static_cast<int32_t>(ShelfSlots.size()); }

void MarketShelf::LateUpdate() {
  engine::Label* label = shelfStockUI.Get();
  if (!label) return;
  // "used/total", formatted by hand: the text is rebuilt on every frame to learn whether it
  // changed.
  std::array<char, 24> text{};
  char* end =
      std::to_chars(text.data(), text.data() + 11, totalShelvesInMarket - CountOfAvailableShelf())
          .ptr;
  *end++ = '/';
  end = std::to_chars(end, end + 11, totalShelvesInMarket).ptr;
  const std::string_view shown(text.data(), static_cast<size_t>(end - text.data()));
  // Written only when it changes: a steady frame builds no string.
  if (label->Text() == shown) return;
  label->SetText(std::string(shown));
}

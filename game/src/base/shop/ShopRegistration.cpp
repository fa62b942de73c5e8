/*
 * Registers the shop's components, enum and struct with the type registry, giving names, docs and
 * member pointers. A Doc call describes whatever was named just before it: the type, a field or an
 * operation. The strings are separate from the C++ names, so renaming a member does not rename its
 * entry here.
 */
#include "game/base/shop/ShopRegistration.h"

#include <engine/TypeRegistry.h>

#include "game/base/panels/ShopPanel.h"
#include "game/base/shop/PlayerOutfit.h"
#include "game/base/shop/ShopItem.h"
#include "game/base/shop/ShopManager.h"

void RegisterShopTypes(engine::TypeRegistry& r) {
  // No fields or operations are exposed: the item list comes from the files LoadItems reads, not
  // from values set here.
  r.Component<ShopManager>("ShopManager")
      .Doc(
          "The shop's item database: the shipped items merged with the player's copy in the data "
          "folder, saved at quit and after each purchase.");
  // OnEnable writes over price, so a value set through this field lasts only when the item has no
  // database entry.
  r.Component<ShopItem>("ShopItem")
      .Doc("An item shown in a shop list: takes its price from the database when enabled.")
      .Field("itemName", &ShopItem::itemName)
      .Doc("The database entry's name (exact, case-sensitive).")
      .Field("price", &ShopItem::price)
      .Unit("coins")
      .Doc("Filled from the database when enabled.")
      .Field("itemUI", &ShopItem::itemUI)
      .Doc("The item's image; not used by the logic.")
      .Operation("OnItemBought", &ShopItem::OnItemBought)
      .Doc("Marks the item bought in the database.")
      .Operation("BuyOrWear", &ShopItem::BuyOrWear)
      .Doc(
          "Buys the item with coins and wears it; an item bought before is put on, or taken off "
          "when worn.");
  r.Component<ShopPanel>("ShopPanel")
      .Doc(
          "The shop: a row per item with its price or state, and the coin count; needs a "
          "CanvasGroup and a LayoutElement.")
      .Field("_coinText", &ShopPanel::_coinText)
      .Doc("Label that shows the \"Coin\" count.")
      .Field("_items", &ShopPanel::_items)
      .Doc("The rows' items, top to bottom.")
      .Field("_itemTexts", &ShopPanel::_itemTexts)
      .Doc("Each row's label, in the order of the items.")
      .Operation("ShowPanel", &ShopPanel::ShowPanel)
      .Doc("Shows the panel: opaque, takes touches, its buttons answer.")
      .Operation("HidePanel", &ShopPanel::HidePanel)
      .Doc("Hides the panel: transparent and click-through.")
      .Operation("Open", &ShopPanel::Open)
      .Doc("Shows the panel with the items' current state.")
      .Operation("Close", &ShopPanel::Close)
      .Doc("Hides the panel.");
  // PlayerOutfit::Wear tests only for Hat and treats other values as the apron, so a new part
  // needs a branch there too.
  r.Enum<OutfitPart>("OutfitPart", {{"Hat", OutfitPart::Hat}, {"Apron", OutfitPart::Apron}},
                     "The part of the figure an outfit recolours.");
  // Wear stops at the first look with the item's name, so one item recolours one part.
  r.Struct<OutfitLook>("OutfitLook")
      .Doc("How one shop item looks when worn.")
      .Field("itemName", &OutfitLook::itemName)
      .Doc("The shop item's name.")
      .Field("part", &OutfitLook::part)
      .Doc("The part it recolours.")
      .Field("color", &OutfitLook::color)
      .Doc("The part's colour when worn (red, green, blue, alpha).");
  // Indices count from 0 in the order GetComponents returns the renderers, so adding or removing
  // one can shift them.
  r.Component<PlayerOutfit>("PlayerOutfit")
      .Doc(
          "On the player's figure: wears the outfit the \"WornItem\" preference names by "
          "recolouring the hat or the apron.")
      .Field("looks", &PlayerOutfit::looks)
      .Doc("The outfits, by shop item.")
      .Field("hatMeshes", &PlayerOutfit::hatMeshes)
      .Doc("Indices of the hat's MeshRenderers among those on this object.")
      .Field("apronMeshes", &PlayerOutfit::apronMeshes)
      .Doc("Indices of the apron's MeshRenderers among those on this object.");
}

/*
 * Turns shop item lists into XML and back, and merges a player's saved copy with the items now
 * shipped. A saved copy can carry two lists: the player's entries and the shipped entries they
 * were last merged with. Comparing the two lets the merge tell a price the player changed from a
 * price the shipped list changed. Entries are paired by name and by position among entries of the
 * same name, so duplicate names are kept apart.
 */
#include "game/base/shop/ItemDatabase.h"

#include <charconv>
#include <map>

#include <engine/xml/XmlDocument.h>

namespace {

constexpr const char* kRoot = "ItemDatabase";
constexpr const char* kItems = "ShopItems";
constexpr const char* kShipped = "ShippedItems";
constexpr const char* kEntry = "ItemEntry";

void WriteList(engine::XmlElement& parent, const char* name, const std::vector<ItemEntry>& list) {
  engine::XmlElement& items = parent.AddChild(name);
  for (const ItemEntry& e : list) {
    engine::XmlElement& entry = items.AddChild(kEntry);
    entry.AddChild("itemName", e.itemName);
    entry.AddChild("price", std::to_string(e.price));
    entry.AddChild("hasBought", e.hasBought ? "true" : "false");
  }
}

// Appends to out as it goes, so a failure leaves the entries before the bad one there;
// ItemDatabaseFromXml then returns just the error. A child that is absent keeps the default of
// ItemEntry.
engine::Status ReadList(const engine::XmlElement& items, const std::string& fileName,
                        std::vector<ItemEntry>& out) {
  int index = 0;
  for (const engine::XmlElement& entry : items.children) {
    // Other elements are skipped before index moves, so error messages count ItemEntry elements
    // only, from 0.
    if (entry.name != kEntry) continue;
    const std::string where = fileName + ": " + items.name + " entry " + std::to_string(index++);
    auto fail = [&](const std::string& field, const std::string& message) -> engine::Status {
      return engine::Fail(where + ", field " + field + ": " + message);
    };
    ItemEntry e;
    if (const engine::XmlElement* n = entry.Child("itemName")) e.itemName = n->text;
    if (const engine::XmlElement* p = entry.Child("price")) {
      const std::string& t = p->text;
      const char* end = t.data() + t.size();
      // from_chars takes no leading space or plus sign and stops at the first character that is
      // not part of the number: "12a" leaves ptr at the a, not at end, and 2147483648 sets ec.
      auto [ptr, ec] = std::from_chars(t.data(), end, e.price);
      if (t.empty() || ec != std::errc() || ptr != end)
        return fail("price", "\"" + t + "\" is not a whole number in the range of 32 bits");
    }
    if (const engine::XmlElement* b = entry.Child("hasBought")) {
      if (b->text == "true" || b->text == "1")
        e.hasBought = true;
      else if (b->text == "false" || b->text == "0")
        e.hasBought = false;
      else
        return fail("hasBought", "\"" + b->text + "\" is neither true nor false");
    }
    out.push_back(std::move(e));
  }
  return engine::Ok();
}

}  // namespace

std::string ItemDatabaseToXml(const ItemDatabaseFile& file) {
  engine::XmlElement root;
  root.name = kRoot;
  root.attributes = {{"xmlns:xsi", "http://www.w3.org/2001/XMLSchema-instance"},
                     {"xmlns:xsd", "http://www.w3.org/2001/XMLSchema"}};
  WriteList(root, kItems, file.items.list);
  if (file.shipped) WriteList(root, kShipped, *file.shipped);
  return engine::WriteXml(root);
}

engine::Result<ItemDatabaseFile> ItemDatabaseFromXml(std::string_view text,
                                                     const std::string& fileName) {
  engine::Result<engine::XmlElement> root = engine::ParseXml(text, fileName);
  if (!root) return engine::Fail(std::move(root).error());
  if (root->name != kRoot)
    return engine::Fail(fileName + ": the root element is \"" + root->name + "\", not \"" + kRoot +
                        "\"");
  const engine::XmlElement* items = root->Child(kItems);
  if (!items) return engine::Fail(fileName + ": no \"" + std::string(kItems) + "\" element");
  ItemDatabaseFile out;
  if (engine::Status read = ReadList(*items, fileName, out.items.list); !read)
    return engine::Fail(read.error());
  if (const engine::XmlElement* shipped = root->Child(kShipped)) {
    out.shipped.emplace();
    if (engine::Status read = ReadList(*shipped, fileName, *out.shipped); !read)
      return engine::Fail(read.error());
  }
  return out;
}

ItemDatabase MergeItemDatabases(const ItemDatabase& shipped, const ItemDatabaseFile& player) {
  // The player's entries and the shipped entries it saw, per name, in order.
  std::map<std::string, std::vector<const ItemEntry*>> own;
  for (const ItemEntry& e : player.items.list) own[e.itemName].push_back(&e);
  std::map<std::string, std::vector<ItemEntry>> seen;
  if (player.shipped) {
    for (const ItemEntry& e : *player.shipped) seen[e.itemName].push_back(e);
  } else {
    // With no record of what the copy saw, as many shipped entries of a name count as seen as the
    // player has. With two shipped Hats and one owned, the first pairs and the second is taken as
    // new, not as removed.
    for (const ItemEntry& e : shipped.list) {
      std::vector<ItemEntry>& s = seen[e.itemName];
      if (s.size() < own[e.itemName].size()) s.push_back(e);
    }
  }

  ItemDatabase out;
  std::map<std::string, size_t> nth;  // how many shipped entries of each name came before
  for (const ItemEntry& s : shipped.list) {
    const size_t j = nth[s.itemName]++;
    const std::vector<ItemEntry>& seenOfName = seen[s.itemName];
    const std::vector<const ItemEntry*>& ownOfName = own[s.itemName];
    if (j >= seenOfName.size()) {
      out.list.push_back(s);  // shipped since the copy's last merge
      continue;
    }
    if (j >= ownOfName.size()) continue;  // the player removed it
    ItemEntry e = s;
    e.hasBought = ownOfName[j]->hasBought;
    // The player's price wins only if it differs from the one it saw. Seen 40, own 40, shipped now
    // 50 gives 50; own 45 gives 45.
    if (ownOfName[j]->price != seenOfName[j].price) e.price = ownOfName[j]->price;
    out.list.push_back(std::move(e));
  }
  // The player's entries beyond those that paired with a seen shipped entry are its own.
  std::map<std::string, size_t> ownNth;
  for (const ItemEntry& e : player.items.list) {
    const size_t j = ownNth[e.itemName]++;
    // With one Hat seen and two owned, only the second is added here; the first was settled in the
    // loop above, or is gone if the shipped list no longer has it.
    if (j >= seen[e.itemName].size()) out.list.push_back(e);
  }
  return out;
}

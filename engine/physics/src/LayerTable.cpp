/*
 * Names the collision layers and records which pairs of them meet, as one row of bits per layer.
 * Parse fills both from JSON settings, resolving each ignored pair through IndexOf and clearing it
 * with SetCollide. The Mask functions turn names into a set of bits, bit i standing for layer i.
 */
#include "engine/physics/LayerTable.h"

#include "engine/DataContext.h"
#include "engine/DataError.h"
#include "engine/FileIO.h"
#include "engine/TypeRegistry.h"

namespace engine {

namespace {
// NameOf returns a reference, so its empty answer needs an object that outlives the call.
const std::string kNoName;
}

LayerTable::LayerTable() { meets_.fill(kAll); }

int LayerTable::IndexOf(std::string_view name) const {
  // Unnamed slots hold empty strings; without this test an empty name would find the first of
  // them.
  if (name.empty()) return -1;
  for (int i = 0; i < kMaxLayers; ++i)
    if (names_[static_cast<size_t>(i)] == name) return i;
  return -1;
}

const std::string& LayerTable::NameOf(int layer) const {
  if (layer < 0 || layer >= kMaxLayers) return kNoName;
  return names_[static_cast<size_t>(layer)];
}

// Unknown names add no bit and raise no error: names at indices 1 and 3 plus an unknown one give 2
// + 8 = 10.
uint32_t LayerTable::Mask(std::initializer_list<std::string_view> names) const {
  uint32_t m = 0;
  for (std::string_view n : names)
    if (const int i = IndexOf(n); i >= 0) m |= 1u << i;
  return m;
}

uint32_t LayerTable::Mask(const std::vector<std::string>& names) const {
  uint32_t m = 0;
  for (const std::string& n : names)
    if (const int i = IndexOf(n); i >= 0) m |= 1u << i;
  return m;
}

void LayerTable::SetCollide(int a, int b, bool collide) {
  if (a < 0 || a >= kMaxLayers || b < 0 || b >= kMaxLayers) return;
  // Both rows change so that the answer is the same whichever layer is asked first; with a == b
  // the one row is just written twice.
  auto& ma = meets_[static_cast<size_t>(a)];
  auto& mb = meets_[static_cast<size_t>(b)];
  if (collide) {
    ma |= 1u << b;
    mb |= 1u << a;
  } else {
    ma &= ~(1u << b);
    mb &= ~(1u << a);
  }
}

// The whole file is checked into a fresh table, which replaces this one only when it is sound.
Status LayerTable::Parse(std::string_view text, const std::string& fileName) {
  const Result<Json> json = ParseJson(text, fileName);
  if (!json) return Fail(json.error());
  TypeRegistry noTypes;
  ReadContext ctx{noTypes, nullptr, fileName, {}, {}};
  LayerTable table;
  try {
    if (!json->is_object())
      ctx.Fail("the physics settings are {\"layers\": [...], \"ignore\": [[A, B], ...]}, got " +
               JsonTypeName(*json));
    // A misspelt member is an error, so "ignored" cannot quietly leave its pairs colliding.
    for (auto it = json->begin(); it != json->end(); ++it)
      if (it.key() != "layers" && it.key() != "ignore") {
        ReadContext::At at(ctx, it.key());
        ctx.Fail("unknown member (layers, ignore)");
      }
    if (!json->contains("layers")) ctx.Fail("the settings need a \"layers\" list");
    {
      ReadContext::At at(ctx, "layers");
      const Json& layers = (*json)["layers"];
      if (!layers.is_array())
        ctx.Fail("expected an array of layer names, got " + JsonTypeName(layers));
      // Checked before the loop, which writes names_[i] without a bounds test of its own.
      if (layers.size() > static_cast<size_t>(kMaxLayers))
        ctx.Fail("at most " + std::to_string(kMaxLayers) + " layers, got " +
                 std::to_string(layers.size()));
      for (size_t i = 0; i < layers.size(); ++i) {
        ReadContext::At ai(ctx, i);
        const Json& n = layers[i];
        if (!n.is_string()) ctx.Fail("expected a layer name, got " + JsonTypeName(n));
        const std::string name = n.get<std::string>();
        // An empty name leaves the slot unnamed, so indices can skip unused layers.
        if (!name.empty() && table.IndexOf(name) >= 0)
          ctx.Fail("a second layer named \"" + name + "\"");
        table.names_[i] = name;
      }
    }
    // Read after the layers wherever it stands in the file, since the pairs are looked up in the
    // new table. With layers "A", "", "B", the pair ["A", "B"] clears bit 2 of row 0 and bit 0 of
    // row 2.
    if (json->contains("ignore")) {
      ReadContext::At at(ctx, "ignore");
      const Json& ignore = (*json)["ignore"];
      if (!ignore.is_array())
        ctx.Fail("expected an array of [layer, layer] pairs, got " + JsonTypeName(ignore));
      for (size_t i = 0; i < ignore.size(); ++i) {
        ReadContext::At ai(ctx, i);
        const Json& pair = ignore[i];
        if (!pair.is_array() || pair.size() != 2)
          ctx.Fail("expected a pair of layer names, got " + JsonTypeName(pair) +
                   (pair.is_array() ? " of " + std::to_string(pair.size()) : std::string()));
        int idx[2];
        for (size_t k = 0; k < 2; ++k) {
          ReadContext::At ak(ctx, k);
          if (!pair[k].is_string()) ctx.Fail("expected a layer name, got " + JsonTypeName(pair[k]));
          const std::string name = pair[k].get<std::string>();
          idx[k] = table.IndexOf(name);
          if (idx[k] < 0) ctx.Fail("no layer named \"" + name + "\"");
        }
        table.SetCollide(idx[0], idx[1], false);
      }
    }
  } catch (const DataError& e) {
    // Nothing has been written to this table yet, so the earlier names and rows stay in force.
    return Fail(e.what());
  }
  *this = table;
  return Ok();
}

}  // namespace engine

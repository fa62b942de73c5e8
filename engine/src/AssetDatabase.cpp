/*
 * Keeps data assets and object templates by name and loads them from a folder of JSON. LoadFolder
 * works in passes that each rely on the one before: create every asset, register the templates,
 * read the assets' fields, check the rules between assets, and build each new template once as a
 * trial. An error in any of these removes everything the call added. The arrays assets_ and types_
 * run in parallel and must change together. Assets and templates are held by pointer, so
 * references to them survive the arrays' growth.
 */
#include "engine/AssetDatabase.h"

#include <algorithm>

#include "engine/DataError.h"
#include "engine/Scene.h"
#include "engine/SceneBuilder.h"
#include "engine/TypeRegistry.h"
#include "engine/World.h"

namespace engine {

namespace {
std::vector<std::filesystem::path> JsonFiles(const std::filesystem::path& dir) {
  std::vector<std::filesystem::path> files;
  std::error_code ec;
  // With an error code a missing folder gives an empty list instead of an exception, so either
  // subfolder may be absent. Folders inside it are not searched.
  if (!std::filesystem::is_directory(dir, ec)) return files;
  for (const auto& e : std::filesystem::directory_iterator(dir, ec))
    if (e.is_regular_file() && e.path().extension() == ".json") files.push_back(e.path());
  std::sort(files.begin(), files.end());  // a stable order on every machine
  return files;
}

// Turns a failed read or parse into a DataError, which is what lets LoadFolder undo its work in
// one place. The second argument is the path shown in parse errors.
Json ReadJsonFile(const std::filesystem::path& path, const std::string& shown) {
  auto text = ReadTextFile(path);
  if (!text) throw DataError(text.error());
  auto json = ParseJson(*text, shown);
  if (!json) throw DataError(json.error());
  return std::move(*json);
}
}  // namespace

// Returns the number of assets when there is no match, which Find turns into null.
size_t AssetDatabase::IndexOf(std::string_view name) const {
  for (size_t i = 0; i < assets_.size(); ++i)
    if (assets_[i]->assetName_ == name) return i;
  return assets_.size();
}

DataAsset* AssetDatabase::Find(std::string_view name) const {
  const size_t i = IndexOf(name);
  return i < assets_.size() ? assets_[i].get() : nullptr;
}

const Template* AssetDatabase::FindTemplate(std::string_view name) const {
  for (const auto& t : templates_)
    if (t->name == name) return t.get();
  return nullptr;
}

// Takes ownership and does not look for duplicates: with two assets of one name Find would return
// the first, so LoadFolder checks before it adds.
DataAsset& AssetDatabase::Add(std::unique_ptr<DataAsset> asset, std::string name) {
  asset->assetName_ = std::move(name);
  asset->world_ = world_;
  const DataAsset& added = *asset;  // typeid of a plain reference: nothing evaluated twice
  types_.push_back(TypeIndex::Of(typeid(added)));
  assets_.push_back(std::move(asset));
  return *assets_.back();
}

const Template& AssetDatabase::AddTemplate(std::string name, Json description, std::string file) {
  templates_.push_back(std::make_unique<Template>(
      Template{std::move(name), std::move(file), std::move(description)}));
  return *templates_.back();
}

// Exchanges only the contents; assets keep their addresses and the world they were given.
void AssetDatabase::Swap(AssetDatabase& other) noexcept {
  assets_.swap(other.assets_);
  types_.swap(other.types_);
  templates_.swap(other.templates_);
}

// Entries are only appended, so two counts are enough to undo a load. The size checks matter
// because resize would otherwise grow the arrays with null entries. Pointers to the removed assets
// are dead afterwards.
void AssetDatabase::RollBack(Mark mark) {
  if (mark.assets < assets_.size()) {
    assets_.resize(mark.assets);
    types_.resize(mark.assets);
  }
  if (mark.templates < templates_.size()) templates_.resize(mark.templates);
}

void AssetDatabase::LoadFolder(const std::filesystem::path& assetsDir, World& world) {
  const Mark before = Current();
  const size_t templatesBefore = before.templates;
  try {
    // Assets: every one is created first, so that assets may name each other in any order.
    struct Read {
      DataAsset* asset;
      const TypeInfo* type;
      std::string file;
      // Positions in docs and in that document's list; a pointer to the JSON could go stale while
      // docs is still growing.
      size_t index;
      size_t entry;
    };
    std::vector<Json> docs;
    std::vector<Read> reads;
    for (const auto& path : JsonFiles(assetsDir / "data")) {
      const std::string shown = std::filesystem::relative(path, assetsDir).string();
      docs.push_back(ReadJsonFile(path, shown));
      const Json& doc = docs.back();
      ReadContext ctx{registry_, this, shown, {}, {}};
      if (!doc.is_object() || !doc.contains("assets") || !doc["assets"].is_array())
        ctx.Fail("an asset file is {\"assets\": [ ... ]}");
      ReadContext::At at(ctx, "assets");
      const Json& list = doc["assets"];
      for (size_t i = 0; i < list.size(); ++i) {
        ReadContext::At ai(ctx, i);
        const Json& a = list[i];
        if (!a.is_object()) ctx.Fail("expected an asset object, got " + JsonTypeName(a));
        if (!a.contains("type") || !a["type"].is_string()) ctx.Fail("an asset needs a \"type\"");
        if (!a.contains("name") || !a["name"].is_string()) ctx.Fail("an asset needs a \"name\"");
        const std::string typeName = a["type"].get<std::string>();
        const std::string name = a["name"].get<std::string>();
        const TypeInfo* type = registry_.Find(typeName);
        if (!type || type->kind != TypeKind::Asset || !type->create) {
          // A context of its own, so that the error carries the asset's name and points at its
          // type.
          ReadContext named{registry_, this, shown, {"type"}, {}, name};
          named.Fail("unknown asset type \"" + typeName + "\"");
        }
        // Also catches a clash with an asset that was there before this call.
        if (Find(name)) {
          ReadContext::At k(ctx, "name");
          ctx.Fail("a second asset named \"" + name + "\"");
        }
        DataAsset& made = Add(type->create(), name);
        // The world passed in replaces the one Add took from the database.
        made.world_ = &world;
        reads.push_back({&made, type, shown, docs.size() - 1, i});
      }
    }
    // Templates: kept as descriptions, known before any asset's fields are read (a pool names
    // the template it copies), each checked once by building it where nobody sees it.
    for (const auto& path : JsonFiles(assetsDir / "templates")) {
      const std::string shown = std::filesystem::relative(path, assetsDir).string();
      Json desc = ReadJsonFile(path, shown);
      ReadContext ctx{registry_, this, shown, {}, {}};
      if (!desc.is_object()) ctx.Fail("a template is one object description");
      if (!desc.contains("name") || !desc["name"].is_string()) {
        ReadContext::At k(ctx, "name");
        ctx.Fail("a template needs a \"name\"");
      }
      const std::string name = desc["name"].get<std::string>();
      if (FindTemplate(name)) ctx.Fail("a second template named \"" + name + "\"");
      AddTemplate(name, std::move(desc), shown);
    }
    // Then the assets' fields, which may name any asset or template.
    // An asset is named by its name in errors: "Money: SaveableRuntimeIntVariable._initialValue".
    for (const Read& r : reads) {
      ReadContext ctx{registry_, this, r.file, {r.type->name}, {}, r.asset->AssetName()};
      const Json& desc = docs[r.index]["assets"][r.entry];
      // The type and name were dealt with in the first pass.
      registry_.ReadFields(*r.type, r.type->fromAsset(r.asset), desc, ctx, {"type", "name"});
    }
    // Rules that read other assets (a recipe reads the kinds of its pools' templates), now that
    // every asset has its fields.
    for (const Read& r : reads) {
      ReadContext ctx{registry_, this, r.file, {r.type->name}, {}, r.asset->AssetName()};
      registry_.CheckLinked(*r.type, r.type->fromAsset(r.asset), ctx);
    }
    // The trial objects go into a local scene, which ends with this block.
    Scene scratch(SceneHandle{}, "<check>", "", -1);
    SceneBuilder builder(world);
    // Starts at the first template this call added; earlier ones are not built again.
    for (size_t i = templatesBefore; i < templates_.size(); ++i)
      builder.BuildTemplate(*templates_[i], scratch, nullptr);
  } catch (...) {
    RollBack(before);
    throw;
  }
  // Runs once every pass has succeeded, so an asset's hook finds the other new assets complete.
  for (size_t i = before.assets; i < assets_.size(); ++i) assets_[i]->OnAssetLoaded();
}

}  // namespace engine

#pragma once
#include <filesystem>
#include <memory>
#include <string>
#include <string_view>
#include <vector>

#include "engine/DataAsset.h"
#include "engine/TypeIndex.h"

namespace engine {

class TypeRegistry;
class World;

// The run's data assets and templates, loaded once from the asset folder:
//   data/*.json       {"assets":[{"type":"MovementDataSO","name":"PlayerMovement", fields...}]}
//   templates/*.json  one object description each, named by its "name"
class AssetDatabase {
 public:
  // `world`: the world the assets belong to (they are told at load); none for a database kept
  // outside a world (tools). Not owned; outlives the database.
  explicit AssetDatabase(const TypeRegistry& registry, World* world = nullptr)
      : registry_(registry), world_(world) {}

  // Reads every asset file and every template, then the assets' fields (which may name any asset
  // or template), then checks each template by a dry build. Throws DataError naming the file
  // and the place; nothing read from a failing folder is kept.
  void LoadFolder(const std::filesystem::path& assetsDir, World& world);

  // Assets and templates are owned by the database: a pointer stays valid until RollBack drops
  // them or the database goes (Swap hands them to the other database; they do not move).
  [[nodiscard]] DataAsset* Find(std::string_view name) const;
  // As a T (its type, a base or an interface), by the assets' type numbers (TypeIndex.h).
  template <class T>
  [[nodiscard]] T* Find(std::string_view name) const {
    const size_t i = IndexOf(name);
    return i < assets_.size() ? CastTo<T>(assets_[i].get(), types_[i]) : nullptr;
  }
  template <class T>
  void FindAll(std::vector<T*>& out) const {
    for (size_t i = 0; i < assets_.size(); ++i)
      if (auto* t = CastTo<T>(assets_[i].get(), types_[i])) out.push_back(t);
  }
  [[nodiscard]] const Template* FindTemplate(std::string_view name) const;

  // A point to come back to: a load that fails after the folder was read keeps nothing.
  struct Mark {
    size_t assets = 0;
    size_t templates = 0;
  };
  [[nodiscard]] Mark Current() const { return {assets_.size(), templates_.size()}; }
  void RollBack(Mark mark);
  [[nodiscard]] const std::vector<std::unique_ptr<DataAsset>>& All() const { return assets_; }

  // Assets and templates made by code (tests, tools).
  DataAsset& Add(std::unique_ptr<DataAsset> asset, std::string name);
  template <class T>
  T& Add(std::string name) {
    return static_cast<T&>(Add(std::make_unique<T>(), std::move(name)));
  }
  const Template& AddTemplate(std::string name, Json description, std::string file = "<code>");

  // Trades every asset and template with `other` (of the same registry): a reload reads a
  // folder into the world's database while the live one waits aside, then trades them back.
  void Swap(AssetDatabase& other) noexcept;

 private:
  [[nodiscard]] size_t IndexOf(std::string_view name) const;  // assets_.size(): none

  const TypeRegistry& registry_;  // borrowed: outlives the database
  World* world_;
  std::vector<std::unique_ptr<DataAsset>> assets_;
  std::vector<TypeId> types_;  // the concrete type of each of assets_
  std::vector<std::unique_ptr<Template>> templates_;
};

}  // namespace engine

#pragma once
#include <string>

#include "engine/FileIO.h"

namespace engine {

class World;

// Base of the shared data assets (the `...SO` classes): loaded once per run from the asset
// files, shared by reference, alive until the run ends.
class DataAsset {
 public:
  virtual ~DataAsset() = default;
  [[nodiscard]] const std::string& AssetName() const { return assetName_; }
  // The world whose asset database loaded it (it lives as long as that world); null for an
  // asset made outside any world.
  [[nodiscard]] World* GetWorld() const { return world_; }
  // Called once every asset has been read, in file order.
  virtual void OnAssetLoaded() {}

 private:
  friend class AssetDatabase;
  std::string assetName_;
  World* world_ = nullptr;
};

// An object description kept by the asset database, from which copies are built.
struct Template {
  std::string name;
  std::string file;
  Json description;
};

// A field that names a template. The template is owned by the asset database that holds it,
// which outlives the objects and assets that read it.
class TemplateRef {
 public:
  TemplateRef() = default;
  explicit TemplateRef(const Template* t) : t_(t) {}
  [[nodiscard]] const Template* Get() const { return t_; }
  explicit operator bool() const { return t_ != nullptr; }

 private:
  const Template* t_ = nullptr;
};

}  // namespace engine

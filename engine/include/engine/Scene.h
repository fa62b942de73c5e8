#pragma once
#include <cstdint>
#include <memory>
#include <string>
#include <vector>

#include "engine/Object.h"

namespace engine {

// Identifies a loaded scene; stale once the scene is unloaded (ids are never reused).
struct SceneHandle {
  uint32_t id = 0;
  [[nodiscard]] bool IsValid() const { return id != 0; }
  friend bool operator==(SceneHandle, SceneHandle) = default;
};

// A loaded scene: its root objects in hierarchy order.
class Scene {
 public:
  Scene(SceneHandle handle, std::string name, std::string path, int buildIndex)
      : handle_(handle), name_(std::move(name)), path_(std::move(path)), buildIndex_(buildIndex) {}

  [[nodiscard]] SceneHandle Handle() const { return handle_; }
  [[nodiscard]] const std::string& Name() const { return name_; }
  [[nodiscard]] const std::string& Path() const { return path_; }
  [[nodiscard]] int BuildIndex() const { return buildIndex_; }
  [[nodiscard]] bool IsLoaded() const { return loaded_; }
  [[nodiscard]] const ObjectList& Roots() const { return roots_; }
  // Objects found are owned by this scene: valid until destroyed or the scene unloads.
  [[nodiscard]] Object* FindRoot(std::string_view name) const;
  // An object by its path from the scene's roots ("Root/Child").
  [[nodiscard]] Object* Find(std::string_view path) const;

 private:
  friend class World;
  friend class Object;
  friend class SceneManager;
  friend class SceneBuilder;
  SceneHandle handle_;
  std::string name_;
  std::string path_;
  int buildIndex_;
  bool loaded_ = false;
  bool unloading_ = false;
  ObjectList roots_;
};

}  // namespace engine

#pragma once
#include <memory>
#include <string>
#include <string_view>
#include <vector>

#include "engine/FileIO.h"
#include "engine/Result.h"
#include "engine/Scene.h"

namespace engine {

class World;

// A scene of the build: its name and its data file, relative to the assets folder.
struct BuildEntry {
  std::string name;
  std::string path;
};

// The progress of a scene load or unload; done at the end of the frame that requested it.
struct AsyncOperation {
  bool isDone = false;
  bool failed = false;
  SceneHandle scene{};
};

// Scenes of the build, loaded additively. New objects go to the active scene.
class SceneManager {
 public:
  explicit SceneManager(World& world);
  ~SceneManager();

  // The scenes of the build; their paths are relative to `assetsDir`.
  void SetBuildList(std::vector<BuildEntry> build, std::filesystem::path assetsDir);
  // The same with the scene files already read (by CheckBuild, by build index; a null entry is
  // read on first use), so that what was checked is what loads.
  void SetBuildList(std::vector<BuildEntry> build, std::filesystem::path assetsDir,
                    std::vector<std::unique_ptr<Json>> parsed);
  [[nodiscard]] const std::vector<BuildEntry>& BuildList() const { return build_; }
  [[nodiscard]] int BuildIndexOf(std::string_view name) const;  // -1 when not in the build

  // Scenes are owned by this manager: a pointer is valid until its scene is unloaded (at the
  // end of the frame of the request, or at once by UnloadAll).
  [[nodiscard]] size_t SceneCount() const { return scenes_.size(); }
  [[nodiscard]] Scene* GetSceneAt(size_t i) const { return scenes_[i].get(); }
  [[nodiscard]] Scene* GetSceneByName(std::string_view name) const;
  [[nodiscard]] Scene* GetSceneByBuildIndex(int buildIndex) const;
  [[nodiscard]] Scene* Get(SceneHandle handle) const;
  [[nodiscard]] Scene* ActiveScene() const { return Get(active_); }
  bool SetActiveScene(SceneHandle handle);

  // An empty scene outside the build, loaded at once (code-built scenes, tests).
  Scene& CreateScene(std::string name);
  // Loads a scene of the build at once; on a data error nothing is left behind and the failure
  // names the file, the place and the field. The scene is owned by this manager and lives until
  // it is unloaded.
  Result<Scene*> LoadScene(std::string_view name);
  std::shared_ptr<AsyncOperation> LoadSceneAsync(std::string_view name);
  std::shared_ptr<AsyncOperation> UnloadSceneAsync(int buildIndex);
  std::shared_ptr<AsyncOperation> UnloadSceneAsync(SceneHandle handle);

  // Reads and checks every scene of the build (a dry build), so broken data is found at start.
  [[nodiscard]] Status ValidateBuild();
  // Reads and checks every scene of another build the same way, against the world's assets as
  // they are, without touching this one; `parsed` receives the files read, by build index.
  [[nodiscard]] Status CheckBuild(const std::vector<BuildEntry>& build,
                                  const std::filesystem::path& assetsDir,
                                  std::vector<std::unique_ptr<Json>>& parsed);
  // Drops the loads and unloads requested and not yet done (their operations end as failed).
  void CancelPending();

  // Completes the loads and unloads requested so far (the World calls it once per frame).
  void ProcessPending();
  // Unloads every scene at once, last loaded first.
  void UnloadAll();

 private:
  struct Pending {
    bool load;
    std::string name;
    SceneHandle scene;
    int buildIndex;
    std::shared_ptr<AsyncOperation> op;
  };
  Result<const Json*> Description(int buildIndex);
  void Unload(Scene& scene);

  World& world_;  // the world that owns this manager
  std::vector<BuildEntry> build_;
  std::filesystem::path assetsDir_;
  std::vector<std::unique_ptr<Json>> parsed_;  // by build index, read once
  std::vector<std::unique_ptr<Scene>> scenes_;
  std::vector<Pending> pending_;
  SceneHandle active_{};
  uint32_t nextId_ = 1;
};

}  // namespace engine

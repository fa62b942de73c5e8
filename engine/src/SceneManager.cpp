#include "engine/SceneManager.h"

#include <algorithm>

#include "engine/DataError.h"
#include "engine/Log.h"
#include "engine/SceneBuilder.h"
#include "engine/World.h"

namespace engine {

SceneManager::SceneManager(World& world) : world_(world) {}
SceneManager::~SceneManager() = default;

void SceneManager::SetBuildList(std::vector<BuildEntry> build, std::filesystem::path assetsDir) {
  build_ = std::move(build);
  assetsDir_ = std::move(assetsDir);
  parsed_.clear();
  parsed_.resize(build_.size());
}

void SceneManager::SetBuildList(std::vector<BuildEntry> build, std::filesystem::path assetsDir,
                                std::vector<std::unique_ptr<Json>> parsed) {
  SetBuildList(std::move(build), std::move(assetsDir));
  for (size_t i = 0; i < parsed.size() && i < parsed_.size(); ++i)
    parsed_[i] = std::move(parsed[i]);
}

int SceneManager::BuildIndexOf(std::string_view name) const {
  for (size_t i = 0; i < build_.size(); ++i)
    if (build_[i].name == name) return static_cast<int>(i);
  return -1;
}

Scene* SceneManager::GetSceneByName(std::string_view name) const {
  for (const auto& s : scenes_)
    if (s->Name() == name) return s.get();
  return nullptr;
}

Scene* SceneManager::GetSceneByBuildIndex(int buildIndex) const {
  for (const auto& s : scenes_)
    if (s->BuildIndex() == buildIndex) return s.get();
  return nullptr;
}

Scene* SceneManager::Get(SceneHandle handle) const {
  if (!handle.IsValid()) return nullptr;
  for (const auto& s : scenes_)
    if (s->Handle() == handle) return s.get();
  return nullptr;
}

bool SceneManager::SetActiveScene(SceneHandle handle) {
  if (!Get(handle)) return false;
  active_ = handle;
  return true;
}

Scene& SceneManager::CreateScene(std::string name) {
  scenes_.push_back(std::make_unique<Scene>(SceneHandle{nextId_++}, std::move(name), "", -1));
  Scene& s = *scenes_.back();
  s.loaded_ = true;
  if (!ActiveScene()) active_ = s.Handle();
  return s;
}

namespace {
// A scene file of the build, read and checked for its outer form.
std::unique_ptr<Json> ReadDescription(const std::filesystem::path& assetsDir, const BuildEntry& e,
                                      std::string* error) {
  auto text = ReadTextFile(assetsDir / e.path, error);
  if (!text) return nullptr;
  auto json = ParseJson(*text, e.path, error);
  if (!json) return nullptr;
  if (!json->is_object() || !json->contains("objects")) {
    if (error) *error = e.path + ": /: a scene file is {\"objects\": [ ... ]}";
    return nullptr;
  }
  for (auto it = json->begin(); it != json->end(); ++it)
    if (it.key() != "objects") {
      if (error) *error = e.path + ": /" + it.key() + ": unknown member of a scene file";
      return nullptr;
    }
  return std::make_unique<Json>(std::move(*json));
}
}  // namespace

const Json* SceneManager::Description(int buildIndex, std::string* error) {
  if (!parsed_[buildIndex])
    parsed_[buildIndex] = ReadDescription(assetsDir_, build_[buildIndex], error);
  return parsed_[buildIndex].get();
}

Scene* SceneManager::LoadScene(std::string_view name, std::string* error) {
  const int index = BuildIndexOf(name);
  if (index < 0) {
    if (error) *error = "no scene named \"" + std::string(name) + "\" in the build";
    return nullptr;
  }
  const Json* desc = Description(index, error);
  if (!desc) return nullptr;
  const BuildEntry& e = build_[index];
  scenes_.push_back(std::make_unique<Scene>(SceneHandle{nextId_++}, e.name, e.path, index));
  Scene& scene = *scenes_.back();
  std::vector<Object*> roots;
  try {
    SceneBuilder builder(world_);
    roots = builder.Build((*desc)["objects"], e.path, "objects", scene, nullptr);
  } catch (const DataError& err) {
    if (error) *error = err.what();
    scenes_.pop_back();
    return nullptr;
  }
  scene.loaded_ = true;
  if (!ActiveScene()) active_ = scene.Handle();
  world_.Activate(roots);
  return &scene;
}

bool SceneManager::ValidateBuild(std::string* error) {
  for (size_t i = 0; i < build_.size(); ++i) {
    const Json* desc = Description(static_cast<int>(i), error);
    if (!desc) return false;
    Scene scratch(SceneHandle{}, build_[i].name, build_[i].path, static_cast<int>(i));
    try {
      SceneBuilder builder(world_);
      builder.Build((*desc)["objects"], build_[i].path, "objects", scratch, nullptr);
    } catch (const DataError& err) {
      if (error) *error = err.what();
      return false;
    }
  }
  return true;
}

bool SceneManager::CheckBuild(const std::vector<BuildEntry>& build,
                              const std::filesystem::path& assetsDir,
                              std::vector<std::unique_ptr<Json>>& parsed, std::string* error) {
  parsed.clear();
  for (size_t i = 0; i < build.size(); ++i) {
    parsed.push_back(ReadDescription(assetsDir, build[i], error));
    if (!parsed.back()) return false;
    Scene scratch(SceneHandle{}, build[i].name, build[i].path, static_cast<int>(i));
    try {
      SceneBuilder builder(world_);
      builder.Build((*parsed.back())["objects"], build[i].path, "objects", scratch, nullptr);
    } catch (const DataError& err) {
      if (error) *error = err.what();
      return false;
    }
  }
  return true;
}

void SceneManager::CancelPending() {
  for (Pending& p : pending_) {
    p.op->failed = true;
    p.op->isDone = true;
  }
  pending_.clear();
}

std::shared_ptr<AsyncOperation> SceneManager::LoadSceneAsync(std::string_view name) {
  auto op = std::make_shared<AsyncOperation>();
  pending_.push_back({true, std::string(name), {}, -1, op});
  return op;
}

std::shared_ptr<AsyncOperation> SceneManager::UnloadSceneAsync(int buildIndex) {
  auto op = std::make_shared<AsyncOperation>();
  pending_.push_back({false, {}, {}, buildIndex, op});
  return op;
}

std::shared_ptr<AsyncOperation> SceneManager::UnloadSceneAsync(SceneHandle handle) {
  auto op = std::make_shared<AsyncOperation>();
  pending_.push_back({false, {}, handle, -1, op});
  return op;
}

void SceneManager::ProcessPending() {
  if (pending_.empty()) return;
  // Requests made while these complete wait for the next frame.
  std::vector<Pending> batch;
  batch.swap(pending_);
  for (Pending& p : batch) {
    if (p.load) {
      std::string error;
      Scene* s = LoadScene(p.name, &error);
      if (!s) {
        Log::Error("cannot load scene \"" + p.name + "\": " + error);
        p.op->failed = true;
      } else {
        p.op->scene = s->Handle();
      }
    } else {
      Scene* s = p.scene.IsValid() ? Get(p.scene) : GetSceneByBuildIndex(p.buildIndex);
      if (s)
        Unload(*s);
      else
        p.op->failed = true;
    }
    p.op->isDone = true;
  }
}

void SceneManager::Unload(Scene& scene) {
  scene.unloading_ = true;
  while (!scene.roots_.empty()) world_.DestroyImmediate(scene.roots_.back().get());
  const SceneHandle h = scene.Handle();
  scenes_.erase(
      std::find_if(scenes_.begin(), scenes_.end(), [&](auto& s) { return s.get() == &scene; }));
  if (active_ == h) active_ = scenes_.empty() ? SceneHandle{} : scenes_.front()->Handle();
}

void SceneManager::UnloadAll() {
  while (!scenes_.empty()) Unload(*scenes_.back());
}

}  // namespace engine

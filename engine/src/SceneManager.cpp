/*
 * Opens and closes scenes listed in a build, keeping each parsed scene file by its build index. A
 * load goes from the name to an index, to the parsed description, to SceneBuilder, and last to
 * World::Activate. The async calls only queue a request; ProcessPending carries the requests out
 * in order and reports through the AsyncOperation shared with the caller. scenes_ owns the open
 * scenes, and active_ is a handle into it, so it has to be moved on when its scene closes.
 * SetBuildList comes first: with an empty list every load by name fails.
 */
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
  // Resizing alone would keep old descriptions under indices that now mean other files. A null
  // entry means "not read yet" to Description.
  parsed_.clear();
  parsed_.resize(build_.size());
}

// Takes over descriptions parsed beforehand, in the form CheckBuild hands them out. parsed[i] must
// belong to build[i]; surplus entries are dropped, and missing or null ones are read on first use.
void SceneManager::SetBuildList(std::vector<BuildEntry> build, std::filesystem::path assetsDir,
                                std::vector<std::unique_ptr<Json>> parsed) {
  // Has to run before the loop, since it resets parsed_ to one null per build entry.
  SetBuildList(std::move(build), std::move(assetsDir));
  for (size_t i = 0; i < parsed.size() && i < parsed_.size(); ++i)
    parsed_[i] = std::move(parsed[i]);
}

// With duplicate names the first entry wins.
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

// A handle that matches no open scene is refused and the active scene stays as it was.
bool SceneManager::SetActiveScene(SceneHandle handle) {
  if (!Get(handle)) return false;
  active_ = handle;
  return true;
}

Scene& SceneManager::CreateScene(std::string name) {
  // Ids count up and are not handed back when a scene closes, so an old handle does not find a
  // newer scene.
  scenes_.push_back(std::make_unique<Scene>(SceneHandle{nextId_++}, std::move(name), "", -1));
  Scene& s = *scenes_.back();
  s.loaded_ = true;
  if (!ActiveScene()) active_ = s.Handle();
  return s;
}

namespace {
// A scene file of the build, read and checked for its outer form.
Result<std::unique_ptr<Json>> ReadDescription(const std::filesystem::path& assetsDir,
                                              const BuildEntry& e) {
  auto text = ReadTextFile(assetsDir / e.path);
  if (!text) return Fail(std::move(text).error());
  auto json = ParseJson(*text, e.path);
  if (!json) return Fail(std::move(json).error());
  if (!json->is_object() || !json->contains("objects"))
    return Fail(e.path + ": /: a scene file is {\"objects\": [ ... ]}");
  // Any other member is an error, so a misspelt key is not silently ignored: {"objects": [],
  // "name": "a"} fails with "/name: unknown member of a scene file".
  for (auto it = json->begin(); it != json->end(); ++it)
    if (it.key() != "objects")
      return Fail(e.path + ": /" + it.key() + ": unknown member of a scene file");
  return std::make_unique<Json>(std::move(*json));
}
}  // namespace

// Reads the file on first use and serves it from parsed_ afterwards. A failure is not kept, so the
// next call reads the file again. buildIndex must be in range; the pointer lasts until the next
// SetBuildList.
Result<const Json*> SceneManager::Description(int buildIndex) {
  if (!parsed_[buildIndex]) {
    auto read = ReadDescription(assetsDir_, build_[buildIndex]);
    if (!read) return Fail(std::move(read).error());
    parsed_[buildIndex] = std::move(*read);
  }
  return parsed_[buildIndex].get();
}

// Loading a name that is already open gives a second scene with its own handle. The returned
// pointer belongs to scenes_ and dies with Unload.
Result<Scene*> SceneManager::LoadScene(std::string_view name) {
  const int index = BuildIndexOf(name);
  if (index < 0) return Fail("no scene named \"" + std::string(name) + "\" in the build");
  const Result<const Json*> found = Description(index);
  if (!found) return Fail(found.error());
  const Json* desc = *found;
  const BuildEntry& e = build_[index];
  // The scene is in scenes_ while its objects are built, so lookups can find it before loaded_ is
  // set. The catch below takes it off again, relying on it still being the last entry.
  scenes_.push_back(std::make_unique<Scene>(SceneHandle{nextId_++}, e.name, e.path, index));
  Scene& scene = *scenes_.back();
  std::vector<Object*> roots;
  try {
    SceneBuilder builder(world_);
    roots = builder.Build((*desc)["objects"], e.path, "objects", scene, nullptr);
  } catch (const DataError& err) {
    scenes_.pop_back();
    return Fail(err.what());
  }
  scene.loaded_ = true;
  if (!ActiveScene()) active_ = scene.Handle();
  // Comes last, so whatever activation runs finds the scene loaded and an active scene set.
  world_.Activate(roots);
  return &scene;
}

// Builds every listed scene into a scratch scene that never enters scenes_ and is not activated,
// stopping at the first error. The descriptions stay in parsed_, so later loads skip the reading.
Status SceneManager::ValidateBuild() {
  for (size_t i = 0; i < build_.size(); ++i) {
    const Result<const Json*> desc = Description(static_cast<int>(i));
    if (!desc) return Fail(desc.error());
    Scene scratch(SceneHandle{}, build_[i].name, build_[i].path, static_cast<int>(i));
    try {
      SceneBuilder builder(world_);
      builder.Build((**desc)["objects"], build_[i].path, "objects", scratch, nullptr);
    } catch (const DataError& err) {
      return Fail(err.what());
    }
  }
  return Ok();
}

// The same check for a list that is not set yet; build_ and parsed_ stay untouched. On failure
// `parsed` is only partly filled: if the third entry cannot be read it holds two, if the third
// cannot be built it holds three.
Status SceneManager::CheckBuild(const std::vector<BuildEntry>& build,
                                const std::filesystem::path& assetsDir,
                                std::vector<std::unique_ptr<Json>>& parsed) {
  parsed.clear();
  for (size_t i = 0; i < build.size(); ++i) {
    auto read = ReadDescription(assetsDir, build[i]);
    if (!read) return Fail(std::move(read).error());
    parsed.push_back(std::move(*read));
    Scene scratch(SceneHandle{}, build[i].name, build[i].path, static_cast<int>(i));
    try {
      SceneBuilder builder(world_);
      builder.Build((*parsed.back())["objects"], build[i].path, "objects", scratch, nullptr);
    } catch (const DataError& err) {
      return Fail(err.what());
    }
  }
  return Ok();
}

// Marks the waiting requests failed and done, so nobody polling isDone waits for ever. Requests
// ProcessPending has already moved into its batch are not reached.
void SceneManager::CancelPending() {
  for (Pending& p : pending_) {
    p.op->failed = true;
    p.op->isDone = true;
  }
  pending_.clear();
}

// The name is copied because the view may not outlive the call. An unknown name shows up only when
// ProcessPending runs, as `failed`.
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
  // The swap also keeps the references of the loop valid: a request pushed meanwhile goes into
  // pending_, not into the vector being walked.
  batch.swap(pending_);
  for (Pending& p : batch) {
    if (p.load) {
      const Result<Scene*> s = LoadScene(p.name);
      if (!s) {
        Log::Error("cannot load scene \"" + p.name + "\": " + s.error());
        p.op->failed = true;
      } else {
        p.op->scene = (*s)->Handle();
      }
    } else {
      // Looked up now, not at the time of the request, so a scene closed in between makes the
      // operation fail.
      Scene* s = p.scene.IsValid() ? Get(p.scene) : GetSceneByBuildIndex(p.buildIndex);
      if (s)
        Unload(*s);
      else
        p.op->failed = true;
    }
    // Set last, so that whoever sees isDone finds `scene` or `failed` already filled in.
    p.op->isDone = true;
  }
}

// The scene must be in scenes_. The loop ends only because DestroyImmediate takes the destroyed
// root out of roots_.
void SceneManager::Unload(Scene& scene) {
  scene.unloading_ = true;
  while (!scene.roots_.empty()) world_.DestroyImmediate(scene.roots_.back().get());
  // Copied before the erase, which destroys the scene and leaves the reference dangling.
  const SceneHandle h = scene.Handle();
  scenes_.erase(
      std::find_if(scenes_.begin(), scenes_.end(), [&](auto& s) { return s.get() == &scene; }));
  // The oldest scene still open takes over, or an empty handle when none is left.
  if (active_ == h) active_ = scenes_.empty() ? SceneHandle{} : scenes_.front()->Handle();
}

void SceneManager::UnloadAll() {
  while (!scenes_.empty()) Unload(*scenes_.back());
}

}  // namespace engine

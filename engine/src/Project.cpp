/*
 * Registers the engine's own types and loads a project folder: first the build list from
 * build.json, then the assets, then a check of the listed scenes. LoadProject does this directly
 * in the world and withdraws the list and the assets when the scene check fails. StageProject does
 * the same reading but ends with the world's live assets back in place, and CommitProject later
 * trades the staged result in. Bad data travels as DataError inside and reaches the caller as a
 * failed Status or Result.
 */
#include "engine/Project.h"

#include "engine/AssetDatabase.h"
#include "engine/DataError.h"
#include "engine/Ease.h"
#include "engine/Label.h"
#include "engine/TypeRegistry.h"
#include "engine/World.h"

namespace engine {

void RegisterEngineTypes(TypeRegistry& registry) {
  // The easing curves under the names EaseName gives them.
  std::vector<std::pair<std::string, Ease>> eases;
  // Relies on InOutBounce being the last Ease and on the values running from 0 without gaps: a
  // curve added after it would not be registered.
  for (int i = 0; i <= static_cast<int>(Ease::InOutBounce); ++i) {
    const auto e = static_cast<Ease>(i);
    eases.emplace_back(std::string(EaseName(e)), e);
  }
  registry.Enum<Ease>("Ease", std::move(eases),
                      "Easing curves of tweens: how a motion speeds up and slows down.");
  registry.Component<Label>("Label")
      .Doc("A text on the interface canvas or in the world.")
      .Field("text", &Label::text)
      .Doc("The text shown.")
      .Field("color", &Label::color)
      .Doc("Text colour, [r, g, b, a] from 0 to 1.")
      .Field("fontSize", &Label::fontSize)
      .Unit("px")
      .Doc("Letter height: canvas pixels on the interface, world units in the world.")
      .Field("outline", &Label::outline)
      .Doc("Draws a ring round the letters, so that the text reads over any background.")
      .Field("outlineColor", &Label::outlineColor)
      .Doc(
          "The ring's colour; alpha 0 picks dark chocolate or white, whichever contrasts more with "
          "the text.")
      .Operation("SetText", &Label::SetText)
      .Doc("Sets the text.");
}

namespace {

// The build list (build.json) of `assetsDir`; throws DataError naming the file and the place.
std::vector<BuildEntry> ReadBuildList(World& world, const std::filesystem::path& assetsDir) {
  const std::string buildFile = "build.json";
  auto text = ReadTextFile(assetsDir / buildFile);
  if (!text) throw DataError(text.error());
  auto json = ParseJson(*text, buildFile);
  if (!json) throw DataError(json.error());
  std::vector<BuildEntry> build;
  ReadContext ctx{world.Registry(), nullptr, buildFile, {}, {}};
  // The tests run left to right, so "scenes" is looked up only in an object that has it. The code
  // below counts on Fail throwing, here and at each later check.
  if (!json->is_object() || !json->contains("scenes") || !(*json)["scenes"].is_array())
    ctx.Fail("the build list is {\"scenes\": [{\"name\": ..., \"path\": ...}, ...]}");
  for (auto it = json->begin(); it != json->end(); ++it)
    if (it.key() != "scenes") {
      // An At lives for its scope and adds its key or index to the place the error names, so it
      // must be made before Fail is called.
      ReadContext::At k(ctx, it.key());
      ctx.Fail("unknown member of the build list");
    }
  ReadContext::At at(ctx, "scenes");
  const Json& scenes = (*json)["scenes"];
  for (size_t i = 0; i < scenes.size(); ++i) {
    ReadContext::At ai(ctx, i);
    const Json& s = scenes[i];
    if (!s.is_object() || !s.contains("name") || !s["name"].is_string() || !s.contains("path") ||
        !s["path"].is_string())
      ctx.Fail("a build entry is {\"name\": ..., \"path\": ...}");
    for (auto it = s.begin(); it != s.end(); ++it)
      if (it.key() != "name" && it.key() != "path") {
        ReadContext::At k(ctx, it.key());
        ctx.Fail("unknown member of a build entry (name, path)");
      }
    const std::string name = s["name"].get<std::string>();
    // Names must be unique, while two entries may share a path. The search covers only earlier
    // entries, so the error falls on the second of a pair.
    for (const BuildEntry& e : build)
      if (e.name == name) {
        ReadContext::At k(ctx, "name");
        ctx.Fail("a second scene named \"" + name + "\"");
      }
    build.push_back({name, s["path"].get<std::string>()});
  }
  // Reached by {"scenes": []}, which has the right shape but nothing to run.
  if (build.empty()) ctx.Fail("the build lists no scene");
  return build;
}

}  // namespace

Status LoadProject(World& world, const std::filesystem::path& assetsDir) {
  // A type whose base was never declared would read without the base's fields: say so first.
  if (const std::vector<std::string> missing = world.Registry().MissingBases(); !missing.empty()) {
    std::string error = "types declared with a base that is not declared:";
    for (const std::string& m : missing) error += " " + m;
    return Fail(std::move(error));
  }
  std::vector<BuildEntry> build;
  // Taken before anything loads, so that a rollback drops only what this call added.
  const AssetDatabase::Mark before = world.Assets().Current();
  try {
    build = ReadBuildList(world, assetsDir);
    world.Assets().LoadFolder(assetsDir, world);
  } catch (const DataError& e) {
    return Fail(e.what());
  }
  // The list goes in before the check because ValidateBuild takes no list and looks at the one the
  // world holds.
  world.Scenes().SetBuildList(std::move(build), assetsDir);
  Status checked = world.Scenes().ValidateBuild();
  if (checked) return checked;
  // A rejected project leaves the build list empty; the list from before this call is not
  // restored.
  world.Scenes().SetBuildList({}, {});
  world.Assets().RollBack(before);
  return checked;
}

Result<std::unique_ptr<StagedProject>> StageProject(World& world,
                                                    const std::filesystem::path& assetsDir) {
  auto staged = std::make_unique<StagedProject>(world.Registry());
  staged->assetsDir = assetsDir;
  // The folder is read into the world's own database, since templates and scenes are checked
  // against whatever the world's database holds; the live assets wait aside in `staged` until
  // the trade back, which happens on every way out.
  struct TradeBack {
    World& world;
    AssetDatabase& aside;
    ~TradeBack() { world.Assets().Swap(aside); }
  };
  // Declared outside the block so that the result outlives the guard: by the time it is looked at,
  // the live assets are back.
  Status checked = Ok();
  {
    // Swap first, guard second: from here `staged` holds the live assets and the world the new
    // database. The guard's second swap reverses that, leaving the newly read assets in `staged`.
    world.Assets().Swap(staged->assets);
    TradeBack back{world, staged->assets};
    try {
      staged->build = ReadBuildList(world, assetsDir);
      world.Assets().LoadFolder(assetsDir, world);
      checked = world.Scenes().CheckBuild(staged->build, assetsDir, staged->scenes);
    } catch (const DataError& e) {
      checked = Fail(e.what());
    }
  }
  if (!checked) return Fail(std::move(checked).error());
  return staged;
}

// Takes a project that StageProject returned and reads no files itself. The swap leaves the
// replaced assets in `staged`, so they last until its owner lets it go.
void CommitProject(World& world, StagedProject& staged) {
  world.Scenes().CancelPending();
  world.Assets().Swap(staged.assets);
  world.Scenes().SetBuildList(std::move(staged.build), staged.assetsDir, std::move(staged.scenes));
  // A moved-from container has no promised content; clearing makes both surely empty.
  staged.build.clear();
  staged.scenes.clear();
}

}  // namespace engine

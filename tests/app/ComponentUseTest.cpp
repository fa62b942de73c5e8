// The level's document lists, area by area, the objects of the shipped scenes and the templates
// that carry each component. This test reads that table and holds the store to it with every zone
// paid: a listed object carries its component, a listed template names it, and a component made
// in play is found in the running store.
#include <gtest/gtest.h>

#include <fstream>
#include <regex>
#include <set>
#include <sstream>
#include <string>
#include <vector>

#include <engine/Component.h>
#include <engine/Object.h>
#include <engine/Prefs.h>
#include <engine/Scene.h>
#include <engine/SceneManager.h>
#include <engine/TypeRegistry.h>
#include <engine/World.h>

#include "game/base/PlayerPrefKeys.h"
#include "support/ShippedLevelFixture.h"

namespace {

struct Row {
  std::string area;
  std::string component;
  std::vector<std::string> objects;     // paths in the loaded scenes
  std::vector<std::string> templates;   // template names
  std::vector<std::string> sceneFiles;  // components that remove themselves once their work is done
};

std::vector<Row> ReadTable() {
  std::ifstream in(std::filesystem::path(CS_SOURCE_DIR) / "docs" / "level.md");
  std::string line;
  bool inSection = false;
  std::vector<Row> rows;
  const std::regex row(R"(^\| ([^|]+) \| `(\w+)` \| (.*) \|$)");
  const std::regex where(R"((templates? |scene file )?`([^`]+)`)");
  while (std::getline(in, line)) {
    if (line.rfind("## ", 0) == 0) inSection = line == "## Components in the store, by area";
    std::smatch m;
    if (!inSection || !std::regex_match(line, m, row)) continue;
    Row r{m[1], m[2], {}, {}, {}};
    const std::string cell = m[3];
    bool templ = false;
    for (auto it = std::sregex_iterator(cell.begin(), cell.end(), where);
         it != std::sregex_iterator(); ++it) {
      // "templates `A`, `B`": every name after the word is a template, up to the next plain path.
      const std::string before = cell.substr(0, static_cast<size_t>(it->position()));
      if ((*it)[1].matched && (*it)[1].str() == "scene file ") {
        r.sceneFiles.push_back((*it)[2]);
        templ = false;
        continue;
      }
      if ((*it)[1].matched)
        templ = true;
      else if (before.size() >= 2 && before.substr(before.size() - 2) != ", ")
        templ = false;
      (templ ? r.templates : r.objects).push_back((*it)[2]);
    }
    rows.push_back(std::move(r));
  }
  return rows;
}

class ComponentUseTest : public ShippedLevelFixture {
 protected:
  ComponentUseTest() : ShippedLevelFixture("component-use") {}

  [[nodiscard]] bool IsA(const engine::Component& c, const std::string& type) const {
    for (const engine::TypeInfo* t = world_->Registry().TypeOf(c); t; t = t->base)
      if (t->name == type) return true;
    return false;
  }
  [[nodiscard]] engine::Object* FindInScenes(const std::string& path) const {
    for (const char* scene : {"Init", "UI", "Level 1"})
      if (engine::Scene* s = world_->Scenes().GetSceneByName(scene))
        if (engine::Object* o = s->Find(path)) return o;
    return nullptr;
  }
  [[nodiscard]] bool Carries(const engine::Object& o, const std::string& type) const {
    for (const auto& c : o.Components())
      if (IsA(*c, type)) return true;
    return false;
  }
  [[nodiscard]] std::string Describe(const engine::Object& o) const {
    std::string out = " carries:";
    for (const auto& c : o.Components()) {
      const engine::TypeInfo* t = world_->Registry().TypeOf(*c);
      out += " " + (t ? t->name : std::string("?"));
    }
    return out;
  }
  [[nodiscard]] bool AnywhereIn(const engine::Object& o, const std::string& type) const {
    if (Carries(o, type)) return true;
    for (const auto& child : o.Children())
      if (AnywhereIn(*child, type)) return true;
    return false;
  }
  [[nodiscard]] bool Running(const std::string& type) const {
    for (const char* scene : {"Init", "UI", "Level 1"})
      if (engine::Scene* s = world_->Scenes().GetSceneByName(scene))
        for (const auto& root : s->Roots())
          if (AnywhereIn(*root, type)) return true;
    return false;
  }
  // A template's description names the type, or a type built on it, on some object.
  [[nodiscard]] bool Names(const engine::Json& description, const std::string& type) const {
    if (description.is_object()) {
      if (auto comps = description.find("components");
          comps != description.end() && comps->is_array())
        for (const engine::Json& c : *comps)
          if (c.is_object() && c.contains("type") && c["type"].is_string())
            for (const engine::TypeInfo* t = world_->Registry().Find(c["type"].get<std::string>());
                 t; t = t->base)
              if (t->name == type) return true;
      for (const auto& [key, value] : description.items())
        if (key != "components" && Names(value, type)) return true;
    } else if (description.is_array()) {
      for (const engine::Json& v : description)
        if (Names(v, type)) return true;
    }
    return false;
  }
};

TEST_F(ComponentUseTest, EveryListedObjectAndTemplateCarriesItsComponentWithEveryZonePaid) {
  const std::vector<Row> rows = ReadTable();
  ASSERT_FALSE(rows.empty()) << "docs/level.md has no table of components by area";
  world_->GetPrefs().SetInt(PlayerPrefKeys::UnlockerIndex, 14);  // every zone paid
  ASSERT_NO_FATAL_FAILURE(Load());
  Seconds(2.f);  // the restored zones have opened

  std::set<std::string> areas;
  for (const Row& r : rows) {
    SCOPED_TRACE(r.area + ": " + r.component);
    areas.insert(r.area);
    ASSERT_NE(world_->Registry().Find(r.component), nullptr) << "no such component is declared";
    for (const std::string& path : r.objects) {
      engine::Object* o = FindInScenes(path);
      if (!o) {
        ADD_FAILURE() << path << " is in no loaded scene";
        continue;
      }
      EXPECT_TRUE(Carries(*o, r.component)) << path << Describe(*o);
    }
    for (const std::string& name : r.templates) {
      const engine::Template* t = world_->Assets().FindTemplate(name);
      if (!t) {
        ADD_FAILURE() << "no template " << name;
        continue;
      }
      EXPECT_TRUE(Names(t->description, r.component)) << "template " << name;
    }
    for (const std::string& file : r.sceneFiles) {
      std::ifstream in(std::filesystem::path(CS_SOURCE_DIR) / "assets" / "scenes" / file);
      std::stringstream text;
      text << in.rdbuf();
      EXPECT_TRUE(Names(engine::Json::parse(text.str(), nullptr, false), r.component))
          << "scene file " << file;
    }
    if (r.objects.empty() && r.templates.empty() && r.sceneFiles.empty()) {
      EXPECT_TRUE(Running(r.component)) << "made in play, not found";
    }
  }
  // The areas of the store's code, each with at least one component placed.
  EXPECT_EQ(areas.size(), 30u);
}

}  // namespace

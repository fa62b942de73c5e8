#pragma once
#include <string>
#include <vector>

#include "engine/DataContext.h"
#include "engine/FileIO.h"

namespace engine {

class World;
class Scene;
class Object;
struct Template;

// Builds scene objects from their descriptions in the data files, and writes live objects
// back in the same form. The object form is documented in docs/data-files.md.
class SceneBuilder {
 public:
  // Borrowed: the world outlives the builder, and owns what it builds.
  explicit SceneBuilder(World& world) : world_(world) {}

  // Builds `objects` (an array of descriptions) as roots of `scene`, or under `parent`.
  // The objects are left under construction: no lifecycle call has run yet (World::Activate
  // runs them). Throws DataError; on a throw everything built so far is gone again.
  std::vector<Object*> Build(const Json& objects, const std::string& file,
                             const std::string& pointer, Scene& scene, Object* parent);
  // Builds one copy of a template.
  Object* BuildTemplate(const Template& t, Scene& scene, Object* parent);
  // Builds a copy of a live object's description written in clone mode.
  Object* BuildClone(const Json& description, const std::string& rootName, Scene& scene,
                     Object* parent);

  [[nodiscard]] static Json Write(const Object& object, WriteContext& ctx);

 private:
  struct Scope;
  struct Pending;
  // `parentPath` and `index` name the object in errors (its path of names from the root).
  // `parentPath` and the names given in `pending` are slots of the build's scratch texts.
  Object* CreateNode(const Json& desc, Scope& scope, Scene& scene, Object* parent,
                     size_t parentPath, size_t index, ReadContext& ctx,
                     std::vector<Pending>& pending);
  void ApplyObjectFields(Object& o, const Json& desc, ReadContext& ctx);
  // Reads the fields of pending[from, end).
  void ReadFields(std::vector<Pending>& pending, size_t from);
  World& world_;
  int depth_ = 0;            // templates being built inside one another
  bool checkLimits_ = true;  // off while copying a live object
};

}  // namespace engine

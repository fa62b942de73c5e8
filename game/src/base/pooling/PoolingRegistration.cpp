/*
 * Describes the pool, its clone records and the take-back component to the engine's type registry,
 * with texts and allowed ranges for the counts.
 */
#include "game/base/pooling/PoolingRegistration.h"

#include <engine/TypeRegistry.h>

#include "game/base/pooling/PoolObject.h"
#include "game/base/pooling/PoolingSystem.h"

void RegisterPoolingTypes(engine::TypeRegistry& r) {
  // A count of 0 stands for "use the default": with DefaultCount at 10, such a kind starts with 10
  // clones. A kind can therefore start empty only if DefaultCount is 0 too.
  r.Struct<SourceObjects>("SourceObjects")
      .Doc("One kind of pooled clone: the template and how many clones are kept.")
      .Field("ID", &SourceObjects::ID)
      .Doc("The key the clones are asked for by (exact spelling); several kinds may share one.")
      .Field("SourcePrefab", &SourceObjects::SourcePrefab)
      .Doc("The template that is cloned.")
      .Required()
      .Field("MinNumberOfObject", &SourceObjects::MinNumberOfObject)
      .Doc("Clones made at start; 0 uses the pool's DefaultCount.")
      .Range(0, 1000)
      .Field("AllowGrow", &SourceObjects::AllowGrow)
      .Doc(
          "Whether a new clone is made when every clone is in use; without it the next kind of the "
          "same key is asked.")
      .Field("AutoDestroy", &SourceObjects::AutoDestroy)
      .Doc("Whether clones are taken back by themselves before a new scene loads.");
  r.Component<PoolingSystem>("PoolingSystem")
      .Doc("A pool of ready-made clones asked for by key, and of sound players.")
      .Field("SourceObjects", &PoolingSystem::SourceObjects)
      .Doc("The kinds of clone, searched in this order.")
      .Field("DefaultCount", &PoolingSystem::DefaultCount)
      .Doc("Clones made at start for a kind that gives none.")
      .Range(0, 1000);
  // The pool adds this only to kinds with AutoDestroy set, when the clone does not already have
  // one. It also holds the scale that DestroyAPS puts back.
  r.Component<PoolObject>("PoolObject")
      .Doc("On a pooled clone (added by the pool): takes the clone back before a new scene loads.");
}

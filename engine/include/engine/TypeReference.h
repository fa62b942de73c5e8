#pragma once
// The reference of every type a data file can use, as JSON for tools (--describe-types and the
// page rendered from it, docs/components.md).
#include "engine/FileIO.h"

namespace engine {

class TypeRegistry;

// {"types": [{"name", "kind", "doc", "base", "fields", "operations", "values"}, ...]}, sorted by
// name. kind is "component", "asset", "struct", "enum" or "object" (the scene object itself).
// "base" names the declared base type (its fields are listed under that type, not repeated), or
// is null. Every field object has all of: "name", "type", "unit" ("" when none), "min", "max"
// (null when unbounded), "exclusiveMin" (true when min itself is refused: "greater than"),
// "required" (a list that must not be empty, a reference that must be set), "default" (the
// value a fresh instance holds, null when the type cannot be made without a scene) and "doc"
// ("" when not written). Operations are {"name", "arg", "doc"} with arg one of "none", "bool",
// "int", "float", "text", "object". An enum lists its "values" by name; other kinds have none.
[[nodiscard]] Json DescribeTypes(const TypeRegistry& registry);

}  // namespace engine

#pragma once

namespace engine {
class TypeRegistry;
}

// Declares the cocoa tree's types (seed slot markers, the tree, its collection zone) to the data
// files.
void RegisterTreeTypes(engine::TypeRegistry& registry);

#pragma once

namespace engine {
class TypeRegistry;
}

// Declares the unlock chain, its guide arrow, the camera visits and the cocoa hint to the data
// files.
void RegisterProgressionTypes(engine::TypeRegistry& registry);

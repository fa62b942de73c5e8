#pragma once

namespace engine {
class TypeRegistry;
}

// Declares the keyed object pool's types to the data files.
void RegisterPoolingTypes(engine::TypeRegistry& registry);

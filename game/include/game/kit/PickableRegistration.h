#pragma once

namespace engine {
class TypeRegistry;
}

// Declares the pickables, their pools and the pile grid to the data files. Safe to call twice.
void RegisterPickableTypes(engine::TypeRegistry& registry);

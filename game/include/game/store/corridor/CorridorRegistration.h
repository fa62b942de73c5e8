#pragma once

namespace engine {
class TypeRegistry;
}

// The side corridor's gems, hazards and stage.
void RegisterCorridorTypes(engine::TypeRegistry& r);

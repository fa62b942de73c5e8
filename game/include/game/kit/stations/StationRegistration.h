#pragma once

namespace engine {
class TypeRegistry;
}

namespace Tillwork {
// Declares the collector base, the source spawner and the source collector to the data files.
void RegisterStationTypes(engine::TypeRegistry& registry);
}  // namespace Tillwork

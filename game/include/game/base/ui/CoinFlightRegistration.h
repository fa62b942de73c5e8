#pragma once

namespace engine {
class TypeRegistry;
}

// Declares the interface's coin flight to the data files.
void RegisterCoinFlightTypes(engine::TypeRegistry& registry);

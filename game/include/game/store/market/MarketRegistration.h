#pragma once

namespace engine {
class TypeRegistry;
}

// Declares the market shelves' types (slots, the shelf) to the data files.
void RegisterMarketTypes(engine::TypeRegistry& registry);

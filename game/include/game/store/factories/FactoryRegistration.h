#pragma once

namespace engine {
class TypeRegistry;
}

// Declares the machines (stockpilers, factories, the multiple-condition producer, its monitor and
// their rulesets) to the data files. After the stations and the shelves.
void RegisterFactoryTypes(engine::TypeRegistry& registry);

#pragma once

namespace engine {
class TypeRegistry;
}

// The shop: its database's manager, the items shown in its list, its panel, the figure's outfit.
void RegisterShopTypes(engine::TypeRegistry& r);

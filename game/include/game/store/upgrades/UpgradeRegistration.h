#pragma once

namespace engine {
class TypeRegistry;
}

// The upgrade stations and their zone.
void RegisterUpgradeTypes(engine::TypeRegistry& r);

#pragma once

namespace engine {
class TypeRegistry;
}

// The interface panels: the panel base's kinds, the registry and the settings.
void RegisterPanelTypes(engine::TypeRegistry& r);

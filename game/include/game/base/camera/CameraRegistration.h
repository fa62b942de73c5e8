#pragma once

namespace engine {
class TypeRegistry;
}

// Declares the camera helpers (the see-through camera) to the data files.
void RegisterCameraTypes(engine::TypeRegistry& registry);

#pragma once

namespace engine {

class TypeRegistry;

// Declares the drawing components and assets to the data files: MeshShape, MeshRenderer,
// Material, SpriteShape, Sprite, DirectionalLight and CharacterRig. Needs no GL: headless runs load
// the same files.
void RegisterRenderTypes(TypeRegistry& registry);

}  // namespace engine

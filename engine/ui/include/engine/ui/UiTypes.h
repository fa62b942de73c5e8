#pragma once

namespace engine {

class TypeRegistry;

// Declares the interface and camera components to the data files: Canvas, UIRect, Image,
// CanvasGroup, Button, LayoutElement, LayoutGroup, Camera and FollowCamera.
void RegisterUiTypes(TypeRegistry& registry);

}  // namespace engine

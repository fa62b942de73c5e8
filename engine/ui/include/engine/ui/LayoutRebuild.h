#pragma once

namespace engine {

class Object;
class UIRect;

// Lays out at once every active layout group on `rect`'s object and beneath it, outer groups
// first, so that positions and sizes read right away are final.
void LayoutRebuild(UIRect& rect);
// The same from any object (a canvas, say).
void LayoutRebuild(Object& root);

}  // namespace engine

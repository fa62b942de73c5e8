#pragma once

namespace engine {
class TypeRegistry;
}

// Declares the endless decorative motions (hover, turn, pulse, billboard) to the data files.
void RegisterLoopingAnimationTypes(engine::TypeRegistry& registry);

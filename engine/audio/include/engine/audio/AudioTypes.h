#pragma once

namespace engine {

class TypeRegistry;

// Declares AudioClip and AudioSource to the data files.
void RegisterAudioTypes(TypeRegistry& registry);

}  // namespace engine

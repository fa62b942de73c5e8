#pragma once

namespace engine {
class AudioClip;
class World;
}  // namespace engine

// Plays `clip` once, at once, on a free sound player of `world`'s keyed pool: an event's one-shot
// that neither waits for nor cuts any other sound. Nothing without a clip or a pool. The clip is
// a shared asset, not owned.
void PlayPooledSound(engine::World& world, engine::AudioClip* clip);

#pragma once
#include <engine/Result.h>

namespace engine {
class World;
}

// Reloads the game's data files (the world's assets folder) into a running world, for a
// designer who edits them while playing:
//  - the folder is read and checked whole first (every asset, template and scene of the build,
//    the levels the level lists name, the layer table); a fault changes nothing: the level plays on
//    and the failure holds the fault in one line, naming the file, the place and the field;
//  - otherwise every scene is unloaded, the new layer table, assets and templates take the old
//    ones' place,
//    and the start-up scene, the interface and the current level are loaded at once, without
//    the start-up waits;
//  - carried over in memory, never read back from disk: every saveable's value (money paid in
//    part into a zone not yet open comes back, since the zone starts unpaid again), the
//    preferences (never touched), the player's place and facing, and whether the game and the
//    level had started (a started level goes on without the tap to start). Everything else
//    (the items in piles and hands, customers, machines' work) starts as the level starts;
//    hired employees and paid zones come back from the preferences, as at a start.
// The level's components start at the next frame; the restored values and the started state
// are applied then, after their first frame's restorers.
[[nodiscard]] engine::Status ReloadAssets(engine::World& world);

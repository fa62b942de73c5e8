#include "game/GameSetup.h"

#include <engine/Project.h>
#include <engine/World.h>
#include <engine/animation/AnimationTypes.h>
#include <engine/audio/AudioSystem.h>
#include <engine/audio/AudioTypes.h>
#include <engine/input/Input.h>
#include <engine/navigation/NavigationSystem.h>
#include <engine/navigation/NavigationTypes.h>
#include <engine/physics/CharacterWalker.h>
#include <engine/physics/PhysicsTypes.h>
#include <engine/physics/PhysicsWorld.h>
#include <engine/render/RenderTypes.h>
#include <engine/ui/Screen.h>
#include <engine/ui/UiTypes.h>

#include "game/GameTypes.h"

void SetUpGameWorld(engine::World& world) {
  engine::Screen::Install(world);
  // Input first: the frame's pointer state is settled before the crowd and the components move.
  if (!world.GetSystem<engine::Input>()) world.AddSystem(std::make_unique<engine::Input>(world));
  world.AddSystem(std::make_unique<engine::PhysicsWorld>(world));
  world.AddSystem(std::make_unique<engine::NavigationSystem>(world));
  // Audio: a silent backend until a window brings the sound device.
  if (!world.GetSystem<engine::AudioSystem>())
    world.AddSystem(std::make_unique<engine::AudioSystem>(world));

  RegisterAllTypes(world.Registry());
}

void RegisterAllTypes(engine::TypeRegistry& r) {
  engine::RegisterEngineTypes(r);
  engine::RegisterPhysicsTypes(r);
  engine::RegisterCharacterTypes(r);
  engine::RegisterNavigationTypes(r);
  engine::RegisterAnimationTypes(r);
  engine::RegisterUiTypes(r);
  engine::RegisterAudioTypes(r);
  engine::RegisterRenderTypes(r);  // drawing data loads headless too
  RegisterGameTypes(r);
}

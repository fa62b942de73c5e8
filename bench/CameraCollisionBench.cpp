// The see-through camera's frame: a player walking back and forth behind a row of canopies, so
// that the line to it leaves one canopy for the next or for open floor every few frames. The
// heap allocations per frame, once every canopy has been see-through once, should be none.
#include <benchmark/benchmark.h>

#include <cmath>
#include <filesystem>
#include <fstream>
#include <string>

#include <engine/Object.h>
#include <engine/Transform.h>
#include <engine/World.h>
#include <engine/physics/BoxCollider.h>
#include <engine/physics/PhysicsWorld.h>
#include <engine/render/Material.h>
#include <engine/render/MeshRenderer.h>

#include "game/GameSetup.h"
#include "game/base/camera/CameraCollision.h"

#include "AllocationCounter.h"

namespace {

constexpr float kFrame = 1.f / 50.f;  // seconds: one physics step a frame

void BM_SeeThroughCameraFrame(benchmark::State& state) {
  engine::World world;
  SetUpGameWorld(world);
  const std::filesystem::path layers =
      std::filesystem::temp_directory_path() / "cs_bench_layers.json";
  std::ofstream(layers) << R"({"layers": ["Default", "Canopy"]})";
  engine::PhysicsWorld& physics = engine::PhysicsWorld::Of(world);
  if (!physics.LoadSettings(layers)) {
    state.SkipWithError("the layer table does not load");
    return;
  }
  std::filesystem::remove(layers);
  engine::Material own, seeThrough;
  seeThrough.color.w = 0.3f;
  engine::Object* player = world.CreateObject("Player");
  engine::Object* cam = world.CreateObject("Camera");
  cam->GetTransform().SetPosition({0, 10, -10});
  cam->GetTransform().LookAt({0, 1, 0});
  auto* camera = cam->AddComponent<CameraCollision>();
  camera->CamOcclusion = {"Canopy"};
  camera->TransparentMaterial = &seeThrough;
  camera->targetTransform = player;
  for (int i = -3; i <= 3; ++i) {  // canopies 3 units apart across the line
    engine::Object* canopy = world.CreateObject("Canopy");
    canopy->SetLayer(1);
    canopy->GetTransform().SetPosition({3.f * static_cast<float>(i), 5.5f, -5.f});
    canopy->AddComponent<engine::BoxCollider>()->SetSize(engine::Vec3(2.f));
    for (int k = 0; k < 2; ++k) canopy->AddComponent<engine::MeshRenderer>()->material = &own;
  }
  int frame = 0;
  const auto step = [&] {
    const float t = static_cast<float>(frame++) * kFrame;
    player->GetTransform().SetPosition({8.f * std::sin(t), 0, 0});  // sweeps x −8 … 8
    world.Step(kFrame);
  };
  for (int i = 0; i < 500; ++i) step();  // ten seconds: every canopy has been in the way
  int swaps = 0;
  const uint64_t before = AllocationCount();
  for (auto _ : state) {
    const engine::Object* was = camera->lastHit.Get();
    step();
    if (camera->lastHit.Get() != was) ++swaps;
  }
  state.counters["allocs_per_frame"] = benchmark::Counter(
      static_cast<double>(AllocationCount() - before), benchmark::Counter::kAvgIterations);
  state.counters["swaps"] = swaps;
}
BENCHMARK(BM_SeeThroughCameraFrame)->Unit(benchmark::kMicrosecond);

}  // namespace

// Frame time of the renderer at the phone's 540 × 960 under whatever GL the machine offers
// offscreen (Mesa's software renderer on CI): the median, 99th percentile and worst of 600
// frames, each a world step, a render and a wait for the GL to finish, and the same of the
// render and wait alone; the CPU time per frame of every thread (the GL's own included: steadier
// than the wall clock on a busy machine) and of the calling thread alone; the draw calls per frame
// against the objects drawn; the heap allocations per frame, in all and in Render alone (where only
// buffers growing for new elements allocate). Three scenes: the shipped store as the program loads
// it, the shipped store with every zone open (restored as paid) after two game minutes of the
// built-in player, who keeps playing while it is timed, and a busy store floor built in code
// (shelves, trees, item piles, customers with labels). Skipped with the reason when no GL context
// can be had. With CS_RENDER_BENCH_PNG set to a folder, each scene's last frame is written there as
// a PNG, to look at what was timed; CS_RENDER_BENCH_ASSETS names another asset folder for the
// shipped store. LP_NUM_THREADS sets how many threads Mesa's software renderer draws with.
#include <benchmark/benchmark.h>
#include <unistd.h>

#include <algorithm>
#include <chrono>
#include <ctime>
#include <cstdlib>
#include <filesystem>
#include <memory>
#include <string>
#include <vector>

#include <engine/FileIO.h>
#include <engine/Label.h>
#include <engine/Log.h>
#include <engine/Project.h>
#include <engine/SceneManager.h>
#include <engine/World.h>
#include <engine/physics/PhysicsWorld.h>
#include <engine/render/MeshRenderer.h>
#include <engine/render/OffscreenContext.h>
#include <engine/render/PngWriter.h>
#include <engine/render/Renderer.h>
#include <engine/ui/Camera.h>
#include <engine/ui/Screen.h>

#include "AutoPlayer.h"
#include "game/GameSetup.h"

#include "AllocationCounter.h"
#include "ShippedStore.h"

namespace {

namespace fs = std::filesystem;

constexpr int kWidth = 540;   // pixels
constexpr int kHeight = 960;  // pixels
constexpr int kFrames = 600;
constexpr float kFrame = 1.f / 60.f;   // seconds
constexpr int kChainLength = 14;       // the shipped chain: every zone restored as paid
constexpr int kPlayFrames = 60 * 120;  // two game minutes of play before the timing

// The value below which `share` of the sorted `ms` lie.
double Quantile(const std::vector<double>& ms, double share) {
  return ms[std::min(ms.size() - 1, static_cast<size_t>(share * static_cast<double>(ms.size())))];
}

// CPU time of the whole process, every thread's: steadier than the wall clock on a busy machine,
// where the software renderer's threads wait their turn.
double ProcessCpuMs(clockid_t clock = CLOCK_PROCESS_CPUTIME_ID) {
  timespec t{};
  ::clock_gettime(clock, &t);
  return static_cast<double>(t.tv_sec) * 1e3 + static_cast<double>(t.tv_nsec) * 1e-6;
}

void Report(benchmark::State& state, std::vector<double>& ms, const char* prefix) {
  std::sort(ms.begin(), ms.end());
  const std::string p = prefix;
  state.counters[p + "median_ms"] = Quantile(ms, 0.5);
  state.counters[p + "p99_ms"] = Quantile(ms, 0.99);
  state.counters[p + "worst_ms"] = ms.back();
}

// Times kFrames frames of `world` and reports the figures on `state`; `player`, if any, looks
// and drags before each world step.
void TimeFrames(benchmark::State& state, engine::World& world, const char* name,
                AutoPlayer* player = nullptr) {
  engine::OffscreenContext context;
  if (const engine::Status made = context.Create(kWidth, kHeight); !made) {
    state.SkipWithError(("no GL context: " + made.error()).c_str());
    return;
  }
  engine::Renderer renderer;
  if (const engine::Status started = renderer.Init(); !started) {
    state.SkipWithError(("the renderer cannot start: " + started.error()).c_str());
    return;
  }
  engine::Screen::Install(world).SetSize({kWidth, kHeight});
  std::vector<double> ms(kFrames);
  std::vector<double> renderMs(kFrames);  // Render and the wait alone
  uint64_t allocations = 0;               // the whole frame
  uint64_t renderAllocations = 0;         // in Render alone
  double cpu = 0.0;                       // milliseconds of every thread's time, the GL's included
  double mainCpu = 0.0;                   // and of this thread's alone
  for (auto _ : state) {
    for (int i = 0; i < 10; ++i) {  // warm: buffers grown, shaders compiled by the driver
      if (player) player->Tick();
      world.Step(kFrame);
      renderer.Render(world, kWidth, kHeight);
    }
    renderer.Finish();
    allocations = AllocationCount();
    cpu = ProcessCpuMs();
    mainCpu = ProcessCpuMs(CLOCK_THREAD_CPUTIME_ID);
    for (int i = 0; i < kFrames; ++i) {
      const auto start = std::chrono::steady_clock::now();
      if (player) player->Tick();
      world.Step(kFrame);
      const uint64_t before = AllocationCount();
      const auto render = std::chrono::steady_clock::now();
      renderer.Render(world, kWidth, kHeight);
      renderAllocations += AllocationCount() - before;
      renderer.Finish();
      const auto end = std::chrono::steady_clock::now();
      ms[static_cast<size_t>(i)] = std::chrono::duration<double, std::milli>(end - start).count();
      renderMs[static_cast<size_t>(i)] =
          std::chrono::duration<double, std::milli>(end - render).count();
    }
    allocations = AllocationCount() - allocations;
    cpu = ProcessCpuMs() - cpu;
    mainCpu = ProcessCpuMs(CLOCK_THREAD_CPUTIME_ID) - mainCpu;
  }
  if (const char* folder = std::getenv("CS_RENDER_BENCH_PNG")) {
    std::vector<uint8_t> rgba;
    const std::string file = (fs::path(folder) / (std::string(name) + ".png")).string();
    if (!renderer.ReadPixels(kWidth, kHeight, rgba))
      state.SkipWithError("cannot read the last frame back");
    else if (const engine::Status written = engine::WritePng(file, kWidth, kHeight, rgba); !written)
      state.SkipWithError(("cannot keep the last frame: " + written.error()).c_str());
  }
  Report(state, ms, "");
  Report(state, renderMs, "render_");
  const engine::RenderStats& s = renderer.Stats();
  state.counters["draw_calls"] = s.drawCalls;
  state.counters["meshes"] = s.meshesDrawn;
  state.counters["labels"] = s.labelsDrawn;
  state.counters["images"] = s.imagesDrawn;
  state.counters["cpu_ms_per_frame"] = cpu / kFrames;
  state.counters["main_cpu_ms_per_frame"] = mainCpu / kFrames;
  state.counters["allocs_per_frame"] = static_cast<double>(allocations) / kFrames;
  state.counters["render_allocs_per_frame"] = static_cast<double>(renderAllocations) / kFrames;
}

void BM_RenderShippedLevel(benchmark::State& state) {
  const fs::path data =
      fs::temp_directory_path() / ("cs-render-bench-" + std::to_string(::getpid()));
  fs::create_directories(data);
  const char* other = std::getenv("CS_RENDER_BENCH_ASSETS");
  const fs::path assets = other ? fs::path(other) : bench::ShippedAssets();
  {
    engine::World world(engine::WorldConfig{1, data, assets});
    SetUpGameWorld(world);
    if (const engine::Status opened = bench::OpenShippedStore(world, assets); !opened) {
      state.SkipWithError(("the shipped level does not load: " + opened.error()).c_str());
    } else {
      TimeFrames(state, world, "shipped-level");
    }
  }
  std::error_code ec;
  fs::remove_all(data, ec);
}
BENCHMARK(BM_RenderShippedLevel)->Iterations(1)->Unit(benchmark::kMillisecond);

void BM_RenderFullStore(benchmark::State& state) {
  const fs::path data =
      fs::temp_directory_path() / ("cs-render-bench-full-" + std::to_string(::getpid()));
  fs::create_directories(data);
  (void)engine::WriteFileAtomic(data / "prefs.json",
                                R"({"UnlockerIndex": )" + std::to_string(kChainLength) + "}\n");
  const fs::path assets = bench::ShippedAssets();
  engine::Log::SetLevel("warning");  // no progress lines in the figures
  {
    engine::World world(engine::WorldConfig{7, data, assets});
    SetUpGameWorld(world);
    if (const engine::Status opened = bench::OpenShippedStore(world, assets); !opened) {
      state.SkipWithError(("the shipped level does not load: " + opened.error()).c_str());
    } else {
      AutoPlayer player(world);
      for (int i = 0; i < kPlayFrames; ++i) {
        player.Tick();
        world.Step(kFrame);
      }
      TimeFrames(state, world, "full-store", &player);
    }
    world.Scenes().UnloadAll();
  }
  engine::Log::SetLevel("info");
  std::error_code ec;
  fs::remove_all(data, ec);
}
BENCHMARK(BM_RenderFullStore)->Iterations(1)->Unit(benchmark::kMillisecond);

engine::MeshRenderer& Mesh(engine::World& w, engine::Object* parent, engine::MeshShape shape,
                           engine::Vec3 at, engine::Vec3 size, engine::Vec4 color) {
  engine::Object* o = w.CreateObject("Mesh", parent);
  o->GetTransform().SetLocalPosition(at);
  auto* m = o->AddComponent<engine::MeshRenderer>();
  m->shape = shape;
  m->size = size;
  m->color = color;
  return *m;
}

// A store floor as busy as a late game: 8 shelves of 8 items, 10 trees with pods, 20 customers
// carrying 4 items each with a label, a money pile of 60 bills; about 300 shapes.
void BM_RenderBusyStore(benchmark::State& state) {
  using engine::MeshShape;
  using engine::Vec3;
  using engine::Vec4;
  engine::World world;
  engine::RegisterEngineTypes(world.Registry());
  engine::Object* cam = world.CreateObject("Main Camera");
  cam->SetTag("MainCamera");
  cam->GetTransform().SetPosition({0, 14, -10});
  cam->GetTransform().LookAt({0, 0, 0});
  cam->AddComponent<engine::Camera>()->fieldOfView = 40.f;
  Mesh(world, nullptr, MeshShape::Box, {0, -0.5f, 0}, {32, 1, 40}, {0.87f, 0.8f, 0.7f, 1});
  for (int s = 0; s < 8; ++s) {
    engine::Object* shelf = world.CreateObject("Shelf");
    shelf->GetTransform().SetPosition({-7.f + 2.f * static_cast<float>(s), 0, 5});
    Mesh(world, shelf, MeshShape::Box, {0, 0.4f, 0}, {1.6f, 0.8f, 0.8f}, {0.55f, 0.36f, 0.24f, 1});
    for (int i = 0; i < 8; ++i)
      Mesh(world, shelf, MeshShape::Box,
           {-0.6f + 0.35f * static_cast<float>(i % 4), 0.85f,
            -0.15f + 0.3f * static_cast<float>(i / 4)},
           {0.3f, 0.06f, 0.15f}, {0.36f, 0.2f, 0.12f, 1});
  }
  for (int t = 0; t < 10; ++t) {
    engine::Object* tree = world.CreateObject("Tree");
    tree->GetTransform().SetPosition(
        {-12.f + 2.5f * static_cast<float>(t % 5), 0, -8.f + 4.f * static_cast<float>(t / 5)});
    Mesh(world, tree, MeshShape::Cylinder, {0, 1.2f, 0}, {0.4f, 2.4f, 0.4f},
         {0.45f, 0.3f, 0.2f, 1});
    Mesh(world, tree, MeshShape::Sphere, {0, 2.6f, 0}, {2.f, 1.6f, 2.f}, {0.38f, 0.62f, 0.34f, 1});
    for (int p = 0; p < 3; ++p)
      Mesh(world, tree, MeshShape::Sphere, {0.6f - 0.5f * static_cast<float>(p), 1.9f, 0.5f},
           {0.22f, 0.32f, 0.22f}, {0.82f, 0.48f, 0.22f, 1});
  }
  for (int c = 0; c < 20; ++c) {
    engine::Object* customer = world.CreateObject("Customer");
    customer->GetTransform().SetPosition(
        {-9.f + static_cast<float>(c), 0, -4.f + static_cast<float>(c % 3)});
    Mesh(world, customer, MeshShape::Capsule, {0, 0.8f, 0}, {0.7f, 1.6f, 0.7f},
         {0.35f, 0.55f, 0.8f, 1});
    Mesh(world, customer, MeshShape::Sphere, {0, 1.75f, 0}, Vec3(0.45f), {0.95f, 0.8f, 0.68f, 1});
    for (int i = 0; i < 4; ++i)
      Mesh(world, customer, MeshShape::Box, {0, 0.9f + 0.3f * static_cast<float>(i), -0.45f},
           {0.5f, 0.1f, 0.25f}, {0.36f, 0.2f, 0.12f, 1});
    engine::Object* bubble = world.CreateObject("Bubble", customer);
    bubble->GetTransform().SetLocalPosition({0, 2.5f, 0});
    auto* l = bubble->AddComponent<engine::Label>();
    l->text = "3/5";
    l->fontSize = 0.6f;
  }
  for (int b = 0; b < 60; ++b)
    Mesh(world, nullptr, MeshShape::Box,
         {8.f + 0.6f * static_cast<float>(b % 3), 0.05f + 0.1f * static_cast<float>(b / 6),
          -12.f + 0.35f * static_cast<float>((b / 3) % 2)},
         {0.5f, 0.08f, 0.3f}, {0.42f, 0.72f, 0.4f, 1});
  TimeFrames(state, world, "busy-store");
}
BENCHMARK(BM_RenderBusyStore)->Iterations(1)->Unit(benchmark::kMillisecond);

}  // namespace

// The interface's coin flights once warm: a money item reaches the player every other frame, its
// coin (a pooled image) flies to the counter, which counts up and punches; twenty world objects
// hover and turn meanwhile. allocs_per_frame is the heap allocations of a frame: 0 is the aim.
#include <benchmark/benchmark.h>

#include <cstdint>
#include <string>

#include <engine/AssetDatabase.h>
#include <engine/Label.h>
#include <engine/Object.h>
#include <engine/World.h>
#include <engine/ui/Camera.h>
#include <engine/ui/Canvas.h>
#include <engine/ui/UIRect.h>

#include "AllocationCounter.h"
#include "game/GameSetup.h"
#include "game/base/pooling/PoolingSystem.h"
#include "game/base/ui/CoinWorldToUIConverter.h"
#include "game/base/utilities/HoverAnimation.h"
#include "game/base/utilities/RotationAnimation.h"
#include "game/kit/SaveableRuntimeIntVariable.h"
#include "game/kit/counters/ResourceUI.h"

namespace {

// Measures heap allocations per frame for a stream of coin arrivals in a world built once by the
// constructor. The money value, the counter's event asset and the icon are shared between the
// counter's component and the coin converter, which is what joins the two halves. Frame raises the
// value, fires the event and steps the world; the benchmark calls it unmeasured until warm, then
// reads the allocation count on both sides of the timed loop.
constexpr float kFrame = 1.f / 60.f;
// Four game seconds at 1/60 s, which is 120 arrivals before counting begins.
constexpr int kWarmFrames = 240;

class CoinFlights {
 public:
  CoinFlights() {
    SetUpGameWorld(world_);
    money_ = &world_.Assets().Add<Tillwork::DataAssets::SaveableRuntimeIntVariable>("Money");
    counterUI_ =
        &world_.Assets().Add<Tillwork::DataAssets::RuntimeResourceUIVariable>("MoneyCounterUI");
    world_.Assets().AddTemplate("CoinImage", engine::Json::parse(R"({"name": "CoinImage",
      "components": [{"type": "UIRect", "sizeDelta": [30, 30]}, {"type": "RotationAnimation"}]})"));
    engine::Object* cam = world_.CreateObject("Main Camera");
    cam->SetTag("MainCamera");
    cam->AddComponent<engine::Camera>();
    cam->GetTransform().SetPosition(engine::Vec3(0.f, 12.f, -10.f));
    cam->GetTransform().SetEulerAngles(engine::Vec3(50.f, 0.f, 0.f));
    engine::Object* canvas = world_.CreateObject("Canvas");
    auto* c = canvas->AddComponent<engine::Canvas>();
    engine::Object* icon = world_.CreateObject("Coin Icon", canvas);
    icon->AddComponent<engine::UIRect>()->SetStoredAnchoredPosition(engine::Vec2(-200.f, 400.f));
    engine::Object* counter = world_.CreateObject("MoneyCounter", canvas);
    // Kept inactive until its component's fields are assigned, so the component never becomes
    // active with them unset.
    counter->SetActive(false);
    counter->AddComponent<engine::UIRect>();
    auto* ui = counter->AddComponent<Tillwork::ResourceUI>();
    ui->ResourceImageScalable = icon;
    ui->_runtimeResourceUIVariable = counterUI_;
    ui->_resource = money_;
    ui->_valueText = counter->AddComponent<engine::Label>();
    counter->SetActive(true);
    engine::Object* pools = world_.CreateObject("PoolingSystem");
    // Inactive for the same reason: the pool's record and the converter's references must be in
    // place before either component goes live.
    pools->SetActive(false);
    auto* pool = pools->AddComponent<PoolingSystem>();
    SourceObjects record;
    record.ID = "CoinImage";
    record.SourcePrefab = engine::TemplateRef(world_.Assets().FindTemplate("CoinImage"));
    record.MinNumberOfObject = 30;
    pool->SourceObjects.push_back(record);
    auto* converter = pools->AddComponent<CoinWorldToUIConverter>();
    // The same icon object that the counter holds as its scalable image.
    converter->GemImageTarget = icon;
    converter->Canvas = c;
    converter->_moneyCounter = counterUI_;
    pools->SetActive(true);
    for (int i = 0; i < 20; ++i) {
      engine::Object* deco = world_.CreateObject("Deco " + std::to_string(i));
      deco->AddComponent<HoverAnimation>()->HoverDistance = 0.1f;
      deco->AddComponent<RotationAnimation>();
    }
  }

  void Frame() {
    // The counter is incremented first, so frame 1 only steps and frame 2 brings the first
    // arrival.
    if (++frame_ % 2 == 0) {
      money_->SetRuntimeValue(money_->RuntimeValue() + 1);
      // Invoked after the value is raised, so a listener that reads it sees the new amount. On
      // even frames x runs through 2, 4, 6, 1, 3, 5, 0, then repeats.
      counterUI_->ResourceArrived.Invoke(engine::Vec3(static_cast<float>(frame_ % 7), 1.f, 2.f));
    }
    world_.Step(kFrame);
  }

 private:
  engine::World world_;
  // Both point at assets added to the world's database and are not owned here.
  Tillwork::DataAssets::SaveableRuntimeIntVariable* money_ = nullptr;
  Tillwork::DataAssets::RuntimeResourceUIVariable* counterUI_ = nullptr;
  uint64_t frame_ = 0;
};

void BM_CoinFlights(benchmark::State& state) {
  CoinFlights flights;
  for (int i = 0; i < kWarmFrames; ++i) flights.Frame();
  const uint64_t before = AllocationCount();
  for (auto _ : state) flights.Frame();
  // Averaged over frames with and without an arrival: one allocation per arrival would read about
  // 0.5.
  state.counters["allocs_per_frame"] = benchmark::Counter(
      static_cast<double>(AllocationCount() - before), benchmark::Counter::kAvgIterations);
}

}  // namespace

BENCHMARK(BM_CoinFlights)->Unit(benchmark::kMicrosecond);

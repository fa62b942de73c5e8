// A screen canvas of n rows in a vertical layout group, each row a rectangle with an image and
// a label, once warm. Settled: nothing beneath the canvas changes, and its frame should cost the
// same at any n. One row's text: a label rewritten every frame (drawn, not laid out). One row's
// place: a row moved through its transform every frame, which lays the whole canvas out again.
// allocs_per_frame is the heap allocations of a frame: 0 is the aim.
#include <benchmark/benchmark.h>

#include <cstdint>
#include <string>

#include <engine/Label.h>
#include <engine/Object.h>
#include <engine/Project.h>
#include <engine/World.h>
#include <engine/ui/Canvas.h>
#include <engine/ui/Image.h>
#include <engine/ui/LayoutElement.h>
#include <engine/ui/LayoutGroup.h>
#include <engine/ui/UIRect.h>
#include <engine/ui/UiTypes.h>

#include "AllocationCounter.h"

namespace {

constexpr float kFrame = 1.f / 60.f;
constexpr int kWarmFrames = 30;

enum class Change { None, Text, Place };

class RowsCanvas {
 public:
  explicit RowsCanvas(int rows) {
    engine::RegisterEngineTypes(world_.Registry());
    engine::RegisterUiTypes(world_.Registry());
    engine::Object* canvas = world_.CreateObject("Canvas");
    canvas->AddComponent<engine::Canvas>();
    engine::Object* list = world_.CreateObject("List", canvas);
    auto* listRect = list->AddComponent<engine::UIRect>();
    listRect->SetAnchorMin({0.f, 0.f});
    listRect->SetAnchorMax({1.f, 1.f});
    listRect->SetSizeDelta({0.f, 0.f});
    list->AddComponent<engine::LayoutGroup>()->SetChildForceExpandHeight(false);
    for (int i = 0; i < rows; ++i) {
      engine::Object* row = world_.CreateObject("Row " + std::to_string(i), list);
      row->AddComponent<engine::UIRect>();
      row->AddComponent<engine::LayoutElement>()->SetPreferredHeight(20.f);
      row->AddComponent<engine::Image>();
      engine::Object* text = world_.CreateObject("Text", row);
      auto* r = text->AddComponent<engine::UIRect>();
      r->SetAnchorMin({0.f, 0.f});
      r->SetAnchorMax({1.f, 1.f});
      auto* label = text->AddComponent<engine::Label>();
      label->SetText("row " + std::to_string(i));
      if (i == rows / 2) {
        label_ = label;
        moved_ = row;
      }
    }
  }

  void Frame(Change change) {
    ++frame_;
    if (change == Change::Text) label_->text.assign(frame_ % 2 ? "ten" : "eleven");
    if (change == Change::Place) {
      engine::Transform& t = moved_->GetTransform();
      engine::Vec3 p = t.LocalPosition();
      p.x = frame_ % 2 ? 1.f : 0.f;
      t.SetLocalPosition(p);
    }
    world_.Step(kFrame);
  }

 private:
  engine::World world_;
  engine::Label* label_ = nullptr;
  engine::Object* moved_ = nullptr;
  uint64_t frame_ = 0;
};

void BM_CanvasFrame(benchmark::State& state) {
  const auto change = static_cast<Change>(state.range(1));
  RowsCanvas canvas(static_cast<int>(state.range(0)));
  for (int i = 0; i < kWarmFrames; ++i) canvas.Frame(change);
  const uint64_t before = AllocationCount();
  for (auto _ : state) canvas.Frame(change);
  state.counters["allocs_per_frame"] = benchmark::Counter(
      static_cast<double>(AllocationCount() - before), benchmark::Counter::kAvgIterations);
}

}  // namespace

// Second argument: 0 settled, 1 one row's text, 2 one row's place.
BENCHMARK(BM_CanvasFrame)
    ->ArgsProduct({{100, 1000, 10000}, {0, 1, 2}})
    ->Unit(benchmark::kMicrosecond);

#pragma once
// Small component and asset types the engine tests build from code and from data files.
#include <functional>
#include <string>
#include <string_view>
#include <vector>

#include "engine/Component.h"
#include "engine/DataAsset.h"
#include "engine/Event.h"
#include "engine/Math.h"
#include "engine/Object.h"
#include "engine/Project.h"
#include "engine/Ref.h"
#include "engine/TypeRegistry.h"

namespace enginetest {

// Every lifecycle call of every Probe, as "label.Hook", in call order.
inline std::vector<std::string>& Journal() {
  static std::vector<std::string> lines;
  return lines;
}

// The journal lines whose hook is one of `hooks` (all lines when empty).
inline std::vector<std::string> JournalOf(std::initializer_list<std::string_view> hooks) {
  std::vector<std::string> out;
  for (const std::string& l : Journal()) {
    const std::string_view hook = std::string_view(l).substr(l.find('.') + 1);
    for (std::string_view h : hooks)
      if (h == hook) out.push_back(l);
  }
  return out;
}

// Records its lifecycle in the journal; `react` lets a test act inside a hook.
class Probe : public engine::Component {
 public:
  std::string label;  // the journal name; the object's name when empty
  std::function<void(Probe&, std::string_view hook)> react;
  int updates = 0;
  int fixedUpdates = 0;
  int lateUpdates = 0;
  int pings = 0;

  void Awake() override { Note("Awake"); }
  void OnEnable() override { Note("OnEnable"); }
  void Start() override { Note("Start"); }
  void FixedUpdate() override {
    ++fixedUpdates;
    Note("FixedUpdate");
  }
  void Update() override {
    ++updates;
    Note("Update");
  }
  void LateUpdate() override {
    ++lateUpdates;
    Note("LateUpdate");
  }
  void OnDisable() override { Note("OnDisable"); }
  void OnDestroy() override { Note("OnDestroy"); }
  void OnApplicationPause(bool paused) override { Note(paused ? "Pause" : "Resume"); }
  void OnApplicationQuit() override { Note("Quit"); }

  void Ping() {
    ++pings;
    Note("Ping");
  }
  void Toggle(bool on) { SetEnabled(on); }

 private:
  void Note(std::string_view hook) {
    Journal().push_back((label.empty() ? GetObject().Name() : label) + "." + std::string(hook));
    if (react) react(*this, hook);
  }
};

// A component without per-frame hooks (the loop never visits it).
class Quiet : public engine::Component {};

class TestAsset : public engine::DataAsset {
 public:
  int value = 0;
  std::string note;
  TestAsset* other = nullptr;
  engine::TemplateRef prefab;
  engine::Ref<engine::Object> where;  // assets live outside scenes: never set from data
  bool loaded = false;
  void OnAssetLoaded() override { loaded = true; }
};

class OtherAsset : public engine::DataAsset {};

enum class Flavour { Milk = 1, Dark = 2, White = 7 };

struct Grid {
  int rows = 1;
  int columns = 1;
};

// A field of every kind the data files know.
class Holder : public engine::Component {
 public:
  bool flag = false;
  int count = 0;
  uint8_t small = 0;
  float speed = 0.f;
  std::string text;
  engine::Vec3 offset{0.f};
  engine::Quat turn{1.f, 0.f, 0.f, 0.f};
  Flavour flavour = Flavour::Milk;
  std::vector<int> numbers;
  Grid grid;
  TestAsset* asset = nullptr;
  engine::TemplateRef prefab;
  engine::Ref<engine::Object> target;
  engine::Ref<Probe> probe;
  std::vector<engine::Ref<engine::Object>> points;
  engine::Event<> onFire;

  void Fire() { onFire.Invoke(); }
  void SetCount(int n) { count = n; }
  void SetSpeed(float s) { speed = s; }
  void SetText(std::string t) { text = std::move(t); }
  void Aim(engine::Object* o) { target = o; }
};

// Keeps its Holder part away from offset 0, so that base-pointer adjustments show.
struct Padding {
  double pad[4] = {};
};
class SpecialHolder : public Padding, public Holder {
 public:
  int extra = 0;
};

inline void RegisterTestTypes(engine::TypeRegistry& r) {
  r.Enum<Flavour>("Flavour",
                  {{"Milk", Flavour::Milk}, {"Dark", Flavour::Dark}, {"White", Flavour::White}});
  r.Struct<Grid>("Grid").Field("rows", &Grid::rows).Field("columns", &Grid::columns);
  r.Asset<TestAsset>("TestAsset")
      .Field("value", &TestAsset::value)
      .Field("note", &TestAsset::note)
      .Field("other", &TestAsset::other)
      .Field("prefab", &TestAsset::prefab)
      .Field("where", &TestAsset::where);
  r.Asset<OtherAsset>("OtherAsset");
  r.Component<Probe>("Probe")
      .Field("label", &Probe::label)
      .Operation("Ping", &Probe::Ping)
      .Operation("Toggle", &Probe::Toggle);
  r.Component<Quiet>("Quiet");
  r.Component<Holder>("Holder")
      .Field("flag", &Holder::flag)
      .Field("count", &Holder::count)
      .Field("small", &Holder::small)
      .Field("speed", &Holder::speed)
      .Field("text", &Holder::text)
      .Field("offset", &Holder::offset)
      .Field("turn", &Holder::turn)
      .Field("flavour", &Holder::flavour)
      .Field("numbers", &Holder::numbers)
      .Field("grid", &Holder::grid)
      .Field("asset", &Holder::asset)
      .Field("prefab", &Holder::prefab)
      .Field("target", &Holder::target)
      .Field("probe", &Holder::probe)
      .Field("points", &Holder::points)
      .Field("onFire", &Holder::onFire)
      .Operation("Fire", &Holder::Fire)
      .Operation("SetCount", &Holder::SetCount)
      .Operation("SetSpeed", &Holder::SetSpeed)
      .Operation("SetText", &Holder::SetText)
      .Operation("Aim", &Holder::Aim);
  r.Component<SpecialHolder>("SpecialHolder").Base<Holder>().Field("extra", &SpecialHolder::extra);
}

}  // namespace enginetest

// Loading the data folder: what a good one builds, and what each kind of fault reports.
#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include <map>
#include <memory>

#include "EngineFixture.h"
#include "TempAssets.h"
#include "engine/AssetDatabase.h"
#include "engine/DataError.h"
#include "engine/Handle.h"
#include "engine/Label.h"
#include "engine/Project.h"
#include "engine/SceneBuilder.h"
#include "support/Succeeds.h"

namespace enginetest {
namespace {

using engine::Object;
using Files = std::map<std::string, std::string>;

// Fields with declared limits, each default within them.
struct Span {
  int low = 1;  // at least 1
};
// One component with each kind of declared limit. As the defaults keep all of them, a case that
// writes one bad field breaks that limit alone, and the message it gets can be compared in full.
class Gauge : public engine::Component {
 public:
  int level = 5;              // 1 to 10
  float ratio = 0.5f;         // 0.01 to 1: the low end is not exact in a float
  float rate = 1.f;           // above 0
  // It is bound by a second rule as well: it must not lie above `level`, which the check
  // registered for "floor" compares.
  int floor = 0;              // at least -3
  double cap = 0;             // at most 99.5
  std::vector<int> steps{1};  // not empty
  Span span;
};
// A price the code leaves at 0, which data must raise.
class Priced : public engine::Component {
 public:
  // The default itself breaks the limit. That shows that a field left out of the data is checked
  // too, not just the fields the data names.
  int price = 0;                       // above 0
  engine::Ref<engine::Object> anchor;  // must be set
};
// Watches a gauge elsewhere in the file: a rule that reads the gauge's own fields.
class Watcher : public engine::Component {
 public:
  engine::Ref<Gauge> gauge;  // its level must be at least 5
};
// Carries a limit on a data asset, so the same kind of check is seen to work outside scenes and
// components.
class LimitedAsset : public engine::DataAsset {
 public:
  int size = 1;  // 1 to 30
};

// Declares the limits through the registry's chained calls, where a limit belongs to the field
// named just before it. The bounds are repeated in the expected messages of BadCases() and in the
// edge values of ValuesOnTheLimitsLoad, so a change here must be made there too.
void RegisterLimitedTypes(engine::TypeRegistry& r) {
  r.Struct<Span>("Span").Field("low", &Span::low).Min(1);
  r.Component<Gauge>("Gauge")
      .Field("level", &Gauge::level)
      .Range(1, 10)
      .Field("ratio", &Gauge::ratio)
      .Range(0.01, 1)
      .Field("rate", &Gauge::rate)
      .GreaterThan(0)
      .Field("floor", &Gauge::floor)
      .Min(-3)
      .Field("cap", &Gauge::cap)
      .Max(99.5)
      .Field("steps", &Gauge::steps)
      .NotEmpty()
      .Field("span", &Gauge::span)
      .Check("floor", [](const Gauge& g) -> std::string {
        // An empty text means the rule holds; any other text becomes the message after the place.
        // Level 2 with floor 3 gives "must not be above level 2, got 3", reported at the field
        // "floor".
        if (g.floor <= g.level) return {};
        return "must not be above level " + std::to_string(g.level) + ", got " +
               std::to_string(g.floor);
      });
  r.Component<Priced>("Priced")
      .Field("price", &Priced::price)
      .GreaterThan(0)
      .Field("anchor", &Priced::anchor)
      .Required();
  // Both ends belong to the range; the table's case writes 31, the first value above it.
  r.Asset<LimitedAsset>("LimitedAsset").Field("size", &LimitedAsset::size).Range(1, 30);
  r.Component<Watcher>("Watcher")
      .Field("gauge", &Watcher::gauge)
      .CheckLinked("gauge", [](const Watcher& w) -> std::string {
        const Gauge* g = w.gauge.Get();
        // An unset reference passes, since there is no gauge to judge. The rule is about the other
        // object's field, so it needs that object's data to be read before it runs.
        if (!g || g->level >= 5) return {};
        return "watches a gauge of level " + std::to_string(g->level) + ", below 5";
      });
}

// Gives each case a fresh world that knows the engine's types, the shared test types and the
// limited ones above. They are registered before any data is read, because the loader finds types
// by the names in the data.
std::unique_ptr<engine::World> MakeWorld() {
  auto w = std::make_unique<engine::World>();
  engine::RegisterEngineTypes(w->Registry());
  RegisterTestTypes(w->Registry());
  RegisterLimitedTypes(w->Registry());
  return w;
}

// A folder that loads: one scene, two assets, one template. Cases replace single files.
Files GoodBase() {
  // Keys are paths below the data folder and values are file texts. A case lays its own entries
  // over these by key, so a file it does not name stays good and the reported fault can be put
  // down to the one it changed.
  return {
      {"build.json", R"({"scenes": [{"name": "Shop", "path": "scenes/Shop.json"}]})"},
      {"scenes/Shop.json", R"({"objects": []})"},
      {"data/assets.json",
       R"({"assets": [{"type": "TestAsset", "name": "Money"}, {"type": "OtherAsset", "name": "Other"}]})"},
      {"templates/Box.json", R"({"name": "Box", "children": [{"name": "Lid"}]})"},
  };
}

// A scene whose first object is `object`, followed by a "Door" with a component without hooks.
std::string Scene(const std::string& object) {
  // The second object gives references something to find: "Door" exists, while "Door/Knob" and
  // "Window" do not. Its one component is no Probe, which the cases about a missing component rely
  // on. An unnamed first object is reported as "#0".
  return R"({"objects": [)" + object + R"(, {"name": "Door", "components": [{"type": "Quiet"}]}]})";
}
// An object "H" with one Holder component holding `fields`.
std::string HolderWith(const std::string& fields) {
  // `fields` is the inside of a JSON object without its braces: "count": 1.5 becomes a Holder
  // entry with its type and that count. The object is named, so faults in it are reported at H and
  // not at #0.
  return Scene(R"({"name": "H", "components": [{"type": "Holder", )" + fields + "}]}");
}

// One fault and the message expected for it. How the message is compared depends on the case: in
// full when `whole` is set, in full after the Holder's place when it starts with a dot, and
// otherwise as a part of the error.
struct BadCase {
  const char* what;
  Files files;  // replacing or adding to the good base (an empty build list is left out)
  // Part of the error line; one starting with '.' is the whole line after the Holder on "H" in
  // scenes/Shop.json.
  std::string message;
  bool whole = false;  // `message` is the whole line
};

// Ends without a dot because the messages joined to it bring their own: ".count: ..." completes
// "scenes/Shop.json: H: Holder.count: ...".
const std::string kHolderPlace = "scenes/Shop.json: H: Holder";

// The table fixes how a place is written. A syntax error gives line and column, where the column
// is that of the last character of the token that does not fit: in the build list's case the text
// "path" ends at column 24. A fault in a file's outer shape gives a path such as /scenes/0, and
// one inside an object gives the names down to it, with #1 for an unnamed second child. A new
// message in the loader needs a row here.
std::vector<BadCase> BadCases() {
  return {
      // The build list.
      {"no build list", {{"build.json", ""}}, "build.json: cannot be read"},
      {"build list syntax",
       {{"build.json", "{\"scenes\": [\n  {\"name\": \"Shop\" \"path\": 1}]}"}},
       "build.json:2:24: JSON syntax error: "},
      {"build list shape", {{"build.json", "[]"}}, "build.json: /: the build list is"},
      {"build entry without path",
       {{"build.json", R"({"scenes": [{"name": "Shop"}]})"}},
       "build.json: /scenes/0: a build entry is {\"name\": ..., \"path\": ...}"},
      {"build list extra member",
       {{"build.json",
         R"({"scenes": [{"name": "Shop", "path": "scenes/Shop.json"}], "first": 0})"}},
       "build.json: /first: unknown member of the build list"},
      {"build entry extra member",
       {{"build.json", R"({"scenes": [{"name": "Shop", "path": "scenes/Shop.json", "pth": 1}]})"}},
       "build.json: /scenes/0/pth: unknown member of a build entry (name, path)"},
      {"scene named twice",
       {{"build.json",
         R"({"scenes": [{"name": "Shop", "path": "scenes/Shop.json"}, {"name": "Shop", "path": "scenes/Shop.json"}]})"}},
       "build.json: /scenes/1/name: a second scene named \"Shop\""},
      {"empty build",
       {{"build.json", R"({"scenes": []})"}},
       "build.json: /scenes: the build lists no scene"},
      {"missing scene file",
       {{"build.json", R"({"scenes": [{"name": "Shop", "path": "scenes/Nope.json"}]})"}},
       "scenes/Nope.json: cannot be read"},
      // Scene files.
      {"scene syntax",
       {{"scenes/Shop.json", "{\"objects\": [\n  {\"name\": \"A\",}\n]}"}},
       "scenes/Shop.json:2:16: JSON syntax error: "},
      {"scene shape",
       {{"scenes/Shop.json", "[]"}},
       "scenes/Shop.json: /: a scene file is {\"objects\": [ ... ]}"},
      {"scene extra member",
       {{"scenes/Shop.json", R"({"objects": [], "lights": 1})"}},
       "scenes/Shop.json: /lights: unknown member of a scene file"},
      {"objects not a list",
       {{"scenes/Shop.json", R"({"objects": {}})"}},
       "scenes/Shop.json: /objects: expected an array of objects, got an object"},
      // Objects.
      {"object misspelt member",
       {{"scenes/Shop.json", Scene(R"({"name": "A", "postion": [0, 0, 0]})")}},
       "scenes/Shop.json: A: postion: unknown member \"postion\" of an object"},
      {"object not an object",
       {{"scenes/Shop.json", Scene("3")}},
       "scenes/Shop.json: #0: expected an object description, got an integer"},
      {"slash in a name",
       {{"scenes/Shop.json", Scene(R"({"name": "A/B"})")}},
       "scenes/Shop.json: #0: name: an object name cannot contain '/'"},
      {"layer out of range",
       {{"scenes/Shop.json", Scene(R"({"layer": 32})")}},
       "scenes/Shop.json: #0: layer: a layer is 0 to 31"},
      {"active not a bool",
       {{"scenes/Shop.json", Scene(R"({"active": "yes"})")}},
       "scenes/Shop.json: #0: active: expected true or false, got a text"},
      {"short position",
       {{"scenes/Shop.json", Scene(R"({"position": [1, 2]})")}},
       "scenes/Shop.json: #0: position: expected an array of 3 numbers, got an array"},
      {"position element",
       {{"scenes/Shop.json", Scene(R"({"position": [1, "up", 3]})")}},
       "scenes/Shop.json: #0: position[1]: expected a number, got a text"},
      {"rotation not a list",
       {{"scenes/Shop.json", Scene(R"({"rotation": 90})")}},
       "scenes/Shop.json: #0: rotation: expected an array of 3 numbers, got an integer"},
      {"children not a list",
       {{"scenes/Shop.json", Scene(R"({"children": {"name": "C"}})")}},
       "scenes/Shop.json: #0: children: expected an array of children, got an object"},
      {"deep child field",
       {{"scenes/Shop.json",
         Scene(R"({"children": [{}, {"components": [{"type": "Holder", "count": true}]}]})")}},
       "scenes/Shop.json: #0/#1: Holder.count: expected an integer, got a boolean"},
      // Components.
      {"unknown component",
       {{"scenes/Shop.json", Scene(R"({"components": [{"type": "Prob"}]})")}},
       "scenes/Shop.json: #0: components[0].type: unknown component type \"Prob\""},
      {"an asset type as a component",
       {{"scenes/Shop.json", Scene(R"({"components": [{"type": "TestAsset"}]})")}},
       "scenes/Shop.json: #0: components[0].type: unknown component type \"TestAsset\""},
      {"component without type",
       {{"scenes/Shop.json", Scene(R"({"components": [{"count": 1}]})")}},
       "scenes/Shop.json: #0: components[0]: a component needs a \"type\""},
      {"components not a list",
       {{"scenes/Shop.json", Scene(R"({"components": {"type": "Holder"}})")}},
       "scenes/Shop.json: #0: components: expected an array of components, got an object"},
      {"unknown field",
       {{"scenes/Shop.json", HolderWith(R"("cout": 1)")}},
       ".cout: unknown field \"cout\" of Holder"},
      {"unknown field of a subtype",
       {{"scenes/Shop.json",
         Scene(
             R"({"name": "H", "components": [{"type": "SpecialHolder", "extra": 1, "bogus": 2}]})")}},
       "scenes/Shop.json: H: SpecialHolder.bogus: unknown field \"bogus\" of SpecialHolder"},
      {"integer given text",
       {{"scenes/Shop.json", HolderWith(R"("count": "3")")}},
       ".count: expected an integer, got a text"},
      {"integer given fraction",
       {{"scenes/Shop.json", HolderWith(R"("count": 1.5)")}},
       ".count: expected an integer, got a number"},
      {"integer too large",
       {{"scenes/Shop.json", HolderWith(R"("small": 300)")}},
       ".small: integer 300 is out of range"},
      {"integer too small",
       {{"scenes/Shop.json", HolderWith(R"("small": -1)")}},
       ".small: integer -1 is out of range"},
      {"number given bool",
       {{"scenes/Shop.json", HolderWith(R"("speed": false)")}},
       ".speed: expected a number, got a boolean"},
      {"text given number",
       {{"scenes/Shop.json", HolderWith(R"("text": 5)")}},
       ".text: expected a text, got an integer"},
      {"unknown enum name",
       {{"scenes/Shop.json", HolderWith(R"("flavour": "Sweet")")}},
       ".flavour: \"Sweet\" is no value of Flavour (Milk, Dark, White)"},
      {"unknown enum number",
       {{"scenes/Shop.json", HolderWith(R"("flavour": 3)")}},
       ".flavour: integer 3 is no value of Flavour"},
      {"record field",
       {{"scenes/Shop.json", HolderWith(R"("grid": {"rows": 2, "depth": 3})")}},
       ".grid.depth: unknown field \"depth\" of Grid"},
      {"record not an object",
       {{"scenes/Shop.json", HolderWith(R"("grid": [2, 3])")}},
       ".grid: expected an object, got an array"},
      {"list element",
       {{"scenes/Shop.json", HolderWith(R"("numbers": [1, 2, "three"])")}},
       ".numbers[2]: expected an integer, got a text"},
      {"missing asset",
       {{"scenes/Shop.json", HolderWith(R"("asset": "Nope")")}},
       ".asset: no asset named \"Nope\""},
      {"asset of another type",
       {{"scenes/Shop.json", HolderWith(R"("asset": "Other")")}},
       ".asset: asset \"Other\" is a OtherAsset, not the kind this field takes"},
      {"missing template",
       {{"scenes/Shop.json", HolderWith(R"("prefab": "Crate")")}},
       ".prefab: no template named \"Crate\""},
      {"dangling object reference",
       {{"scenes/Shop.json", HolderWith(R"("target": "Door/Knob")")}},
       ".target: no object at \"Door/Knob\""},
      {"reference given number",
       {{"scenes/Shop.json", HolderWith(R"("target": 4)")}},
       ".target: expected an object path, got an integer"},
      {"reference of an unknown form",
       {{"scenes/Shop.json", HolderWith(R"("target": {"$id": ["a", 1]})")}},
       ".target: no object at \"{\"$id\":[\"a\",1]}\""},
      {"dangling list reference",
       {{"scenes/Shop.json", HolderWith(R"("points": ["Door", "Window"])")}},
       ".points[1]: no object at \"Window\""},
      {"component reference to the wrong object",
       {{"scenes/Shop.json", HolderWith(R"("probe": "Door")")}},
       ".probe: object \"Door\" has no Probe component"},
      {"enabled not a bool",
       {{"scenes/Shop.json", HolderWith(R"("enabled": 1)")}},
       ".enabled: expected true or false, got an integer"},
      // Declared limits: the value got, whichever end it breaks, in the field's own type.
      {"below a range",
       {{"scenes/Shop.json",
         Scene(R"({"name": "G", "components": [{"type": "Gauge", "level": 0}]})")}},
       "scenes/Shop.json: G: Gauge.level: must be between 1 and 10, got 0",
       true},
      {"above a range",
       {{"scenes/Shop.json",
         Scene(R"({"name": "G", "components": [{"type": "Gauge", "level": 11}]})")}},
       "scenes/Shop.json: G: Gauge.level: must be between 1 and 10, got 11",
       true},
      {"below a fractional range",
       {{"scenes/Shop.json",
         Scene(R"({"name": "G", "components": [{"type": "Gauge", "ratio": 0.005}]})")}},
       "scenes/Shop.json: G: Gauge.ratio: must be between 0.01 and 1, got 0.005",
       true},
      {"zero where above zero",
       {{"scenes/Shop.json",
         Scene(R"({"name": "G", "components": [{"type": "Gauge", "rate": 0}]})")}},
       "scenes/Shop.json: G: Gauge.rate: must be greater than 0, got 0",
       true},
      {"below a minimum",
       {{"scenes/Shop.json",
         Scene(R"({"name": "G", "components": [{"type": "Gauge", "floor": -4}]})")}},
       "scenes/Shop.json: G: Gauge.floor: must be at least -3, got -4",
       true},
      {"above a maximum",
       {{"scenes/Shop.json",
         Scene(R"({"name": "G", "components": [{"type": "Gauge", "cap": 99.75}]})")}},
       "scenes/Shop.json: G: Gauge.cap: must be at most 99.5, got 99.75",
       true},
      {"an empty list",
       {{"scenes/Shop.json",
         Scene(R"({"name": "G", "components": [{"type": "Gauge", "steps": []}]})")}},
       "scenes/Shop.json: G: Gauge.steps: must list at least one entry",
       true},
      {"a record's limit",
       {{"scenes/Shop.json",
         Scene(R"({"name": "G", "components": [{"type": "Gauge", "span": {"low": 0}}]})")}},
       "scenes/Shop.json: G: Gauge.span.low: must be at least 1, got 0",
       true},
      {"a rule across fields",
       {{"scenes/Shop.json",
         Scene(R"({"name": "G", "components": [{"type": "Gauge", "level": 2, "floor": 3}]})")}},
       "scenes/Shop.json: G: Gauge.floor: must not be above level 2, got 3",
       true},
      {"a left-out field keeps a value outside its limit",
       {{"scenes/Shop.json",
         Scene(R"({"name": "P", "components": [{"type": "Priced", "anchor": "Door"}]})")}},
       "scenes/Shop.json: P: Priced.price: must be greater than 0, got 0",
       true},
      {"a reference left unset",
       {{"scenes/Shop.json",
         Scene(R"({"name": "P", "components": [{"type": "Priced", "price": 5}]})")}},
       "scenes/Shop.json: P: Priced.anchor: must be set",
       true},
      {"an asset's limit",
       {{"data/more.json",
         R"({"assets": [{"type": "LimitedAsset", "name": "Crates", "size": 31}]})"}},
       "data/more.json: Crates: LimitedAsset.size: must be between 1 and 30, got 31",
       true},
      {"a nested object's path of names",
       {{"scenes/Shop.json",
         Scene(R"({"name": "Zones", "children": [{"name": "Zone 0", "children": [
           {"position": [0, 0, 0]},
           {"name": "Pad", "components": [{"type": "Gauge", "level": 12}]}]}]})")}},
       "scenes/Shop.json: Zones/Zone 0/Pad: Gauge.level: must be between 1 and 10, got 12",
       true},
      {"an unnamed object by its place among its siblings",
       {{"scenes/Shop.json", Scene(R"({"name": "Zones", "children": [{"name": "Zone 0"},
           {"children": [{"name": "Pad", "components": [{"type": "Gauge", "rate": -0.5}]}]}]})")}},
       "scenes/Shop.json: Zones/#1/Pad: Gauge.rate: must be greater than 0, got -0.5",
       true},
      {"a template's limit",
       {{"templates/Box.json",
         R"({"name": "Box", "children": [{"name": "Lid", "components": [{"type": "Gauge", "level": -2}]}]})"}},
       "templates/Box.json: Box/Lid: Gauge.level: must be between 1 and 10, got -2",
       true},
      {"a template copy's override",
       {{"templates/Box.json", R"({"name": "Box", "components": [{"type": "Gauge"}]})"},
        {"scenes/Shop.json",
         Scene(
             R"({"template": "Box", "name": "Crate 2", "components": [{"type": "Gauge", "rate": -1}]})")}},
       "scenes/Shop.json: Crate 2: Gauge.rate: must be greater than 0, got -1",
       true},
      // Calls bound to events.
      {"unknown operation",
       {{"scenes/Shop.json",
         HolderWith(R"("onFire": [{"target": "H", "type": "Holder", "call": "Explode"}])")}},
       ".onFire[0].call: Holder has no operation \"Explode\" for data to call"},
      {"wrong argument",
       {{"scenes/Shop.json",
         HolderWith(R"("onFire": [{"target": "Door", "call": "SetActive", "arg": 1}])")}},
       ".onFire[0].arg: SetActive takes true or false"},
      {"argument for none",
       {{"scenes/Shop.json",
         HolderWith(R"("onFire": [{"target": "H", "type": "Holder", "call": "Fire", "arg": 1}])")}},
       ".onFire[0].arg: Fire takes no argument"},
      {"missing argument",
       {{"scenes/Shop.json",
         HolderWith(R"("onFire": [{"target": "H", "type": "Holder", "call": "SetText"}])")}},
       ".onFire[0].arg: SetText takes a text"},
      {"call without target",
       {{"scenes/Shop.json", HolderWith(R"("onFire": [{"call": "SetActive", "arg": true}])")}},
       ".onFire[0].target: a call needs a target object"},
      {"call to nobody",
       {{"scenes/Shop.json",
         HolderWith(R"("onFire": [{"target": "Nobody", "call": "SetActive", "arg": true}])")}},
       ".onFire[0].target: no object at \"Nobody\""},
      {"call to a missing component",
       {{"scenes/Shop.json",
         HolderWith(R"("onFire": [{"target": "Door", "type": "Probe", "call": "Ping"}])")}},
       ".onFire[0].type: object \"Door\" has no Probe component"},
      {"call of an unknown type",
       {{"scenes/Shop.json",
         HolderWith(R"("onFire": [{"target": "Door", "type": "Grid", "call": "Ping"}])")}},
       ".onFire[0].type: unknown component type \"Grid\""},
      {"call type not a text",
       {{"scenes/Shop.json",
         HolderWith(
             R"("onFire": [{"target": "Door", "type": 5, "call": "SetActive", "arg": true}])")}},
       ".onFire[0].type: expected a component type name, got an integer"},
      {"call with an extra member",
       {{"scenes/Shop.json",
         HolderWith(
             R"("onFire": [{"target": "Door", "call": "SetActive", "arg": true, "when": 1}])")}},
       ".onFire[0].when: unknown member \"when\" of a call (target, type, instanceOf, call, arg, "
       "afterListeners)"},
      {"call by type with a target as well",
       {{"scenes/Shop.json",
         HolderWith(R"("onFire": [{"instanceOf": "Probe", "target": "Door", "call": "Ping"}])")}},
       ".onFire[0].instanceOf: a call names either a target (and its type) or instanceOf, not "
       "both"},
      {"call by type of no component type",
       {{"scenes/Shop.json", HolderWith(R"("onFire": [{"instanceOf": "Grid", "call": "Ping"}])")}},
       ".onFire[0].instanceOf: unknown component type \"Grid\""},
      {"call by type of the object itself",
       {{"scenes/Shop.json",
         HolderWith(R"("onFire": [{"instanceOf": "Object", "call": "SetActive", "arg": true}])")}},
       ".onFire[0].instanceOf: unknown component type \"Object\""},
      {"call by type naming no text",
       {{"scenes/Shop.json", HolderWith(R"("onFire": [{"instanceOf": 3, "call": "Ping"}])")}},
       ".onFire[0].instanceOf: expected a component type name, got an integer"},
      {"call by type of an unknown operation",
       {{"scenes/Shop.json",
         HolderWith(R"("onFire": [{"instanceOf": "Probe", "call": "Explode"}])")}},
       ".onFire[0].call: Probe has no operation \"Explode\" for data to call"},
      {"afterListeners not a bool",
       {{"scenes/Shop.json",
         HolderWith(
             R"("onFire": [{"target": "Door", "call": "SetActive", "arg": true, "afterListeners": 1}])")}},
       ".onFire[0].afterListeners: expected true or false, got an integer"},
      {"calls not a list",
       {{"scenes/Shop.json", HolderWith(R"("onFire": {"target": "Door"})")}},
       ".onFire: expected an array of calls, got an object"},
      // Data assets.
      {"asset file syntax",
       {{"data/assets.json", "{\"assets\": [\n\n  {\"type\": }]}"}},
       "data/assets.json:3:12: JSON syntax error: "},
      {"asset file shape",
       {{"data/assets.json", R"({"things": []})"}},
       "data/assets.json: /: an asset file is {\"assets\": [ ... ]}"},
      {"unknown asset type",
       {{"data/more.json", R"({"assets": [{"type": "Holder", "name": "X"}]})"}},
       "data/more.json: X: type: unknown asset type \"Holder\""},
      {"asset without name",
       {{"data/more.json", R"({"assets": [{"type": "TestAsset"}]})"}},
       "data/more.json: /assets/0: an asset needs a \"name\""},
      {"asset name twice",
       {{"data/more.json", R"({"assets": [{"type": "TestAsset", "name": "Money"}]})"}},
       "data/more.json: /assets/0/name: a second asset named \"Money\""},
      {"asset field",
       {{"data/more.json",
         R"({"assets": [{"type": "TestAsset", "name": "A"}, {"type": "TestAsset", "name": "B", "value": "x"}]})"}},
       "data/more.json: B: TestAsset.value: expected an integer, got a text"},
      {"asset reference",
       {{"data/more.json", R"({"assets": [{"type": "TestAsset", "name": "A", "other": "Gold"}]})"}},
       "data/more.json: A: TestAsset.other: no asset named \"Gold\""},
      {"asset naming a scene object",
       {{"data/more.json", R"({"assets": [{"type": "TestAsset", "name": "A", "where": "Door"}]})"}},
       "data/more.json: A: TestAsset.where: object references are not allowed here"},
      // Templates.
      {"template syntax",
       {{"templates/Box.json", "{\"name\": \"Box\"\n\"tag\": 1}"}},
       "templates/Box.json:2:5: JSON syntax error: "},
      {"template without name",
       {{"templates/Box.json", R"({"children": []})"}},
       "templates/Box.json: /name: a template needs a \"name\""},
      {"template name twice",
       {{"templates/Crate.json", R"({"name": "Box"})"}},
       "templates/Crate.json: /: a second template named \"Box\""},
      {"template field",
       {{"templates/Box.json",
         R"({"name": "Box", "components": [{"type": "Holder", "count": "many"}]})"}},
       "templates/Box.json: Box: Holder.count: expected an integer, got a text"},
      {"template reaching outside itself",
       {{"templates/Box.json",
         R"({"name": "Box", "components": [{"type": "Holder", "target": "Door"}]})"}},
       "templates/Box.json: Box: Holder.target: no object at \"Door\""},
      {"template containing itself",
       {{"templates/Box.json", R"({"name": "Box", "children": [{"template": "Box"}]})"}},
       "templates/Box.json: Box: templates nest too deep"},
      {"unknown template in a scene",
       {{"scenes/Shop.json", Scene(R"({"template": "Crate"})")}},
       "scenes/Shop.json: #0: template: no template named \"Crate\""},
      {"bad override of a template copy",
       {{"scenes/Shop.json",
         Scene(R"({"template": "Box", "components": [{"type": "Holder", "speed": "fast"}]})")}},
       "scenes/Shop.json: Box: Holder.speed: expected a number, got a text"},
      // Faults in the second scene of the build are found at start too.
      {"second scene",
       {{"build.json",
         R"({"scenes": [{"name": "Shop", "path": "scenes/Shop.json"}, {"name": "Back", "path": "scenes/Back.json"}]})"},
        {"scenes/Back.json", HolderWith(R"("count": null)")}},
       "scenes/Back.json: H: Holder.count: expected an integer, got null"},
  };
}

// Runs each case through the whole loader, not through a single parser, so it also shows which
// fault is met first and that the failed load takes back what it had already read.
TEST(DataFileTest, EveryFaultNamesTheFileThePlaceAndTheFieldAndNothingIsKept) {
  for (const BadCase& k : BadCases()) {
    SCOPED_TRACE(k.what);
    // A new folder for each case, so a file added by one, such as data/more.json, is not there for
    // the next.
    TempAssets dir;
    Files files = GoodBase();
    // Replaces a file of the base or adds a new one, by path.
    for (const auto& [path, text] : k.files) files[path] = text;
    // An empty text for build.json stands for a folder without that file, which is how the case
    // "no build list" gets its "cannot be read".
    for (const auto& [path, text] : files)
      if (!(path == "build.json" && text.empty())) dir.Write(path, text);

    // Counted before the world exists. The count inside the block must equal it while the world is
    // still alive, so it is the failed load that has to give the handles back, not the world's
    // destructor.
    const size_t handlesBefore = engine::HandleTable::Get().LiveCount();
    {
      auto world = MakeWorld();
      const auto result = engine::LoadProject(*world, dir.Dir());
      EXPECT_FALSE(result);
      const std::string error = result.error_or("");
      // Whole lines are compared exactly, so extra words before or after the message fail too.
      // Syntax errors and other parts are looked for within the line, since the JSON library words
      // the end of a syntax error.
      if (k.whole) {
        EXPECT_EQ(error, k.message);
      } else if (k.message.starts_with(".")) {
        EXPECT_EQ(error, kHolderPlace + k.message);
      } else {
        EXPECT_THAT(error, testing::HasSubstr(k.message));
      }
      // In a case with a bad scene the assets, the template and the build list are all good by
      // themselves. They must still be gone, so a caller does not find half a project after an
      // error.
      EXPECT_EQ(world->Scenes().SceneCount(), 0u);
      EXPECT_TRUE(world->Scenes().BuildList().empty());
      EXPECT_TRUE(world->Assets().All().empty());
      EXPECT_EQ(world->Assets().FindTemplate("Box"), nullptr);
      EXPECT_EQ(engine::HandleTable::Get().LiveCount(), handlesBefore);  // nothing half-built
    }
  }
}

// A reference by handle in data ("$id", as a copy refers outside itself) finds only an object
// of the loading world: a component's handle or another world's object is no object there.
TEST(DataFileTest, AReferenceByHandleFindsOnlyAnObjectOfTheLoadingWorld) {
  // This world has to outlive the loop: its handles stay live in the table that all worlds share,
  // so the load must refuse them for what they name and not because they are stale.
  engine::World other;
  Object* elsewhere = other.CreateObject("Elsewhere");
  const engine::HandleId component = elsewhere->AddComponent<Probe>()->Id();
  // The two handles fail for different reasons: the first names a component where an object is
  // wanted, the second an object that belongs to another world.
  for (const engine::HandleId id : {component, elsewhere->Id()}) {
    TempAssets dir;
    Files files = GoodBase();
    // Builds the form {"$id": [index, generation]} by hand, with the numbers of a handle that is
    // live at this moment.
    const std::string ref =
        R"({"$id": [)" + std::to_string(id.index) + ", " + std::to_string(id.generation) + "]}";
    files["scenes/Shop.json"] = HolderWith(R"("target": )" + ref);
    for (const auto& [path, text] : files) dir.Write(path, text);
    auto world = MakeWorld();
    const auto result = engine::LoadProject(*world, dir.Dir());
    EXPECT_FALSE(result);
    const std::string error = result.error_or("");
    // Only the start of the message is compared, because the rest repeats the handle, whose
    // numbers differ from run to run.
    EXPECT_THAT(error, testing::HasSubstr(".target: no object at"));
  }
}

// Equal JSON, numbers within `eps` (rotations go through quaternions and back).
bool JsonNear(const engine::Json& a, const engine::Json& b, double eps = 1e-3) {
  // Numbers come before the test of types because JSON keeps integers and fractions as different
  // types: 2 and 2.0 are equal here.
  if (a.is_number() && b.is_number()) return std::abs(a.get<double>() - b.get<double>()) <= eps;
  // With equal sizes it is enough to look up each key of `a` in `b`; a key that only `b` has would
  // make some key of `a` missing there.
  if (a.type() != b.type() || a.size() != b.size()) return false;
  if (a.is_array()) {
    for (size_t i = 0; i < a.size(); ++i)
      if (!JsonNear(a[i], b[i], eps)) return false;
    return true;
  }
  if (a.is_object()) {
    for (auto it = a.begin(); it != a.end(); ++it)
      if (!b.contains(it.key()) || !JsonNear(it.value(), b[it.key()], eps)) return false;
    return true;
  }
  // Texts, booleans and null have to match exactly.
  return a == b;
}

// Loads one sound project before each test: two asset files, a template and two scenes. The tests
// below read different sides of the same data, so a change to these files can touch several of
// them.
class GoodProjectTest : public EngineFixture {
 protected:
  // This is done in SetUp and not in a constructor because the ASSERT macros leave the function
  // with a plain return, which a constructor does not allow. A project that fails to load thus
  // stops the test before its body runs.
  void SetUp() override {
    Files files = GoodBase();
    files["build.json"] =
        R"({"scenes": [{"name": "Shop", "path": "scenes/Shop.json"}, {"name": "Back", "path": "scenes/Back.json"}]})";
    // Assets may name each other across files and in any order.
    files["data/assets.json"] = R"({"assets": [
      {"type": "TestAsset", "name": "Money", "value": -3, "note": "coins", "other": "Gold"},
      {"type": "OtherAsset", "name": "Other"}]})";
    // Gold names Money and Money names Gold, each from another file, so neither file can be
    // finished before the other is read. Gold also names the template Box, which comes from a
    // third file.
    files["data/more.json"] =
        R"({"assets": [{"type": "TestAsset", "name": "Gold", "value": 100, "other": "Money", "prefab": "Box"}]})";
    // The target is written as a path that begins with the template's own root. In a copy it has
    // to lead to that copy's Lid, whatever the copy is called.
    files["templates/Box.json"] = R"({"name": "Box", "tag": "Crate", "components": [
      {"type": "Holder", "count": 2, "target": "Box/Lid", "asset": "Gold"}],
      "children": [{"name": "Lid", "components": [{"type": "Probe"}]}]})";
    // The first object holds a value for each kind of field and refers to Door/Knob and Lamp,
    // which come later in the file. References can therefore be resolved only once the objects
    // they name exist. The last object is a copy of the template with one value changed and a
    // component and a child added.
    files["scenes/Shop.json"] = R"({"objects": [
      {"name": "H", "tag": "Player", "layer": 3, "position": [1, 2, 3], "rotation": [0, 90, 0],
       "scale": [2, 2, 2],
       "components": [
        {"type": "Holder", "flag": true, "count": -42, "small": 255, "speed": 2.5, "text": "hi",
         "offset": [0.5, 0, -1], "turn": [0, 45, 0], "flavour": "White", "numbers": [3, -1, 4],
         "grid": {"rows": 3, "columns": 4}, "asset": "Money", "prefab": "Box",
         "target": "Door/Knob", "probe": "Lamp", "points": ["Door", "Lamp", null],
         "onFire": [{"target": "Door", "call": "SetActive", "arg": false}]},
        {"type": "Label", "text": "Hello", "fontSize": 20, "enabled": false},
        {"type": "SpecialHolder", "count": 1, "extra": 7}]},
      {"name": "Door", "active": false, "children": [{"name": "Knob"}]},
      {"name": "Lamp", "components": [{"type": "Probe", "label": "lamp"}]},
      {"template": "Box", "name": "Crate 1", "position": [5, 0, 0],
       "components": [{"type": "Holder", "count": 9}, {"type": "Quiet"}],
       "children": [{"name": "Sticker"}]}
    ]})";
    files["scenes/Back.json"] = R"({"objects": [{"name": "Storage"}]})";
    for (const auto& [path, text] : files) dir.Write(path, text);
    // Succeeds() is used so that a failure shows the loader's message and not just a false value.
    ASSERT_TRUE(cs_test::Succeeds(engine::LoadProject(world, dir.Dir())));
  }
  TempAssets dir;
};

TEST_F(GoodProjectTest, LoadsAssetsAndChecksScenesWithoutOpeningThem) {
  // Loading the project reads both scenes to find their faults but leaves none of them open; a
  // scene is opened by LoadScene, as the next tests do.
  EXPECT_EQ(world.Scenes().SceneCount(), 0u);
  ASSERT_EQ(world.Scenes().BuildList().size(), 2u);
  EXPECT_EQ(world.Scenes().BuildIndexOf("Back"), 1);
  // An unknown name gives -1, not an error.
  EXPECT_EQ(world.Scenes().BuildIndexOf("Nope"), -1);
  auto* money = world.Assets().Find<TestAsset>("Money");
  auto* gold = world.Assets().Find<TestAsset>("Gold");
  ASSERT_TRUE(money && gold);
  EXPECT_EQ(money->value, -3);
  EXPECT_EQ(money->note, "coins");
  // These compare pointers: each asset must hold the other one itself, not a second copy made
  // while the circle was being resolved.
  EXPECT_EQ(money->other, gold);
  EXPECT_EQ(gold->other, money);
  EXPECT_TRUE(money->loaded && gold->loaded);
  EXPECT_EQ(gold->prefab.Get(), world.Assets().FindTemplate("Box"));  // read before templates
  EXPECT_EQ(world.Assets().Find<TestAsset>("Other"), nullptr);        // another type
  EXPECT_NE(world.Assets().Find<OtherAsset>("Other"), nullptr);
  std::vector<TestAsset*> all;
  // Collects by type: Money and Gold are found, and the OtherAsset is not.
  world.Assets().FindAll(all);
  EXPECT_EQ(all.size(), 2u);
  EXPECT_NE(world.Assets().FindTemplate("Box"), nullptr);
}

TEST_F(GoodProjectTest, EveryKindOfFieldIsRead) {
  // The scene is opened from its name in the build list, after its file was already checked when
  // the project was loaded.
  const engine::Result<engine::Scene*> loaded = world.Scenes().LoadScene("Shop");
  ASSERT_TRUE(cs_test::Succeeds(loaded));
  engine::Scene* scene = *loaded;
  Object* h = scene->Find("H");
  EXPECT_EQ(h->Tag(), "Player");
  EXPECT_EQ(h->Layer(), 3);
  EXPECT_FLOAT_EQ(h->GetTransform().LocalPosition().y, 2.f);
  // The angle is stored as a quaternion and turned back into degrees here, so it is compared
  // within a small tolerance.
  EXPECT_NEAR(h->GetTransform().LocalEulerAngles().y, 90.f, 1e-3f);
  EXPECT_FLOAT_EQ(h->GetTransform().LocalScale().z, 2.f);

  auto* c = h->GetComponent<Holder>();
  EXPECT_TRUE(c->flag);
  // The object also carries a SpecialHolder with a count of 1. Getting -42 shows that this is the
  // plain Holder, which is listed first.
  EXPECT_EQ(c->count, -42);
  // 255 is accepted here, while the table of faults has 300 and -1 refused for the same field.
  EXPECT_EQ(c->small, 255);
  EXPECT_FLOAT_EQ(c->speed, 2.5f);
  EXPECT_EQ(c->text, "hi");
  EXPECT_FLOAT_EQ(c->offset.z, -1.f);
  EXPECT_NEAR(engine::EulerFromQuat(c->turn).y, 45.f, 1e-3f);
  EXPECT_EQ(c->flavour, Flavour::White);
  EXPECT_EQ(c->numbers, (std::vector<int>{3, -1, 4}));
  EXPECT_EQ(c->grid.rows, 3);
  EXPECT_EQ(c->grid.columns, 4);
  EXPECT_EQ(c->asset, world.Assets().Find("Money"));
  EXPECT_EQ(c->prefab.Get(), world.Assets().FindTemplate("Box"));
  // The object is compared with the one the scene itself finds at that path, so the reference must
  // lead into this scene and not to an object left from the check at load time.
  EXPECT_EQ(c->target.Get(), scene->Find("Door/Knob"));
  EXPECT_EQ(c->probe.Get(), scene->Find("Lamp")->GetComponent<Probe>());
  ASSERT_EQ(c->points.size(), 3u);
  EXPECT_EQ(c->points[1].Get(), scene->Find("Lamp"));
  // A null in a list is an unset reference and keeps its place, so the list still has three
  // entries. A name that finds nothing is a fault instead, as the table's ".points[1]" case shows.
  EXPECT_FALSE(c->points[2]);
  ASSERT_EQ(c->onFire.PersistentCalls().size(), 1u);

  auto* label = h->GetComponent<engine::Label>();
  EXPECT_EQ(label->Text(), "Hello");
  EXPECT_FLOAT_EQ(label->fontSize, 20.f);
  EXPECT_FALSE(label->Enabled());
  EXPECT_EQ(h->GetComponent<SpecialHolder>()->extra, 7);
  EXPECT_EQ(h->GetComponent<SpecialHolder>()->count, 1);
  EXPECT_FALSE(scene->Find("Door")->ActiveSelf());
  // Knob is not switched off itself. It is inactive because its parent Door is, which is why this
  // asks for the state in the hierarchy.
  EXPECT_FALSE(scene->Find("Door/Knob")->ActiveInHierarchy());
}

// An override entry for a component type the template already has changes that component, and a
// type it lacks is added. Fields the override does not name keep the template's values.
TEST_F(GoodProjectTest, ATemplateCopyInASceneTakesItsOverrides) {
  const engine::Result<engine::Scene*> loaded = world.Scenes().LoadScene("Shop");
  ASSERT_TRUE(cs_test::Succeeds(loaded));
  engine::Scene* scene = *loaded;
  Object* crate = scene->Find("Crate 1");
  ASSERT_NE(crate, nullptr);
  EXPECT_EQ(crate->Tag(), "Crate");  // kept from the template
  EXPECT_FLOAT_EQ(crate->GetTransform().LocalPosition().x, 5.f);
  ASSERT_EQ(crate->Components().size(), 2u);  // the Holder is set, the Quiet is added
  auto* holder = crate->GetComponent<Holder>();
  // The scene's 9 replaces the template's 2, while the asset below was not named in the scene and
  // so stays Gold.
  EXPECT_EQ(holder->count, 9);
  EXPECT_EQ(holder->asset, world.Assets().Find("Gold"));
  EXPECT_EQ(holder->target.Get(), crate->FindChild("Lid"));  // inside its own copy
  // Children listed in the scene are added beside the template's own: the copy has both Lid and
  // Sticker.
  EXPECT_NE(crate->FindChild("Sticker"), nullptr);
  EXPECT_NE(crate->GetComponent<Quiet>(), nullptr);
}

// Writes the loaded scene, builds a second one from the result and writes that again. Comparing
// the two texts covers each field the writer knows without naming it here, but it cannot notice a
// field the writer leaves out of both; the test of single fields does that for reading.
TEST_F(GoodProjectTest, AWrittenSceneBuildsBackTheSame) {
  const engine::Result<engine::Scene*> loaded = world.Scenes().LoadScene("Shop");
  ASSERT_TRUE(cs_test::Succeeds(loaded));
  engine::Scene* scene = *loaded;
  // One context serves both writings, so the two texts are made under the same settings.
  engine::WriteContext ctx{world.Registry()};
  // The roots are gathered into a plain array, which is the form Build() takes, without the file's
  // outer {"objects": ...}.
  engine::Json written = engine::Json::array();
  for (const auto& root : scene->Roots())
    written.push_back(engine::SceneBuilder::Write(*root, ctx));

  engine::Scene& copy = world.Scenes().CreateScene("Copy");
  engine::SceneBuilder builder(world);
  std::vector<Object*> roots;
  // Build() reports a fault by throwing, so the call is wrapped: an error becomes a failed test at
  // this point and `roots` is not used.
  ASSERT_NO_THROW(roots = builder.Build(written, "dump", "", copy, nullptr));
  world.Activate(roots);
  engine::Json again = engine::Json::array();
  for (const auto& root : copy.Roots()) again.push_back(engine::SceneBuilder::Write(*root, ctx));
  // Exact equality would fail on the last digits of the rotations. Both texts are printed on a
  // failure, since the comparison itself does not say where they differ.
  EXPECT_TRUE(JsonNear(again, written)) << again.dump(1) << "\n" << written.dump(1);
  // The copy's references point into the copy.
  EXPECT_EQ(copy.Find("H")->GetComponent<Holder>()->target.Get(), copy.Find("Door/Knob"));
}

// The table of faults shows that values just outside a limit are refused; this shows that the ends
// themselves are allowed. The lowest ones are on the first object and the highest on the second,
// apart from fields with a limit on one side only.
TEST(DataFileBuildTest, ValuesOnTheLimitsLoad) {
  auto world = MakeWorld();
  engine::Scene& scene = world->Scenes().CreateScene("S");
  engine::SceneBuilder builder(*world);
  // 0.01 in a float is a little below 0.01: the ends compare in the field's own type.
  const engine::Json edges = engine::Json::parse(R"([
    {"name": "Low", "components": [{"type": "Gauge", "level": 1, "ratio": 0.01, "rate": 1e-6,
      "floor": -3, "cap": -1000, "span": {"low": 1}}]},
    {"name": "High", "components": [{"type": "Gauge", "level": 10, "ratio": 1, "floor": 7,
      "cap": 99.5}]}])");
  std::vector<Object*> roots;
  // The roots come back in the order of the array, which the two checks below rely on. The second
  // object's floor of 7 also keeps the rule across fields, since its level is 10.
  ASSERT_NO_THROW(roots = builder.Build(edges, "edges.json", "objects", scene, nullptr));
  EXPECT_FLOAT_EQ(roots[0]->GetComponent<Gauge>()->ratio, 0.01f);
  // 99.5 can be held exactly in binary, so meeting the maximum does not hang on rounding.
  EXPECT_DOUBLE_EQ(roots[1]->GetComponent<Gauge>()->cap, 99.5);
}

// A linked rule reads the other object as the file sets it, whether that object comes before
// or after the one whose rule it is.
TEST(DataFileBuildTest, ALinkedRuleSeesTheObjectsItNamesWithTheirFieldsInAnyOrder) {
  // The third case is the telling one. A gauge whose data had not been read yet would still have
  // its default level of 5 and pass the rule, so the complaint about level 3 shows that the
  // child's fields were set before its parent's rule ran.
  const struct {
    const char* what;
    const char* objects;
    const char* message;  // empty: it loads
  } cases[] = {
      {"the gauge first",
       R"([{"name": "G", "components": [{"type": "Gauge", "level": 7}]},
           {"name": "W", "components": [{"type": "Watcher", "gauge": "G"}]}])",
       ""},
      {"the gauge last",
       R"([{"name": "W", "components": [{"type": "Watcher", "gauge": "G"}]},
           {"name": "G", "components": [{"type": "Gauge", "level": 7}]}])",
       ""},
      {"the gauge a child, after its watcher's components",
       R"([{"name": "W", "components": [{"type": "Watcher", "gauge": "W/G"}],
            "children": [{"name": "G", "components": [{"type": "Gauge", "level": 3}]}]}])",
       "linked.json: W: Watcher.gauge: watches a gauge of level 3, below 5"},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.what);
    // A world for each case, so the names G and W of one are not there to be found in the next.
    auto world = MakeWorld();
    engine::Scene& scene = world->Scenes().CreateScene("S");
    engine::SceneBuilder builder(*world);
    // Stays empty when the build succeeds, so a single comparison covers both the cases that load
    // and the one that fails.
    std::string error;
    try {
      (void)builder.Build(engine::Json::parse(c.objects), "linked.json", "objects", scene, nullptr);
    } catch (const engine::DataError& e) {
      error = e.what();
    }
    EXPECT_EQ(error, c.message);
  }
}

// Limits bind what is written in data, not what a running game does with the fields. Copying a
// live object must therefore not apply them, or a copy would fail as soon as play had moved a
// value out of its range.
TEST(DataFileBuildTest, ACopyOfALiveObjectKeepsValuesPlayPutOutsideTheLimits) {
  auto world = MakeWorld();
  world->Scenes().CreateScene("S");
  Object* original = world->CreateObject("Meter");
  auto* gauge = original->AddComponent<Gauge>();
  // Four times the highest level that data may give.
  gauge->level = 40;  // play may go past what a designer may write
  // An empty list would be refused in a file, since `steps` is declared as not empty.
  gauge->steps.clear();
  // A copy refused for its values would show up as a null result here or as an error thrown out of
  // the call.
  Object* copy = world->Instantiate(*original, nullptr);
  ASSERT_NE(copy, nullptr);
  EXPECT_EQ(copy->GetComponent<Gauge>()->level, 40);
  EXPECT_TRUE(copy->GetComponent<Gauge>()->steps.empty());
}

// The fault comes last on purpose: A and its child B with a Probe are sound, and only C names an
// object that does not exist. The build has thus had work to do before it fails, and all of it has
// to be undone.
TEST(DataFileBuildTest, AFailedBuildLeavesTheSceneAsItWas) {
  auto world = MakeWorld();
  engine::Scene& scene = world->Scenes().CreateScene("S");
  // Created before the build so that there is something to preserve. It lands among the roots of
  // S, where the check at the end expects to find it alone.
  Object* keep = world->CreateObject("Keep");
  engine::SceneBuilder builder(*world);
  const engine::Json bad = engine::Json::parse(R"([
    {"name": "A", "children": [{"name": "B", "components": [{"type": "Probe"}]}]},
    {"name": "C", "components": [{"type": "Holder", "target": "Nowhere"}]}])");
  // Taken after the scene and Keep exist, so what is compared later is just what the build made
  // and gave back.
  const size_t handles = engine::HandleTable::Get().LiveCount();
  try {
    (void)builder.Build(bad, "inline.json", "objects", scene, nullptr);
    // Reached only if the build did not throw. Without it a build that wrongly succeeds would skip
    // the check of the message unnoticed.
    ADD_FAILURE() << "no error";
  } catch (const engine::DataError& e) {
    // The text given as the source takes the place of a file name in the message, so data that
    // does not come from a file still gets a full place.
    EXPECT_STREQ(e.what(), "inline.json: C: Holder.target: no object at \"Nowhere\"");
  }
  // Asserted, not just expected, because the next check reads the first root.
  ASSERT_EQ(scene.Roots().size(), 1u);
  EXPECT_EQ(scene.Roots()[0].get(), keep);
  // Handles are counted as well as roots, since an object or component could be gone from the
  // scene and still hold its handle.
  EXPECT_EQ(engine::HandleTable::Get().LiveCount(), handles);
}

}  // namespace
}  // namespace enginetest

// The reference of every type (DescribeTypes): what a declaration says about its fields comes
// through as the page's data.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "engine/Component.h"
#include "engine/DataAsset.h"
#include "engine/Event.h"
#include "engine/Math.h"
#include "engine/Ref.h"
#include "engine/TypeReference.h"
#include "engine/TypeRegistry.h"

namespace {

// Builds a small registry of sample types, has it described as one JSON document, and checks that
// each declared detail comes out in it. The fixture registers the types and then fills doc before
// each test, so the tests only read. They reach single entries through Type and Field, which
// search the document by name and record a test failure when nothing matches.
enum class Flavour { Dark, Milk };

struct Grid {
  int rows = 2;
  float gap = 0.1f;
};

class Recipe : public engine::DataAsset {
 public:
  int price = 7;
};

// Abstract: the reference must still show its fields' starting values.
class StationBase : public engine::Component {
 public:
  virtual void Work() = 0;
  float interval = 1.5f;
  Grid grid;
};

class Station : public StationBase {
 public:
  void Work() override {}
  void SetSpeed(float) {}
  void Reset() {}
  // Milk has the value 1, so a default that fell back to zero would show up as Dark.
  Flavour flavour = Flavour::Milk;
  std::vector<engine::Ref<Station>> next;
  Recipe* recipe = nullptr;
  engine::Ref<engine::Object> pivot;
  engine::Vec3 offset{0.f, 0.25f, 0.f};
  engine::Event<> done;
};

class TypeReferenceTest : public ::testing::Test {
 protected:
  // A chained call applies to whatever was named last: "A grid." describes Grid because it comes
  // before the first Field, while "Room between rows." belongs to gap. Moving a line in a chain
  // therefore changes what it describes.
  void SetUp() override {
    r.Enum<Flavour>("Flavour", {{"Dark", Flavour::Dark}, {"Milk", Flavour::Milk}},
                    "Kinds of chocolate.");
    r.Struct<Grid>("Grid")
        .Doc("A grid.")
        .Field("rows", &Grid::rows)
        .Range(1, 30)
        .Field("gap", &Grid::gap)
        .Unit("units")
        .Doc("Room between rows.");
    // GreaterThan(0) comes out as min 0 with exclusiveMin true, whereas Min(0) on interval gives
    // the same min with exclusiveMin false.
    r.Asset<Recipe>("Recipe").Field("price", &Recipe::price).Unit("coins").GreaterThan(0).Max(500);
    r.Component<StationBase>("StationBase")
        .Field("interval", &StationBase::interval)
        .Unit("s")
        .Doc("Time between two items.")
        .Min(0)
        .Field("grid", &StationBase::grid);
    // NotEmpty on the list and Required on the pointer both come out as required true.
    r.Component<Station>("Station")
        .Doc("Makes items.")
        .Base<StationBase>()
        .Field("flavour", &Station::flavour)
        .Field("next", &Station::next)
        .NotEmpty()
        .Field("recipe", &Station::recipe)
        .Required()
        .Field("pivot", &Station::pivot)
        .Field("offset", &Station::offset)
        .Field("done", &Station::done)
        .Operation("SetSpeed", &Station::SetSpeed)
        .Doc("Sets the speed.")
        .Operation("Reset", &Station::Reset);
    // Has to follow the registrations above, since the description is made from what the registry
    // holds at this call.
    doc = engine::DescribeTypes(r);
  }

  // The result refers into doc, so it holds only while doc is left unchanged. The static null
  // value gives a miss something to refer to after the failure is recorded.
  const engine::Json& Type(const std::string& name) const {
    for (const engine::Json& t : doc["types"])
      if (t["name"] == name) return t;
    static const engine::Json none;
    ADD_FAILURE() << "no type " << name;
    return none;
  }
  // Sees only the fields listed under the type itself: interval has to be asked for under
  // StationBase, not Station.
  const engine::Json& Field(const std::string& type, const std::string& field) const {
    for (const engine::Json& f : Type(type)["fields"])
      if (f["name"] == field) return f;
    static const engine::Json none;
    ADD_FAILURE() << "no field " << type << "." << field;
    return none;
  }

  engine::TypeRegistry r;
  engine::Json doc;
};

TEST_F(TypeReferenceTest, FieldsCarryKindUnitLimitsDefaultAndDescription) {
  // The limits are JSON values so that null can mean no limit, which differs from a limit of 0.
  struct Case {
    const char* type;
    const char* field;
    const char* kind;
    const char* unit;
    engine::Json min, max;
    bool exclusiveMin, required;
    engine::Json def;
    const char* doc;
  };
  const Case cases[] = {
      {"Grid", "rows", "int", "", 1, 30, false, false, 2, ""},
      // A float default reads as the float was written, not as its double (0.1, not 0.100000001).
      {"Grid", "gap", "float", "units", nullptr, nullptr, false, false, 0.1, "Room between rows."},
      {"Recipe", "price", "int", "coins", 0, 500, true, false, 7, ""},
      {"StationBase", "interval", "float", "s", 0, nullptr, false, false, 1.5,
       "Time between two items."},
      {"StationBase",
       "grid",
       "Grid",
       "",
       nullptr,
       nullptr,
       false,
       false,
       {{"rows", 2}, {"gap", 0.1}},
       ""},
      {"Station", "flavour", "Flavour", "", nullptr, nullptr, false, false, "Milk", ""},
      {"Station", "next", "list of reference to Station", "", nullptr, nullptr, false, true,
       engine::Json::array(), ""},
      {"Station", "recipe", "asset Recipe", "", nullptr, nullptr, false, true, nullptr, ""},
      {"Station", "pivot", "reference to object", "", nullptr, nullptr, false, false, nullptr, ""},
      {"Station", "offset", "vector3", "", nullptr, nullptr, false, false,
       engine::Json::array({0, 0.25, 0}), ""},
      {"Station", "done", "event", "", nullptr, nullptr, false, false, engine::Json::array(), ""},
  };
  for (const Case& c : cases) {
    // All rows share the checks below, so the trace tells which field a failure belongs to.
    SCOPED_TRACE(std::string(c.type) + "." + c.field);
    const engine::Json& f = Field(c.type, c.field);
    EXPECT_EQ(f["type"], c.kind);
    EXPECT_EQ(f["unit"], c.unit);
    EXPECT_EQ(f["min"], c.min);
    EXPECT_EQ(f["max"], c.max);
    EXPECT_EQ(f["exclusiveMin"], c.exclusiveMin);
    EXPECT_EQ(f["required"], c.required);
    EXPECT_EQ(f["default"], c.def);
    EXPECT_EQ(f["doc"], c.doc);
  }
  // Checks the printed text too: 0.1f widened to double would print as 0.10000000149011612.
  EXPECT_EQ(Field("Grid", "gap")["default"].dump(), "0.1");
}

TEST_F(TypeReferenceTest, TypesNameTheirKindBaseDescriptionAndOperations) {
  const engine::Json& station = Type("Station");
  EXPECT_EQ(station["kind"], "component");
  EXPECT_EQ(station["doc"], "Makes items.");
  // The base's fields are listed under the base only.
  EXPECT_EQ(station["base"], "StationBase");
  for (const engine::Json& f : station["fields"]) EXPECT_NE(f["name"], "interval");
  // Only a base declared with Base counts: StationBase derives from Component in C++, yet its
  // entry has null here.
  EXPECT_EQ(Type("StationBase")["base"], nullptr);
  // Operations keep their registration order. Reset has no Doc of its own, and its empty text
  // shows that the one for SetSpeed does not carry over.
  EXPECT_EQ(station["operations"],
            engine::Json::parse(R"([{"name": "SetSpeed", "arg": "float", "doc": "Sets the speed."},
                                    {"name": "Reset", "arg": "none", "doc": ""}])"));
  EXPECT_EQ(Type("Recipe")["kind"], "asset");
  EXPECT_EQ(Type("Grid")["kind"], "struct");
  EXPECT_EQ(Type("Grid")["doc"], "A grid.");
  const engine::Json& flavour = Type("Flavour");
  EXPECT_EQ(flavour["kind"], "enum");
  EXPECT_EQ(flavour["doc"], "Kinds of chocolate.");
  EXPECT_EQ(flavour["values"], engine::Json::parse(R"(["Dark", "Milk"])"));
  // SetUp does not register Object, yet the reference has an entry for it.
  EXPECT_EQ(Type("Object")["kind"], "object");
}

TEST_F(TypeReferenceTest, TypesComeInNameOrderWhateverTheRegistrationOrder) {
  std::vector<std::string> names;
  for (const engine::Json& t : doc["types"]) names.push_back(t["name"]);
  // SetUp registers StationBase before Station, but Station sorts first because it is a prefix of
  // the longer name.
  EXPECT_EQ(names, (std::vector<std::string>{"Flavour", "Grid", "Object", "Recipe", "Station",
                                             "StationBase"}));
}

}  // namespace

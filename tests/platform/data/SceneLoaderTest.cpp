// Scene and template files: what the loader builds from them, and how it reports
// every kind of authoring mistake without crashing.
#include <gtest/gtest.h>

#include <algorithm>
#include <filesystem>
#include <fstream>
#include <map>
#include <nlohmann/json.hpp>
#include <random>
#include <sstream>
#include <string>
#include <vector>

#include "platform/data/AssetDb.h"
#include "platform/data/SceneLoader.h"
#include "platform/physics/PhysicsLayers.h"
#include "support/LoaderBehaviours.h"
#include "support/TestWorld.h"

using namespace es::platform;
using es::test::LoaderProbe;
using es::test::LoaderTarget;
using es::test::TestWorld;
namespace fs = std::filesystem;

namespace {

// The good folder holds files that load without complaint and feeds most tests below. The broken
// folder beside it is for the CheckAssets test.
const fs::path kFixtures = fs::path(ES_TEST_FIXTURES) / "loader";
const fs::path kGood = kFixtures / "good";

// Turns the loader's messages into one indented block for a failure report, or for a search
// through all of them at once.
std::string Joined(const std::vector<std::string>& lines) {
    std::string s;
    for (const auto& l : lines) s += "  " + l + "\n";
    return s;
}

// Reads in binary so that line ends arrive unchanged. A file that cannot be opened gives an empty
// string.
std::string ReadAll(const fs::path& file) {
    std::ifstream in(file, std::ios::binary);
    std::ostringstream s;
    s << in.rdbuf();
    return s.str();
}

/// Serves files from memory, so that tests can vary templates without touching disk.
struct MemoryFiles {
    std::map<std::string, std::string> files;  // generic path -> text

    // Adding a path a second time replaces its text, which is how a test edits a file between two
    // loads. The path is normalised here and again in Reader, so two spellings of one path meet at
    // the same key.
    void Add(const fs::path& file, std::string text) {
        files[file.lexically_normal().generic_string()] = std::move(text);
    }
    // The returned function keeps a pointer to this object and not a copy of the map. Files added
    // later are therefore seen, and this object must outlive each read made through the function.
    // For an unknown path the result goes back as constructed, without the Ok status.
    AssetDb::FileReader Reader() const {
        return [this](const fs::path& file) {
            FileText out;
            auto it = files.find(file.lexically_normal().generic_string());
            if (it == files.end()) return out;
            out.status = FileText::Status::Ok;
            out.text = it->second;
            return out;
        };
    }
};

/// Calls one event entry the way a button does.
void Fire(const EventCall& call) {
    // An ASSERT in a helper leaves only the helper. The test that called Fire carries on with its
    // next line, with the failure recorded.
    ASSERT_TRUE(call.target);
    Component* c = call.target->GetComponentByName(call.component);
    ASSERT_NE(c, nullptr);
    // Operations are looked up by name in the type's table, and a negative index means there is
    // none. The index must be checked before it is used on ops.
    int op = c->Type().FindOp(call.op);
    ASSERT_GE(op, 0);
    c->Type().ops[static_cast<size_t>(op)].call(*c, call.arg);
}

// The base of most tests here: a world, an asset database on the good fixtures, and a loader that
// ties the two together. A test loads a file or a text, checks the messages, and then looks at the
// objects or hands the scene to the engine.
class SceneLoaderTest : public ::testing::Test {
  protected:
    SceneLoaderTest() : db(kGood), loader(world.engine(), db) {}

    SceneLoadResult LoadGood(const std::string& name) { return loader.LoadFile(kGood / "scenes" / name); }

    // The order of these three members matters. They are constructed from top to bottom, and the
    // loader is given the world's engine and the database, so both must exist before it. They are
    // destroyed in reverse, with the loader first.
    TestWorld world;
    AssetDb db;
    SceneLoader loader;
};

// ---- what a good file builds ----------------------------------------------------------------

/// What the fixture's battle.json builds, checked object by object.
void ExpectGoodBattle(Scene& s) {
    EXPECT_EQ(s.name(), "battle");

    GameObject* canvas = s.FindAnyByPath("Canvas");
    GameObject* lvl = s.FindAnyByPath("Canvas/LvlText");
    GameObject* pause = s.FindAnyByPath("Canvas/Pause");
    // Stops the helper here, since the lines below use all three pointers without checking again.
    ASSERT_TRUE(canvas && lvl && pause);
    EXPECT_EQ(canvas->layer(), PhysicsLayers::NameToLayer("UI"));
    EXPECT_EQ(canvas->tag(), "Untagged");
    EXPECT_EQ(lvl->tag(), "Label");
    EXPECT_EQ(lvl->transform().localPosition(), Vec3(1, 2, 0));
    EXPECT_EQ(lvl->transform().localRotation().z, 90.0f);
    EXPECT_EQ(lvl->transform().localScale(), Vec3(2, 3, 1));
    EXPECT_FALSE(pause->activeSelf());

    auto* probe = lvl->GetComponent<LoaderProbe>();
    ASSERT_NE(probe, nullptr);
    EXPECT_TRUE(probe->flag);
    EXPECT_EQ(probe->count, 3);
    EXPECT_EQ(probe->speed, 2.0f);
    EXPECT_EQ(probe->label, "lvl");
    EXPECT_EQ(probe->offset, Vec3(1, 2, 3));
    // The alpha is 128/255, about 0.502, and is compared exactly, so a loader that rounded it to
    // 0.5 would fail.
    EXPECT_EQ(probe->tint, (Color{1.0f, 0.0f, 0.0f, 128.0f / 255.0f}));
    EXPECT_EQ(lvl->GetComponent<LoaderTarget>()->label, "level");

    auto* pauseProbe = pause->GetComponent<LoaderProbe>();
    EXPECT_FALSE(pauseProbe->enabled());
    EXPECT_EQ(pauseProbe->tint, (Color{0.0f, 0.5f, 1.0f, 1.0f}));

    GameObject* spawner = s.FindAnyByPath("Spawner");
    EXPECT_EQ(spawner->layer(), PhysicsLayers::NameToLayer("Flesh"));
    EXPECT_EQ(spawner->transform().localPosition(), Vec3(0, 0, 5));
    EXPECT_EQ(spawner->transform().localRotation(), (Rotation{0, 180, 45}));
    auto* sp = spawner->GetComponent<LoaderProbe>();
    // A scene object may point at a child that comes from a template used in place: HealthBar
    // belongs to the Knight template and is reached through the instance name "Knight 1".
    EXPECT_EQ(sp->target.get(), s.FindAnyByPath("Knight 1/HealthBar"));
    EXPECT_EQ(sp->peer.get(), lvl->GetComponent<LoaderTarget>());
    EXPECT_EQ(sp->speeds, (std::vector<float>{1.0f, 2.5f}));
    EXPECT_EQ(sp->counts, (std::vector<int>{4, 5}));
    EXPECT_EQ(sp->labels, (std::vector<std::string>{"a", "b"}));
    ASSERT_EQ(sp->points.size(), 3u);
    EXPECT_EQ(sp->points[0].get(), canvas);
    // An empty entry in a list keeps its place. Were it dropped, lvl would move from index 2 to 1
    // and a behaviour that counts on positions would read the wrong object. The templates in
    // spawns below follow the same rule.
    EXPECT_EQ(sp->points[1].get(), nullptr);
    EXPECT_EQ(sp->points[2].get(), lvl);
    ASSERT_TRUE(sp->spawn);
    EXPECT_EQ(sp->spawn->name(), "units/Knight");
    ASSERT_EQ(sp->spawns.size(), 2u);
    EXPECT_EQ(sp->spawns[0]->name(), "effects/Puff");
    EXPECT_EQ(sp->spawns[1], nullptr);
}

TEST_F(SceneLoaderTest, RoundTripBuildsHierarchyTransformsTagsLayersAndFields) {
    SceneLoadResult r = LoadGood("battle.json");
    ASSERT_TRUE(r.ok()) << Joined(r.errors);
    ExpectGoodBattle(*r.scene);
    // Loaded again, it is built from the tree kept the first time, to the same result.
    SceneLoadResult again = LoadGood("battle.json");
    ASSERT_TRUE(again.ok()) << Joined(again.errors);
    ExpectGoodBattle(*again.scene);
}

TEST_F(SceneLoaderTest, EventsCallTheNamedOperationWithItsArgument) {
    SceneLoadResult r = LoadGood("battle.json");
    ASSERT_TRUE(r.ok()) << Joined(r.errors);
    GameObject* lvl = r.scene->FindAnyByPath("Canvas/LvlText");
    // A reference into the loaded scene, valid only while r still owns it.
    const auto& calls = r.scene->FindAnyByPath("Canvas/Pause")->GetComponent<LoaderProbe>()->onClick;
    ASSERT_EQ(calls.size(), 2u);
    EXPECT_EQ(calls[0].target.get(), lvl);
    EXPECT_EQ(calls[0].op, "Add");
    // The scene has not been handed to the engine, so the operations run on objects that are still
    // dormant. The calls are expected to leave a total of 2 on the probe and one poke on the
    // target.
    for (const auto& call : calls) Fire(call);
    EXPECT_EQ(lvl->GetComponent<LoaderProbe>()->total, 2);
    EXPECT_EQ(lvl->GetComponent<LoaderTarget>()->pokes, 1);
}

TEST_F(SceneLoaderTest, EventsMayShowAndHideAnObject) {
    SceneLoadResult r = loader.LoadText(R"({"objects": [
        {"name": "Panel", "active": false},
        {"name": "Open", "components": [{"type": "LoaderProbe",
            "onClick": [{"object": "Panel", "component": "GameObject", "op": "SetActive", "arg": true}]}]}]})",
                                        "panels.json");
    ASSERT_TRUE(r.ok()) << Joined(r.errors);
    // "GameObject" in the component slot stands for the object itself. The test checks that the
    // call is kept as target, component, operation and argument; it does not run it.
    const auto& calls = r.scene->FindAnyByPath("Open")->GetComponent<LoaderProbe>()->onClick;
    ASSERT_EQ(calls.size(), 1u);
    EXPECT_EQ(calls[0].target.get(), r.scene->FindAnyByPath("Panel"));
    EXPECT_EQ(calls[0].component, "GameObject");
    EXPECT_EQ(calls[0].op, "SetActive");
    EXPECT_EQ(calls[0].arg, OpArg(true));
}

TEST_F(SceneLoaderTest, ComponentsMayReferToTheirOwnKind) {
    // A names B, which comes later in the file, while B names A. References can therefore be bound
    // only once all the objects exist; binding them while reading would leave A without its twin.
    SceneLoadResult r = loader.LoadText(R"({"objects": [
        {"name": "A", "components": [{"type": "LoaderProbe", "twin": {"object": "B"}}]},
        {"name": "B", "components": [{"type": "LoaderProbe", "twin": {"object": "A"}}]}]})",
                                        "twins.json");
    ASSERT_TRUE(r.ok()) << Joined(r.errors);
    auto* a = r.scene->FindAnyByPath("A")->GetComponent<LoaderProbe>();
    auto* b = r.scene->FindAnyByPath("B")->GetComponent<LoaderProbe>();
    EXPECT_EQ(a->twin.get(), b);
    EXPECT_EQ(b->twin.get(), a);
    // The field's description names the very type that holds it, so describing LoaderProbe must
    // work while LoaderProbe is itself being described.
    EXPECT_EQ(TypeOf<LoaderProbe>().FindField("twin")->componentType(), &TypeOf<LoaderProbe>());
}

TEST_F(SceneLoaderTest, ChildrenAreCreatedInFileOrder) {
    SceneLoadResult r = LoadGood("battle.json");
    ASSERT_TRUE(r.ok()) << Joined(r.errors);
    std::vector<std::string> roots, children;
    for (GameObject* go : r.scene->roots()) roots.push_back(go->name());
    for (GameObject* go : r.scene->FindAnyByPath("Canvas")->children()) children.push_back(go->name());
    EXPECT_EQ(roots, (std::vector<std::string>{"Canvas", "Knight 1", "Spawner"}));
    // Zed stands before Alpha, so a loader that sorted children by name would fail here.
    EXPECT_EQ(children, (std::vector<std::string>{"LvlText", "Pause", "Zed", "Alpha"}));
}

TEST_F(SceneLoaderTest, ObjectsStayDormantUntilTheEngineTakesTheScene) {
    SceneLoadResult r = LoadGood("battle.json");
    ASSERT_TRUE(r.ok()) << Joined(r.errors);
    // These pointers are used again after the scene is moved to the engine. The move hands over
    // ownership and the objects stay where they are.
    GameObject* lvl = r.scene->FindAnyByPath("Canvas/LvlText");
    auto* probe = lvl->GetComponent<LoaderProbe>();
    EXPECT_FALSE(lvl->IsSpawned());
    EXPECT_EQ(probe->awakes, 0);
    // This is the moment of waking: the awake count goes from 0 to 1 here and not during the load.
    world.engine().SetScene(std::move(r.scene));
    EXPECT_TRUE(lvl->activeInHierarchy());
    EXPECT_EQ(probe->awakes, 1);
    // The disabled probe under the inactive Pause object has not woken.
    EXPECT_EQ(world.scene().FindAnyByPath("Canvas/Pause")->GetComponent<LoaderProbe>()->awakes, 0);
}

TEST_F(SceneLoaderTest, TemplateUsedInPlaceBindsItsReferencesToItsOwnCopy) {
    SceneLoadResult r = LoadGood("battle.json");
    ASSERT_TRUE(r.ok()) << Joined(r.errors);
    GameObject* knight = r.scene->FindAnyByPath("Knight 1");
    ASSERT_NE(knight, nullptr);
    EXPECT_EQ(knight->tag(), "Enemy");
    EXPECT_EQ(knight->layer(), PhysicsLayers::NameToLayer("Flesh"));
    EXPECT_EQ(knight->transform().localPosition(), Vec3(10, 0, 0));
    GameObject* fill = r.scene->FindAnyByPath("Knight 1/HealthBar/Fill");
    auto* probe = knight->GetComponent<LoaderProbe>();
    EXPECT_EQ(probe->label, "knight");
    // The template's references must land in this instance. The probe's target is the Fill below
    // "Knight 1", not an object of the template or of another copy.
    EXPECT_EQ(probe->target.get(), fill);
    EXPECT_EQ(probe->peer.get(), fill->GetComponent<LoaderTarget>());
    ASSERT_EQ(probe->points.size(), 3u);
    EXPECT_EQ(probe->points[0].get(), knight);
    EXPECT_EQ(probe->points[1].get(), knight);
    EXPECT_EQ(probe->points[2].get(), fill->parent());
}

TEST_F(SceneLoaderTest, InstantiatedTemplateCopiesReferToThemselves) {
    SceneLoadResult r = LoadGood("battle.json");
    ASSERT_TRUE(r.ok()) << Joined(r.errors);
    // Taken before the scene is moved away, because r.scene can no longer be used afterwards.
    TemplateRef knight = r.scene->FindAnyByPath("Spawner")->GetComponent<LoaderProbe>()->spawn;
    world.engine().SetScene(std::move(r.scene));

    GameObject* a = world.scene().Instantiate(knight, {1, 0, 0}, {});
    GameObject* b = world.scene().Instantiate(knight, {2, 0, 0}, {});
    ASSERT_TRUE(a && b);
    // Each copy is checked against its own children. If both copies' events went to the first
    // one's Fill, the second Fill would show 0 pokes instead of 1.
    for (GameObject* copy : {a, b}) {
        GameObject* fill = copy->FindChild("HealthBar/Fill");
        ASSERT_NE(fill, nullptr);
        auto* probe = copy->GetComponent<LoaderProbe>();
        EXPECT_TRUE(copy->IsSpawned());
        EXPECT_EQ(probe->awakes, 1);
        EXPECT_EQ(probe->target.get(), fill);
        EXPECT_EQ(probe->peer.get(), fill->GetComponent<LoaderTarget>());
        EXPECT_EQ(probe->points[0].get(), copy);
        ASSERT_EQ(probe->onClick.size(), 1u);
        Fire(probe->onClick[0]);
        EXPECT_EQ(fill->GetComponent<LoaderTarget>()->pokes, 1);
    }
    EXPECT_EQ(a->transform().position(), Vec3(1, 0, 0));
    // The root is placed at (1, 0, 0) and the bar sits 1.5 above it, so a wrong parent or a lost
    // local position shows up here.
    EXPECT_EQ(a->FindChild("HealthBar")->transform().position(), Vec3(1, 1.5f, 0));
}

TEST_F(SceneLoaderTest, TemplatesMayReferToEachOtherInACircle) {
    // Knight spawns a Puff and the Puff a Knight: fine, because references load lazily.
    AssetDb::TemplateResult knight = db.LoadTemplate("units/Knight");
    AssetDb::TemplateResult puff = db.LoadTemplate("effects/Puff");
    ASSERT_TRUE(knight.templ && puff.templ) << Joined(knight.errors) << Joined(puff.errors);
    EXPECT_TRUE(knight.errors.empty()) << Joined(knight.errors);
    world.Spawn(world.Create("anchor"));
    GameObject* p = world.scene().Instantiate(puff.templ, {}, {});
    // Compares the references themselves: following the circle must lead back to the template
    // already loaded, not to a second parse of the same file.
    EXPECT_EQ(p->GetComponent<LoaderProbe>()->spawn, knight.templ);
    GameObject* k = world.scene().Instantiate(p->GetComponent<LoaderProbe>()->spawn, {}, {});
    EXPECT_EQ(k->GetComponent<LoaderProbe>()->spawn, puff.templ);
}

TEST_F(SceneLoaderTest, TemplatesAreParsedOnceAndShared) {
    AssetDb::TemplateResult first = db.LoadTemplate("units/Knight");
    AssetDb::TemplateResult second = db.LoadTemplate("units/Knight");
    EXPECT_EQ(first.templ, second.templ);
    SceneLoadResult r = LoadGood("battle.json");
    // The scene loader works on the same database as the two direct calls, so the scene must
    // receive the same shared template as well.
    EXPECT_EQ(r.scene->FindAnyByPath("Spawner")->GetComponent<LoaderProbe>()->spawn, first.templ);
}

TEST_F(SceneLoaderTest, LayerNamesCanResolveThroughAnotherTable) {
    // The resolver answers -1 for names it does not have. The layer number 3 comes from this
    // function, so the result shows that the loader asked it.
    db.SetLayerResolver([](std::string_view name) { return name == "Water" ? 3 : -1; });
    SceneLoadResult r = loader.LoadText(R"({"objects": [{"name": "Lake", "layer": "Water"}]})", "lake.json");
    ASSERT_TRUE(r.ok()) << Joined(r.errors);
    EXPECT_EQ(r.scene->FindAnyByPath("Lake")->layer(), 3);
}

TEST_F(SceneLoaderTest, BuildIndexLoadsTheListedScene) {
    SceneLoadResult r = loader.LoadBuildIndex(0);
    ASSERT_TRUE(r.ok()) << Joined(r.errors);
    EXPECT_EQ(r.scene->buildIndex(), 0);
    EXPECT_EQ(r.scene->name(), "menu");
    EXPECT_NE(r.scene->FindAnyByPath("Title"), nullptr);
    // The index is the position in build.json, where menu comes first and battle second.
    EXPECT_EQ(loader.LoadBuildIndex(1).scene->name(), "battle");
}

// ---- every kind of mistake ---------------------------------------------------------------------

struct ErrorCase {
    // Also becomes part of the gtest name, so it must be unique and made of letters, digits or
    // underscores.
    const char* name;
    const char* text;
    const char* expected;  // the one message must contain this
};

// gtest calls this to print a parameter. Without it a failing case would be shown as raw bytes.
void PrintTo(const ErrorCase& c, std::ostream* os) {
    *os << c.name;
}

// Adds the parameter through WithParamInterface because SceneLoaderTest already derives from
// ::testing::Test. TestWithParam would bring in that base a second time.
class SceneLoaderErrorTest : public SceneLoaderTest, public ::testing::WithParamInterface<ErrorCase> {};

TEST_P(SceneLoaderErrorTest, ReportsOneMessageNamingFileObjectAndField) {
    const ErrorCase& c = GetParam();
    SceneLoadResult r = loader.LoadText(c.text, "case.json");
    // Exactly one message is allowed, so one mistake may not set off follow-up complaints.
    ASSERT_EQ(r.errors.size(), 1u) << Joined(r.errors);
    EXPECT_NE(r.errors[0].find(c.expected), std::string::npos) << r.errors[0];
    // rfind with position 0 can match only at the start, so this checks that the message begins
    // with the file name.
    EXPECT_EQ(r.errors[0].rfind("case.json: ", 0), 0u) << r.errors[0];
    EXPECT_FALSE(r.ok());
}

const ErrorCase kErrorCases[] = {
    {"UnknownComponentType", R"({"objects": [{"name": "A", "components": [{"type": "NoSuchThing"}]}]})",
     R"(object "A", component "NoSuchThing": unknown component type)"},
    {"UnknownField", R"({"objects": [{"name": "A", "components": [{"type": "LoaderProbe", "sped": 1}]}]})",
     R"(object "A", component LoaderProbe, field "sped": unknown field (LoaderProbe has: flag, count, speed)"},
    {"WrongValueType",
     R"({"objects": [{"name": "Canvas", "children": [
          {"name": "LvlText", "components": [{"type": "LoaderProbe", "speed": "big"}]}]}]})",
     R"(case.json: object "Canvas/LvlText", component LoaderProbe, field "speed": expected a number, got "big")"},
    {"WrongItemType",
     R"({"objects": [{"name": "A", "components": [{"type": "LoaderProbe", "counts": [1, 2.5]}]}]})",
     R"(field "counts", item 1: expected an integer, got 2.5)"},
    {"DanglingObjectReference",
     R"({"objects": [{"name": "A", "components": [{"type": "LoaderProbe", "target": {"object": "Canvas/Nope"}}]}]})",
     R"(object "A", component LoaderProbe, field "target": no object "Canvas/Nope" in this scene)"},
    {"DanglingComponentReference",
     R"({"objects": [{"name": "A", "components": [{"type": "LoaderProbe", "peer": {"object": "B"}}]},
                     {"name": "B"}]})",
     R"(object "A", component LoaderProbe, field "peer": the object has no LoaderTarget (B))"},
    {"MissingTemplate",
     R"({"objects": [{"name": "A", "components": [{"type": "LoaderProbe", "spawn": {"template": "units/Nobody"}}]}]})",
     R"(object "A", component LoaderProbe, field "spawn": template "units/Nobody" not found)"},
    {"MissingTemplateInPlace", R"({"objects": [{"template": "units/Nobody", "name": "N"}]})",
     R"(object "N", field "template": template "units/Nobody" not found)"},
    {"MalformedJson", "{\"objects\": [\n  {\"name\": \"A\",}\n]}",
     "case.json: malformed JSON at line 2, column 16"},
    {"UnknownLayer", R"({"objects": [{"name": "A", "layer": "Nowhere"}]})",
     R"(object "A", field "layer": unknown layer "Nowhere")"},
    {"UnknownObjectKey", R"({"objects": [{"name": "A", "childs": []}]})",
     R"(object "A", field "childs": unknown key)"},
    {"MissingName", R"({"objects": [{"name": "A", "children": [{"tag": "X"}]}]})",
     R"(object "A/#0", field "name": missing "name")"},
    {"EventWithUnknownOperation",
     R"({"objects": [{"name": "A", "components": [{"type": "LoaderTarget"}, {"type": "LoaderProbe",
          "onClick": [{"object": "A", "component": "LoaderTarget", "op": "Fly"}]}]}]})",
     R"(object "A", component LoaderProbe, field "onClick": call 0: LoaderTarget has no operation "Fly")"},
    {"ButtonCallToAnUnknownOperation",
     R"({"objects": [{"name": "A", "components": [{"type": "LoaderTarget"}, {"type": "Button",
          "onClick": [{"object": "A", "component": "LoaderTarget", "op": "Fly"}]}]}]})",
     R"(object "A", component Button, field "onClick": call 0: LoaderTarget has no operation "Fly")"},
    {"ButtonArgumentOfTheWrongKind",
     R"({"objects": [{"name": "A", "components": [{"type": "LoaderProbe"}, {"type": "Button",
          "onClick": [{"object": "A", "component": "LoaderProbe", "op": "Add", "arg": "two"}]}]}]})",
     R"(object "A", component Button, field "onClick": call 0: LoaderProbe.Add takes an integer as "arg", got "two")"},
    {"ButtonArgumentWithAFraction",
     R"({"objects": [{"name": "A", "components": [{"type": "LoaderProbe"}, {"type": "Button",
          "onClick": [{"object": "A", "component": "LoaderProbe", "op": "Add", "arg": 1.5}]}]}]})",
     R"(component Button, field "onClick": call 0: LoaderProbe.Add takes an integer as "arg", got 1.5)"},
    {"ButtonArgumentToAnOperationThatTakesNone",
     R"({"objects": [{"name": "A", "components": [{"type": "LoaderTarget"}, {"type": "Button",
          "onClick": [{"object": "A", "component": "LoaderTarget", "op": "Poke", "arg": 1}]}]}]})",
     R"(component Button, field "onClick": call 0: LoaderTarget.Poke takes no "arg", got 1)"},
    {"EventToAnUnknownComponentType",
     R"({"objects": [{"name": "A", "components": [{"type": "Button",
          "onClick": [{"object": "A", "component": "Nope", "op": "Poke"}]}]}]})",
     R"(object "A", component Button, field "onClick": call 0: unknown component type "Nope")"},
    {"EventOnObjectWithoutTheComponent",
     R"({"objects": [{"name": "A", "components": [{"type": "LoaderProbe",
          "onClick": [{"object": "A", "component": "LoaderTarget", "op": "Poke"}]}]}]})",
     R"(field "onClick": call 0: object "A" has no component LoaderTarget)"},
    {"ObjectEventWithAnotherOperation",
     R"({"objects": [{"name": "A", "components": [{"type": "LoaderProbe",
          "onClick": [{"object": "A", "component": "GameObject", "op": "Destroy"}]}]}]})",
     R"(field "onClick": call 0: GameObject has no operation "Destroy" (only SetActive))"},
    {"ObjectEventWithoutAFlag",
     R"({"objects": [{"name": "A", "components": [{"type": "LoaderProbe",
          "onClick": [{"object": "A", "component": "GameObject", "op": "SetActive", "arg": 1}]}]}]})",
     R"(field "onClick": call 0: SetActive takes true or false as "arg")"},
    {"BadTemplateName",
     R"({"objects": [{"name": "A", "components": [{"type": "LoaderProbe", "spawn": {"template": "../etc/passwd"}}]}]})",
     R"(field "spawn": "../etc/passwd" is not a valid template name)"},
    {"InstanceWithComponents", R"({"objects": [{"template": "units/Knight", "components": []}]})",
     R"(object "Knight", field "components": cannot be used with "template")"},
    {"ColourOutOfRange",
     R"({"objects": [{"name": "A", "components": [{"type": "LoaderProbe", "tint": [255, 0, 0]}]}]})",
     R"(field "tint": colour parts go from 0 to 1)"},
    {"NotASceneFile", R"([1, 2, 3])", R"(case.json: expected a scene {"objects": [...]}, got [1,2,3])"},
};

// Uses the case name as the suffix in place of a number, so a single mistake can be picked with a
// test filter.
INSTANTIATE_TEST_SUITE_P(Kinds, SceneLoaderErrorTest, ::testing::ValuesIn(kErrorCases),
                         [](const auto& info) { return std::string(info.param.name); });

TEST_F(SceneLoaderTest, CollectsEveryProblemOfAFileAndBuildsTheRest) {
    SceneLoadResult r = loader.LoadText(R"({"objects": [
        {"name": "A", "components": [{"type": "Nope"}, {"type": "LoaderProbe", "speed": "x", "count": 7}]},
        {"name": "B", "layer": 3, "components": [{"type": "LoaderProbe", "target": {"object": "C"}}]},
        {"name": "Fine", "components": [{"type": "LoaderTarget", "label": "ok"}]}]})",
                                        "many.json");
    // The four problems are the unknown type Nope, the text given for speed, the number given as a
    // layer, and the missing object C.
    EXPECT_EQ(r.errors.size(), 4u) << Joined(r.errors);
    ASSERT_NE(r.scene, nullptr);
    // The count stands in the same component as the bad speed and must still be set: a bad field
    // costs only itself.
    EXPECT_EQ(r.scene->FindAnyByPath("A")->GetComponent<LoaderProbe>()->count, 7);
    EXPECT_EQ(r.scene->FindAnyByPath("Fine")->GetComponent<LoaderTarget>()->label, "ok");
}

TEST_F(SceneLoaderTest, BadBuildIndexIsReported) {
    // One step past the last index, and one below the first.
    for (int index : {2, -1}) {
        SceneLoadResult r = loader.LoadBuildIndex(index);
        EXPECT_EQ(r.scene, nullptr);
        ASSERT_EQ(r.errors.size(), 1u) << Joined(r.errors);
        EXPECT_NE(r.errors[0].find("build.json: no scene with build index " + std::to_string(index) +
                                   " (it lists 0 to 1)"),
                  std::string::npos)
            << r.errors[0];
    }
}

TEST_F(SceneLoaderTest, MissingSceneFileIsReported) {
    SceneLoadResult r = LoadGood("nowhere.json");
    EXPECT_EQ(r.scene, nullptr);
    ASSERT_EQ(r.errors.size(), 1u);
    EXPECT_NE(r.errors[0].find("nowhere.json: no such file"), std::string::npos) << r.errors[0];
}

TEST_F(SceneLoaderTest, DeepNestingIsRefusedWithoutExhaustingTheStack) {
    // Far more open brackets than a parser that calls itself for each level could be sure to
    // survive, so the depth has to be limited while parsing.
    std::string deepJson(100000, '[');
    SceneLoadResult r = loader.LoadText(deepJson, "deep.json");
    ASSERT_EQ(r.errors.size(), 1u);
    EXPECT_NE(r.errors[0].find("nesting deeper than"), std::string::npos) << r.errors[0];

    // 70 levels of objects: legal JSON depth, but deeper than a hierarchy may go.
    std::string objects = R"({"objects": [)";
    // Each level adds an object and its children array, so 70 levels make 140 levels of JSON, plus
    // 2 for the outer object and its list. The first part of the test shows that JSON depth has a
    // limit of its own, which this text must stay under to reach the hierarchy check.
    for (int i = 0; i < 70; ++i) objects += R"({"name": "n", "children": [)";
    for (int i = 0; i < 70; ++i) objects += "]}";
    objects += "]}";
    r = loader.LoadText(objects, "tall.json");
    // Levels 65 to 70 are all too deep, yet one message is enough, and the scene built from the
    // allowed part is still returned.
    ASSERT_EQ(r.errors.size(), 1u) << Joined(r.errors);
    EXPECT_NE(r.errors[0].find("objects nested deeper than 64 levels"), std::string::npos) << r.errors[0];
    ASSERT_NE(r.scene, nullptr);
}

TEST_F(SceneLoaderTest, FloodOfProblemsIsCappedPerFile) {
    std::string text = R"({"objects": [)";
    // The comma goes before each object but the first, which keeps the list valid JSON. Each
    // object brings one unknown key, and so one problem.
    for (int i = 0; i < 500; ++i) text += std::string(i ? "," : "") + R"({"name": "x", "bad": 1})";
    text += "]}";
    SceneLoadResult r = loader.LoadText(text, "flood.json");
    // 100 messages are kept and one closing line counts the rest: 500 - 100 = 400.
    ASSERT_EQ(r.errors.size(), 101u);
    EXPECT_EQ(r.errors.back(), "flood.json: 400 more problems not shown");
}

// ---- templates in files of their own -------------------------------------------------------------

class TemplateFileTest : public SceneLoaderTest {
  protected:
    // Replaces disk reading with the in-memory files. It is done in SetUp because files belongs to
    // this derived class and does not exist yet while the base constructor builds db. From here on
    // a template or scene must be added to files before it can be loaded.
    void SetUp() override { db.SetFileReader(files.Reader()); }
    // Asks the database where it will look for a template, so the tests need not know the folder
    // or the extension.
    fs::path TemplatePath(const std::string& name) { return db.TemplateFile(name); }
    MemoryFiles files;
};

TEST_F(TemplateFileTest, TemplateUsedInsideItselfIsReportedNotLooped) {
    // A and B use each other in place, so expanding one would never end. Spawn references may form
    // such a circle, since they are not expanded while loading.
    files.Add(TemplatePath("loop/A"), R"({"root": {"name": "A", "children": [{"template": "loop/B"}]}})");
    files.Add(TemplatePath("loop/B"), R"({"root": {"name": "B", "children": [{"template": "loop/A"}]}})");
    AssetDb::TemplateResult r = db.LoadTemplate("loop/A");
    ASSERT_FALSE(r.errors.empty());
    // The message must spell out the whole chain, so that an author can see which file closes the
    // loop.
    EXPECT_NE(Joined(r.errors).find("template \"loop/A\" is used inside itself (loop/A -> loop/B -> loop/A)"),
              std::string::npos)
        << Joined(r.errors);
}

TEST_F(TemplateFileTest, ReferencesInATemplateAreRelativeToItsRoot) {
    // Two references to the same child: "T/Child" repeats the root's own name and is refused,
    // while "Child" starts below the root and is accepted. Just one message is expected for that
    // reason.
    files.Add(TemplatePath("T"), R"({"root": {"name": "T", "components": [
        {"type": "LoaderProbe", "target": {"object": "T/Child"}, "points": [{"object": "Child"}]}],
        "children": [{"name": "Child"}]}})");
    AssetDb::TemplateResult r = db.LoadTemplate("T");
    ASSERT_EQ(r.errors.size(), 1u) << Joined(r.errors);
    EXPECT_NE(
        r.errors[0].find(
            R"(object "T", component LoaderProbe, field "target": no object "T/Child" in this template)"),
        std::string::npos)
        << r.errors[0];
    // The template is still handed out with its one bad reference.
    ASSERT_TRUE(r.templ);
}

TEST_F(TemplateFileTest, MissingComponentInATemplateIsFoundWhenTheTemplateLoads) {
    files.Add(TemplatePath("T"), R"({"root": {"name": "T", "components": [
        {"type": "LoaderProbe", "peer": {"object": "Child"}}], "children": [{"name": "Child"}]}})");
    AssetDb::TemplateResult r = db.LoadTemplate("T");
    // The message must come from loading alone, before anything is instantiated. Otherwise it
    // would first show up when the game spawns the template.
    ASSERT_EQ(r.errors.size(), 1u) << Joined(r.errors);
    EXPECT_NE(r.errors[0].find(
                  R"(object "T", component LoaderProbe, field "peer": the object has no LoaderTarget)"),
              std::string::npos)
        << r.errors[0];
}

TEST_F(TemplateFileTest, ProblemsOfUsedTemplatesComeWithTheScene) {
    files.Add(TemplatePath("Broken"), R"({"root": {"name": "Broken", "components": [{"type": "Nope"}]}})");
    SceneLoadResult r = loader.LoadText(
        R"({"objects": [{"name": "S", "components": [{"type": "LoaderProbe", "spawn": {"template": "Broken"}}]}]})",
        "scene.json");
    ASSERT_EQ(r.errors.size(), 1u) << Joined(r.errors);
    // The scene's own text has nothing wrong, so the message must name Broken.json, the file that
    // needs the repair, and not scene.json.
    EXPECT_NE(r.errors[0].find(R"(Broken.json: object "Broken", component "Nope": unknown component type)"),
              std::string::npos)
        << r.errors[0];
}

TEST_F(TemplateFileTest, TemplateFileNeedsOneRoot) {
    // This is the layout of a scene file, which an author could easily use here by mistake.
    files.Add(TemplatePath("T"), R"({"objects": [{"name": "T"}]})");
    AssetDb::TemplateResult r = db.LoadTemplate("T");
    EXPECT_EQ(r.templ, nullptr);
    EXPECT_NE(Joined(r.errors).find(R"(a template file holds one tree: {"root": {...}})"), std::string::npos)
        << Joined(r.errors);
}

TEST_F(TemplateFileTest, TemplateBuiltOnAnotherTemplateKeepsItsOverrides) {
    files.Add(TemplatePath("Base"),
              R"({"root": {"name": "Base", "components": [{"type": "LoaderTarget", "label": "base"}],
                           "children": [{"name": "Eye"}]}})");
    files.Add(TemplatePath("Variant"),
              R"({"root": {"template": "Base", "name": "Variant", "position": [3, 4]}})");
    AssetDb::TemplateResult r = db.LoadTemplate("Variant");
    ASSERT_TRUE(r.templ) << Joined(r.errors);
    world.Spawn(world.Create("anchor"));
    GameObject* v = world.scene().Instantiate(r.templ, {7, 0, 0}, {});
    EXPECT_EQ(v->name(), "Variant");
    EXPECT_EQ(v->GetComponent<LoaderTarget>()->label, "base");
    EXPECT_NE(v->FindChild("Eye"), nullptr);
    // The file's position (3, 4) is replaced, not added to: a sum would give (10, 4, 0).
    EXPECT_EQ(v->transform().position(), Vec3(7, 0, 0));  // Instantiate places the root
}

// ---- a scene loaded again -----------------------------------------------------------------------

TEST_F(TemplateFileTest, ASceneIsBuiltFromItsKeptTreeOnlyWhileItsTextAndTheTemplatesStayTheSame) {
    // This file need not exist on disk, because the loader reads it through the in-memory reader.
    const fs::path scene = kGood / "scenes" / "arena.json";
    files.Add(TemplatePath("Imp"), R"({"root": {"name": "Imp", "components": [{"type": "LoaderTarget"}]}})");
    const std::string first =
        R"({"objects": [{"name": "Gate", "components": [{"type": "LoaderProbe", "spawn": {"template": "Imp"}}]}]})";
    files.Add(scene, first);
    SceneLoadResult r = loader.LoadFile(scene);
    ASSERT_TRUE(r.ok()) << Joined(r.errors);
    // The kept tree is looked up by the scene's text and not by its path, which is why an edited
    // file cannot be answered with an old tree.
    EXPECT_NE(db.CompiledSceneFor(first), nullptr) << "a clean scene is kept";

    // An edited file is read as it now stands.
    files.Add(scene, R"({"objects": [{"name": "Door"}]})");
    r = loader.LoadFile(scene);
    ASSERT_TRUE(r.ok()) << Joined(r.errors);
    EXPECT_NE(r.scene->FindAnyByPath("Door"), nullptr);
    // Gate belonged to the first text. Finding it here would mean that the old tree had been used
    // again.
    EXPECT_EQ(r.scene->FindAnyByPath("Gate"), nullptr);

    // The templates forgotten: the scene is compiled again, and its templates still build.
    files.Add(scene, first);
    db.ClearCache();
    // Clearing the cache must drop compiled scenes along with the templates, so the load below has
    // to start from the text again.
    EXPECT_EQ(db.CompiledSceneFor(first), nullptr);
    r = loader.LoadFile(scene);
    ASSERT_TRUE(r.ok()) << Joined(r.errors);
    world.Spawn(world.Create("anchor"));
    const TemplateRef imp = r.scene->FindAnyByPath("Gate")->GetComponent<LoaderProbe>()->spawn;
    ASSERT_TRUE(imp);
    // Building from the reference shows that it leads to a usable template after the cache was
    // emptied, and not just to a name.
    EXPECT_NE(world.scene().Instantiate(imp, {}, {})->GetComponent<LoaderTarget>(), nullptr);
}

TEST_F(TemplateFileTest, AProblemIsReportedAtEveryLoadOfTheScene) {
    // Shared by the third case below, where the scene text is fine and the fault lies in the
    // template it refers to.
    files.Add(TemplatePath("Sore"), R"({"root": {"name": "Sore", "components": [{"type": "Nope"}]}})");
    struct Case {
        const char* name;
        const char* text;
        const char* expected;
    } cases[] = {
        {"a bad field", R"({"objects": [{"name": "A", "bad": 1}]})", R"(object "A")"},
        {"a missing template", R"({"objects": [{"name": "B", "components": [
             {"type": "LoaderProbe", "spawn": {"template": "Gone"}}]}]})",
         R"(template "Gone" not found)"},
        {"a broken template", R"({"objects": [{"name": "C", "components": [
             {"type": "LoaderProbe", "spawn": {"template": "Sore"}}]}]})",
         R"(component "Nope": unknown component type)"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        // The second load is the one that matters. If a faulty scene were kept like a clean one,
        // it would come back without its message, and an author would think the problem had gone.
        for (int load = 0; load < 2; ++load) {
            SceneLoadResult r = loader.LoadText(c.text, "sore.json");
            ASSERT_EQ(r.errors.size(), 1u) << Joined(r.errors);
            EXPECT_NE(r.errors[0].find(c.expected), std::string::npos) << r.errors[0];
            // A problem inside the file does not cost the whole scene, on the first load or the
            // second.
            EXPECT_NE(r.scene, nullptr);
        }
    }
}

/// Every object of a scene, in creation order, as one line each: where it is, what it is
/// and what it carries.
std::vector<std::string> Outline(const Scene& scene) {
    std::vector<std::string> lines;
    // A lambda cannot call itself by name, so it receives itself as the first argument. Parents
    // are written before their children, and siblings in their own order, so a change of order
    // shows up as a difference.
    auto visit = [&](auto&& self, const GameObject& go) -> void {
        const Transform& t = go.transform();
        std::ostringstream line;
        // Field values of components are not written out. Two scenes that differ only there give
        // equal outlines, so a test that cares about fields must compare them itself.
        line << go.Path() << " tag=" << go.tag() << " layer=" << go.layer() << " active=" << go.activeSelf()
             << " at=" << t.localPosition().x << "," << t.localPosition().y << "," << t.localPosition().z
             << " turn=" << t.localRotation().z << " scale=" << t.localScale().x << "," << t.localScale().y;
        // Components are listed in the order the object holds them, with "(off)" after a disabled
        // one.
        for (const auto& c : go.components()) line << " " << c->Type().name << (c->enabled() ? "" : "(off)");
        lines.push_back(line.str());
        for (const GameObject* child : go.children()) self(self, *child);
    };
    for (const GameObject* root : scene.roots()) visit(visit, *root);
    return lines;
}

TEST(SceneReloadTest, TheGamesBattleLoadedAgainComesOutTheSame) {
    TestWorld world;
    AssetDb db(DefaultAssetsDir());
    SceneLoader loader(world.engine(), db);
    SceneLoadResult first = loader.LoadFile(db.scenesDir() / "battle.json");
    ASSERT_TRUE(first.ok()) << Joined(first.errors);
    SceneLoadResult again = loader.LoadFile(db.scenesDir() / "battle.json");
    ASSERT_TRUE(again.ok()) << Joined(again.errors);
    // Guards the comparison below, since two empty scenes would also have equal outlines.
    EXPECT_GT(first.scene->objectCount(), 100u);
    EXPECT_EQ(Outline(*again.scene), Outline(*first.scene));
}

// ---- checking a whole assets folder ----------------------------------------------------------------

TEST(CheckAssetsTest, ListsEveryProblemUnderTheFolder) {
    std::vector<std::string> problems = CheckAssets(kFixtures / "broken");
    // Stops the test if the count is wrong, because the lines below index the list. They also fix
    // its order: build.json first, then the scene, then the template.
    ASSERT_EQ(problems.size(), 3u) << Joined(problems);
    EXPECT_NE(problems[0].find("build.json: scene 1: no file"), std::string::npos) << problems[0];
    EXPECT_NE(
        problems[1].find(R"(level.json: object "Hero", component "NoSuchBehaviour": unknown component type)"),
        std::string::npos)
        << problems[1];
    EXPECT_NE(
        problems[2].find(R"(Bad.json: object "Bad", component LoaderTarget, field "lable": unknown field)"),
        std::string::npos)
        << problems[2];
}

TEST(CheckAssetsTest, MissingFolderIsAProblem) {
    std::vector<std::string> problems = CheckAssets(kFixtures / "no-such-folder");
    // A folder that does not exist must give a problem. An empty list would look the same as a
    // folder with nothing wrong.
    ASSERT_EQ(problems.size(), 1u);
    EXPECT_NE(problems[0].find("no such assets folder"), std::string::npos);
}

TEST(CheckAssetsTest, TheGamesOwnAssetsAreClean) {
    // Runs on the assets the game itself uses, so a mistake made in a scene or template there
    // fails this test with its message.
    std::vector<std::string> problems = CheckAssets(DefaultAssetsDir());
    EXPECT_TRUE(problems.empty()) << Joined(problems);
}

// ---- adversarial input ------------------------------------------------------------------------------

size_t Below(std::mt19937& rng, size_t n) {
    // Gives 0 to n - 1, or 0 for n = 0, where the remainder would divide by zero. The standard
    // fixes the numbers mt19937 produces but not those of its distributions, so a plain remainder
    // gives the same choices with each library.
    return n == 0 ? 0 : static_cast<size_t>(rng() % n);
}

/// Byte-level damage: flips, overwrites, cuts, stray tokens, repeats.
void MutateBytes(std::string& text, std::mt19937& rng) {
    // Pieces that matter to the parser or loader: brackets left open, a number too large for a
    // double, the escape for a zero character, and a byte that is never valid in UTF-8.
    static const std::string kTokens[] = {"{",
                                          "}",
                                          "[",
                                          "]",
                                          ",",
                                          ":",
                                          "\"",
                                          "null",
                                          "1e999",
                                          "-1",
                                          "\"template\"",
                                          "{\"object\": \"\"}",
                                          "\\u0000",
                                          "\xff"};
    for (int edits = 1 + static_cast<int>(Below(rng, 4)); edits > 0; --edits) {
        // The position may equal the length, which means the end of the text. resize, insert,
        // erase and substr accept that; the two cases that write a single byte must check for it
        // first.
        size_t at = Below(rng, text.size() + 1);
        switch (Below(rng, 6)) {
            case 0:
                // Flips one of the eight bits, so this edit does change the byte, while the
                // overwrite in the next case may happen to write the same value.
                if (at < text.size()) text[at] = static_cast<char>(text[at] ^ (1 << Below(rng, 8)));
                break;
            case 1:
                if (at < text.size()) text[at] = static_cast<char>(Below(rng, 256));
                break;
            case 2:
                text.resize(at);
                break;
            case 3:
                text.insert(at, kTokens[Below(rng, std::size(kTokens))]);
                break;
            case 4:
                // Removes up to 15 bytes, and fewer near the end, where erase stops by itself.
                text.erase(at, Below(rng, 16));
                break;
            case 5:
                // Repeats up to 63 bytes right where they stand. substr makes a copy first, so the
                // insertion does not read from the string it is changing.
                text.insert(at, text.substr(at, Below(rng, 64)));
                break;
        }
    }
}

void CollectValues(nlohmann::json& v, std::vector<nlohmann::json*>& out) {
    // The value itself goes in before its children, so the list is never empty and the whole
    // document can be picked too. The pointers lead into the document and hold only until it is
    // next changed.
    out.push_back(&v);
    if (v.is_structured())
        for (auto& child : v) CollectValues(child, out);
}

/// Well-formed JSON with a wrong value, a lost key or a repeated element: reaches the
/// checks behind the parser.
std::string MutateStructure(const std::string& text, std::mt19937& rng) {
    // Each entry must be valid JSON, as it is parsed before use. Several sit at limits: 1e39 fits
    // a double but not a float, 3000000000 is above the largest 32-bit signed integer, and
    // "x/../y" is a template name that steps upwards.
    static const char* kValues[] = {
        "null",
        "true",
        "0",
        "-1",
        "2.5",
        "1e39",
        "3000000000",
        "\"x\"",
        "\"\"",
        "\"#zz0000\"",
        "[]",
        "[1]",
        "[1, 2, 3, 4]",
        "{}",
        R"({"object": "Nope"})",
        R"({"object": ""})",
        R"({"object": "Canvas"})",
        R"({"template": "units/Knight"})",
        R"({"template": "effects/Puff"})",
        R"({"template": "x/../y"})",
        R"({"template": "units/Knight", "name": "K"})",
        R"({"name": "n"})",
        R"([{"object": "Canvas", "component": "LoaderProbe", "op": "Add", "arg": "s"}])"};
    // parse throws on malformed text, so this must be given an undamaged fixture and not the
    // output of MutateBytes.
    nlohmann::json doc = nlohmann::json::parse(text);
    for (int edits = 1 + static_cast<int>(Below(rng, 3)); edits > 0; --edits) {
        // Collected again for each edit, because the one before may have freed or moved values
        // that the old pointers led to.
        std::vector<nlohmann::json*> values;
        CollectValues(doc, values);
        nlohmann::json& v = *values[Below(rng, values.size())];
        switch (Below(rng, 3)) {
            case 0:
                v = nlohmann::json::parse(kValues[Below(rng, std::size(kValues))]);
                break;
            case 1:
                // If the picked value is not of the right kind or is empty, the edit does nothing.
                // A round can therefore end with the document unchanged, which is harmless here.
                if (v.is_object() && !v.empty()) {
                    auto it = v.begin();
                    std::advance(it, static_cast<std::ptrdiff_t>(Below(rng, v.size())));
                    v.erase(it);
                }
                break;
            case 2:
                // Repeats an element at the end of its own list, which can give two siblings with
                // one name or the same component twice.
                if (v.is_array() && !v.empty()) v.push_back(v[Below(rng, v.size())]);
                break;
        }
    }
    return doc.dump();
}

/// Small seeded mutations of the good fixtures: bit flips, byte changes, cuts,
/// insertions and repeats. Whatever comes out, loading must not crash, and a file
/// that gives no scene must say why.
TEST_F(TemplateFileTest, MutatedFilesNeverCrashAndAlwaysExplainAFailure) {
    std::vector<std::pair<fs::path, std::string>> seeds;
    for (const auto& entry : fs::recursive_directory_iterator(kGood))
        if (entry.is_regular_file()) seeds.emplace_back(entry.path(), ReadAll(entry.path()));
    // A folder is walked in no particular order. Sorting makes the same random index mean the same
    // file on each machine, so a failing iteration can be repeated.
    std::sort(seeds.begin(), seeds.end());
    ASSERT_GE(seeds.size(), 5u);

    std::mt19937 rng(20240611u);
    // The in-memory reader does not fall back to disk, so all the fixtures go in, not just the
    // file of the round. A damaged scene still finds the templates it names.
    for (const auto& [path, text] : seeds) files.Add(path, text);
    db.SetFileReader(files.Reader());
    const fs::path templatesDir = db.templatesDir().lexically_normal();
    bool templatesTouched = false;
    for (int iteration = 0; iteration < 2000; ++iteration) {
        const auto& [path, original] = seeds[Below(rng, seeds.size())];
        std::string text = original;
        if (Below(rng, 2) == 0) {
            text = MutateStructure(original, rng);
        } else {
            MutateBytes(text, rng);
        }
        files.Add(path, text);
        // Seen from the templates folder, a file inside it has a path such as units/Knight.json,
        // while a scene's path starts with "..".
        fs::path rel = path.lexically_normal().lexically_relative(templatesDir);
        bool isTemplate = !rel.empty() && *rel.begin() != "..";
        // Cached templates must not hide this round's file (or the last round's mutation).
        if (isTemplate || templatesTouched) db.ClearCache();
        // Remembers whether this round left a damaged template in the cache. The next round then
        // clears it even if it loads a scene, which might otherwise build from the damaged copy.
        templatesTouched = isTemplate;

        if (isTemplate) {
            // Drops the extension to get the name the loader expects, so units/Knight.json becomes
            // units/Knight. This changes rel, which is why isTemplate is worked out before.
            std::string name = rel.replace_extension().generic_string();
            AssetDb::TemplateResult t = db.LoadTemplate(name);
            if (!t.templ)
                EXPECT_FALSE(t.errors.empty()) << "iteration " << iteration << " " << name;
            else
                world.scene().Instantiate(t.templ, {}, {});
            for (const auto& e : t.errors) ASSERT_FALSE(e.empty());
        } else {
            // A damaged build.json is read only when a scene is asked for by index. Index 1 goes
            // through it to the battle scene.
            SceneLoadResult r =
                path.filename() == "build.json" ? loader.LoadBuildIndex(1) : loader.LoadFile(path);
            if (!r.scene) {
                EXPECT_FALSE(r.errors.empty()) << "iteration " << iteration;
            } else {
                // A scene that came with errors is run as well: it has to wake and take a step
                // with whatever parts were built.
                world.engine().SetScene(std::move(r.scene));
                world.Step();
            }
            for (const auto& e : r.errors) ASSERT_FALSE(e.empty());
        }
        // Puts the good text back so that damage does not pile up: each round has one changed file
        // among sound ones.
        files.Add(path, original);
        // Ends the run at the first fatal failure raised in a function called from here, and names
        // the iteration, which together with the fixed seed is enough to repeat it.
        ASSERT_FALSE(HasFatalFailure()) << "iteration " << iteration;
    }
}

}  // namespace

// The scene and template texts name these two behaviours by type, so both are registered for this
// test program. The lines stand outside the unnamed namespace, at global scope.
ES_REGISTER(LoaderTarget)
ES_REGISTER(LoaderProbe)

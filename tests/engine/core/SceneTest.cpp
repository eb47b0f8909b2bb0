/*
 * Checks how scenes, templates and assets get from text into live objects, and how those objects
 * are then found, dumped and changed by name. Tests load a scene from inline text or by name, look
 * objects up in the engine and compare their fields. Bad input is expected to be logged with its
 * place while the rest of the load goes on, so many checks search the log as well as the objects.
 * Templates stay dormant, and only their copies take part in a scene.
 */
#include <gtest/gtest.h>

#include <nlohmann/json.hpp>

#include "TestComponents.h"

using namespace engine;
using namespace testing_core;

namespace {
class Scenes : public EngineTest {};
}  // namespace

TEST_F(Scenes, CloneRemapsReferencesInsideTheCopyAndKeepsOutsideOnes) {
    Object* outside = engine.CreateObject("Outside");
    Object* tpl = engine.CreateTemplate("Thing");
    Object* inner = engine.CreateObject("Inner", &tpl->transform());
    auto* t = tpl->AddComponent<Tracker>();
    t->target = &inner->transform();
    t->buddy = outside;
    t->points = {&inner->transform(), &outside->transform()};
    t->peer = t;
    t->onPoke.persistent.push_back({inner, "", "Poke", {}});
    t->count = 7;

    // Inner and the template itself lie inside the copied tree, so references to them, the
    // listener's target included, must lead to the copy's own parts. Outside is not in that tree,
    // so buddy and points[1] keep their target.
    Object* copy = engine.Instantiate(*tpl);
    auto* ct = copy->GetComponent<Tracker>();
    ASSERT_NE(ct, nullptr);
    Object* copyInner = &copy->transform().Find("Inner")->object();
    EXPECT_NE(copyInner, inner);
    EXPECT_EQ(ct->target.Get(), &copyInner->transform());
    EXPECT_EQ(ct->buddy.Get(), outside);
    EXPECT_EQ(ct->points[0].Get(), &copyInner->transform());
    EXPECT_EQ(ct->points[1].Get(), &outside->transform());
    EXPECT_EQ(ct->peer.Get(), ct);
    EXPECT_EQ(ct->onPoke.persistent[0].target.Get(), copyInner);
    EXPECT_EQ(ct->count, 7);
    // Templates stay dormant; the copy is live.
    EXPECT_FALSE(t->created());
    EXPECT_TRUE(ct->created());
    EXPECT_TRUE(copy->activeInHierarchy());
}

TEST_F(Scenes, LoadKeepsPersistentObjectsAndDropsTheRest) {
    ASSERT_TRUE(engine.LoadSceneFromText("First", R"({"objects": [
        {"name": "Keeper", "persistent": true, "components": [{"type": "Tracker", "id": "k"}]},
        {"name": "Local", "components": [{"type": "Tracker", "id": "l"}]}
    ]})",
                                         "first"));
    Ref<Object> keeper(engine.Find("Keeper")), local(engine.Find("Local"));
    engine.LoadScene("Second");
    // The results of LoadScene are read only after a frame; LoadSceneNow is the form that can be
    // checked straight away.
    engine.Frame(dt);
    EXPECT_EQ(engine.activeSceneName(), "Second");
    EXPECT_TRUE(keeper);
    EXPECT_FALSE(local);
    EXPECT_EQ(engine.Find("Keeper"), keeper.Get());
    EXPECT_NE(engine.Find("FromFile"), nullptr);
}

TEST_F(Scenes, UnknownSceneKeepsTheCurrentOne) {
    ASSERT_TRUE(engine.LoadSceneNow("Second"));
    EXPECT_FALSE(engine.LoadSceneNow("NoSuchScene"));
    EXPECT_EQ(engine.activeSceneName(), "Second");
    EXPECT_TRUE(Log::Contains("scene 'NoSuchScene' not found", LogLevel::Error));
}

TEST_F(Scenes, LoaderErrorsNameFileObjectAndFieldAndTheLoadGoesOn) {
    // Each fault costs only its own entry: the load still returns true, and speed is read although
    // the count before it was refused.
    ASSERT_TRUE(engine.LoadSceneFromText("S", R"({"objects": [
        {"name": "A", "components": [
            {"type": "Tracker", "count": "many", "speed": 4, "colour": 1, "mood": "Grumpy",
             "target": {"path": "Nowhere"}, "tint": "#zz0000"},
            {"type": "NoSuchType"}
        ]}
    ]})",
                                         "scenes/S.json"));
    auto* t = engine.Find("A")->GetComponent<Tracker>();
    ASSERT_NE(t, nullptr);
    EXPECT_EQ(t->count, 3);     // default kept
    EXPECT_EQ(t->speed, 4.0f);  // good values still read
    EXPECT_TRUE(Log::Contains("scenes/S.json: object 'A', Tracker.count: expected a whole number", LogLevel::Error));
    EXPECT_TRUE(Log::Contains("unknown field 'colour' of Tracker", LogLevel::Error));
    EXPECT_TRUE(Log::Contains("Tracker.mood: expected one of Calm, Happy, Sleepy", LogLevel::Error));
    EXPECT_TRUE(Log::Contains("Tracker.target: no object at path 'Nowhere'", LogLevel::Error));
    EXPECT_TRUE(Log::Contains("Tracker.tint: expected a colour", LogLevel::Error));
    EXPECT_TRUE(Log::Contains("unknown component type 'NoSuchType'", LogLevel::Error));
}

TEST_F(Scenes, MalformedSceneFileIsRefused) {
    EXPECT_FALSE(engine.LoadSceneFromText("S", R"({"objects": [ {"name": )", "scenes/S.json"));
    EXPECT_TRUE(Log::Contains("scenes/S.json: malformed JSON", LogLevel::Error));
    // This is well-formed JSON, but the top level has to be an object.
    EXPECT_FALSE(engine.LoadSceneFromText("S", R"([1, 2])", "scenes/S.json"));
}

TEST_F(Scenes, ValuesAndReferencesReadFromFileShowInTheDump) {
    ASSERT_TRUE(engine.LoadSceneNow("Dumpable"));
    engine.Frame(dt);
    auto doc = nlohmann::json::parse(engine.DumpJson());
    EXPECT_EQ(doc["activeScene"], "Dumpable");
    // Points into doc, which is why the loops below take references; it stays null if no Tracker
    // is found.
    const nlohmann::json* tracker = nullptr;
    for (auto& o : doc["objects"])
        if (o["path"] == "Root/Child")
            for (auto& c : o["components"])
                if (c["type"] == "Tracker") tracker = &c;
    ASSERT_NE(tracker, nullptr);
    auto& f = (*tracker)["fields"];
    EXPECT_EQ(f["count"], 42);
    EXPECT_EQ(f["mood"], "Happy");
    EXPECT_EQ(f["numbers"], nlohmann::json::array({1, 2, 3}));
    // A reference is dumped as a path and a type, an empty one as null.
    EXPECT_EQ(f["target"]["path"], "Root");
    EXPECT_EQ(f["target"]["type"], "Transform");
    EXPECT_EQ(f["peer"], nullptr);
    EXPECT_EQ(f["weights"]["a"], 0.5);
    EXPECT_EQ(doc["statics"]["Tracker.instances"], 0);
}

TEST_F(Scenes, TemplateFilesLoadOnceAndInstancesInScenesOverrideValues) {
    Object* tpl = engine.GetTemplate("Widget");
    ASSERT_NE(tpl, nullptr);
    // The second call hands back the same object rather than building another template.
    EXPECT_EQ(engine.GetTemplate("Widget"), tpl);
    EXPECT_FALSE(tpl->activeInHierarchy());
    // The scene entry names the template and lists only what differs: count becomes 9, while id
    // and the Knob reference come from the template.
    ASSERT_TRUE(engine.LoadSceneFromText("S", R"({"objects": [
        {"template": "Widget", "name": "W1", "position": [3, 0],
         "components": [{"type": "Tracker", "count": 9}]}
    ]})",
                                         "test"));
    Object* w = engine.Find("W1");
    ASSERT_NE(w, nullptr);
    auto* t = w->GetComponent<Tracker>();
    EXPECT_EQ(t->count, 9);
    EXPECT_EQ(t->id, "widget");                                             // from the template
    EXPECT_EQ(t->target.Get(), &w->transform().Find("Knob")->transform());  // remapped into the copy
    EXPECT_FLOAT_EQ(w->transform().position().x, 3);
    EXPECT_EQ(engine.GetTemplate("Missing"), nullptr);
    EXPECT_TRUE(Log::Contains("template 'Missing' not found", LogLevel::Error));
}

TEST_F(Scenes, QueriesByNamePathTypeAndTag) {
    ASSERT_TRUE(engine.LoadSceneFromText("S", R"({"objects": [
        {"name": "Canvas", "children": [{"name": "LetterShape", "children": [
            {"name": "Shape", "tag": "Shape", "components": [{"type": "Tracker"}]}]}]},
        {"name": "Hidden", "active": false, "components": [{"type": "Early"}]}
    ]})",
                                         "test"));
    Object* shape = engine.Find("Canvas/LetterShape/Shape");
    ASSERT_NE(shape, nullptr);
    // A bare name is found even two levels down. Inactive objects are skipped by Find, and by the
    // type query unless true is passed.
    EXPECT_EQ(engine.Find("Shape"), shape);
    EXPECT_TRUE(shape->CompareTag("Shape"));
    EXPECT_EQ(engine.Find("Hidden"), nullptr);
    EXPECT_EQ(engine.FindObjectOfType<Early>(), nullptr);
    EXPECT_NE(engine.FindObjectOfType<Early>(true), nullptr);
    EXPECT_EQ(engine.Find("Canvas")->GetComponentInChildren<Tracker>(), shape->GetComponent<Tracker>());
    // The upward search starts at the object itself, so Shape finds its own Tracker.
    EXPECT_EQ(shape->GetComponentInParent<Tracker>(), shape->GetComponent<Tracker>());
}

TEST_F(Scenes, CallAndSetByName) {
    auto* t = engine.CreateObject("A")->AddComponent<Tracker>();
    std::string member, error;
    // The text gives object, component type and member: it yields A's Tracker and leaves the
    // member name for the calls below.
    Component* c = engine.ResolveMember("A:Tracker.AddPokes", member, error);
    ASSERT_EQ(c, t) << error;
    // The argument is held as a double and converted to what the operation takes, here the whole
    // number 4.
    EXPECT_TRUE(engine.CallMethod(*c, member, MethodArg{4.0}));
    EXPECT_EQ(t->pokes, 4);
    // The value is given as JSON text, as in a scene file, so the second element of [1, 2] becomes
    // y.
    EXPECT_TRUE(engine.SetField(*t, "offset", "[1, 2]"));
    EXPECT_FLOAT_EQ(t->offset.y, 2);
    EXPECT_TRUE(engine.SetField(*t, "buddy", R"({"path": "A"})"));
    EXPECT_EQ(t->buddy.Get(), &t->object());
    EXPECT_FALSE(engine.CallMethod(*t, "Nope", {}, &error));
    EXPECT_NE(error.find("no operation 'Nope'"), std::string::npos);
    EXPECT_EQ(engine.ResolveMember("A:Other.x", member, error), nullptr);
    // A scene-bound listener calls the operation on its target.
    t->onPoke.persistent.push_back({&t->object(), "Tracker", "Poke", {}});
    t->onPoke.Invoke();
    // AddPokes left 4, and Poke, reached through the listener, adds one.
    EXPECT_EQ(t->pokes, 5);
}

// A numeric operation called with a text or an out-of-range number logs which operation,
// which argument and what it expected, and leaves the component as it was.
TEST_F(Scenes, CallByNameRejectsArgumentsThatAreNoNumber) {
    auto* t = engine.CreateObject("A")->AddComponent<Tracker>();
    const struct {
        MethodArg arg;
        const char* logged;
    } cases[] = {
        {MethodArg{std::string("three")}, "argument \"three\" is not a number: expected a number"},
        {MethodArg{std::string("4x")}, "argument \"4x\" is not a number"},
        {MethodArg{1e12}, "argument 1000000000000 is out of range: expected a whole number from -2147483648"},
        {MethodArg{std::string("nan")}, "argument \"nan\" is not a number"},
    };
    for (const auto& c : cases) {
        // Without this, an entry from an earlier case could satisfy the check for a later one.
        Log::Clear();
        // True means the operation was found, not that it took effect: a bad argument shows only
        // in the log.
        EXPECT_TRUE(engine.CallMethod(*t, "AddPokes", c.arg));
        EXPECT_EQ(t->pokes, 0);
        EXPECT_TRUE(Log::Contains("operation AddPokes", LogLevel::Error)) << c.logged;
        EXPECT_TRUE(Log::Contains(c.logged, LogLevel::Error)) << c.logged;
    }
    // Text is accepted when all of it is a number, which sets "2" apart from "4x".
    EXPECT_TRUE(engine.CallMethod(*t, "AddPokes", MethodArg{std::string("2")}));
    EXPECT_EQ(t->pokes, 2);
}

namespace {
struct Picture {
    std::string name;
};
struct Framed : Component {
    Asset<Picture> picture;
    void Reflect(Reflector& r) override { r.Field("picture", picture); }
};
}  // namespace

TEST_F(Scenes, AssetsWithALocatorAreCheckedAtLoadAndLoadedOnFirstUse) {
    engine.registry().Register<Framed>("Framed");
    int loads = 0;
    // The lambda captures loads by reference, so it must not be called once this test body has
    // ended.
    engine.assets().RegisterLoader<Picture>([&](const std::string& n, std::string&) {
        ++loads;
        return std::make_shared<Picture>(Picture{n});
    });
    engine.assets().RegisterLocator<Picture>([](const std::string& n, std::string& error) {
        // The text is filled in for sun too, but the return value decides, so only moon is
        // reported.
        error = "no file for " + n;
        return n == "sun";
    });
    ASSERT_TRUE(engine.LoadSceneFromText("S", R"({"objects": [
        {"name": "A", "components": [{"type": "Framed", "picture": "sun"}]},
        {"name": "B", "components": [{"type": "Framed", "picture": "moon"}]}]})",
                                         "scenes/S.json"));
    EXPECT_EQ(loads, 0);
    auto* a = engine.Find("A")->GetComponent<Framed>();
    // The first Get runs the loader; loading the scene only asked the locator.
    ASSERT_NE(a->picture.Get(), nullptr);
    EXPECT_EQ(loads, 1);
    EXPECT_TRUE(
        Log::Contains("object 'B', Framed.picture: asset 'moon' is missing: no file for moon", LogLevel::Error));
    // Counted before B's picture is used, to show that using a missing asset adds no second error.
    size_t errors = Log::CountAtLeast(LogLevel::Error);
    EXPECT_EQ(engine.Find("B")->GetComponent<Framed>()->picture.Get(), nullptr);
    EXPECT_EQ(Log::CountAtLeast(LogLevel::Error), errors);  // reported once, at load

    // Shared while used, freed after: the next use loads it again.
    auto held = engine.assets().Load<Picture>("sun");
    EXPECT_EQ(held.get(), a->picture.Get());
    EXPECT_EQ(loads, 1);
    // Two holders keep sun alive, A's component and held, and both must let go before Load calls
    // the loader again. DestroyImmediate matters here because Destroy would wait for the end of a
    // frame.
    engine.DestroyImmediate(engine.Find("A"));
    held.reset();
    EXPECT_NE(engine.assets().Load<Picture>("sun"), nullptr);
    EXPECT_EQ(loads, 2);
}

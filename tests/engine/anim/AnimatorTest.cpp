// The Animator component in an engine: frame-exact states, writes onto transforms and
// reflected fields, events by name, rest values, and clear errors for bad controllers.
#include <gtest/gtest.h>

#include <cmath>

#include "engine/anim/AnimModule.h"
#include "engine/anim/Animator.h"
#include "engine/core/Engine.h"

namespace engine {
namespace {

// A named asset, as sprites are: frames curves set its name and it resolves through its loader.
struct Picture {
    std::string name;
};

// Stands in for a renderer: a colour, a sprite name, and operations events call.
struct Probe : Component {
    Color tint = Color::White();
    std::string sprite = "rest";
    Asset<Picture> picture;
    std::vector<std::string> calls;
    void OnGrowStart() { calls.push_back("start"); }
    void OnGrown(int n) { calls.push_back("grown " + std::to_string(n)); }
    void OnPulse(std::string s) { calls.push_back("pulse " + s); }
    void Reflect(Reflector& r) override {
        r.Field("tint", tint);
        r.Field("sprite", sprite);
        r.Field("picture", picture);
        r.Method("OnGrowStart", &Probe::OnGrowStart);
        r.Method("OnGrown", &Probe::OnGrown);
        r.Method("OnPulse", &Probe::OnPulse);
    }
};

EngineConfig TestConfig() {
    EngineConfig c;
    c.contentRoots = {QUILLARY_TEST_CONTENT};
    return c;
}

struct AnimatorTest : ::testing::Test {
    void SetUp() override {
        Log::Clear();
        Log::SetEcho(false);
        engine.registry().Register<Probe>("Probe");
        engine.assets().RegisterLoader<Picture>(
            [](const std::string& name, std::string&) { return std::make_shared<Picture>(Picture{"loaded " + name}); });
        RegisterAnimModule(engine);
    }
    Animator* Load(const std::string& controller = "Letter") {
        const std::string json = R"({"objects": [{"name": "Letter", "position": [2, 3, 0],
            "components": [{"type": "Animator", "controller": ")" +
                                 controller + R"("}, {"type": "Probe"}],
            "children": [{"name": "Shape", "components": [{"type": "Probe"}]}]}]})";
        EXPECT_TRUE(engine.LoadSceneFromText("Test", json, "test scene"));
        letter = engine.Find("Letter");
        shape = engine.Find("Letter/Shape");
        return letter ? letter->GetComponent<Animator>() : nullptr;
    }
    Probe& probe(Object* o) { return *o->GetComponent<Probe>(); }
    void Frames(int n, double dt = 1.0 / 60) {
        for (int i = 0; i < n; ++i) engine.Frame(dt);
    }

    Engine engine{TestConfig()};
    Object* letter = nullptr;
    Object* shape = nullptr;
};

TEST_F(AnimatorTest, ReachesShrinkExactlyTheFramesItsDataSays) {
    // Grow is 0.1 s long and left at its end: the frame that takes the bool, then 0.1 s.
    for (double fps : {60.0, 50.0}) {
        Animator* a = Load();
        ASSERT_TRUE(a);
        engine.Frame(1 / fps);
        ASSERT_TRUE(a->isInitialized());
        a->SetBool("Completed", true);
        const int expected = 1 + static_cast<int>(std::ceil(0.1 * fps - 1e-9));
        for (int i = 1; i < expected; ++i) {
            engine.Frame(1 / fps);
            ASSERT_FALSE(a->IsInState(0, "Shrink")) << fps << " fps, frame " << i;
        }
        engine.Frame(1 / fps);
        EXPECT_EQ(a->GetCurrentStateName(0), "Shrink") << fps << " fps";
        EXPECT_NE(engine.DumpJson().find(R"("currentState": "Shrink")"), std::string::npos);
    }
}

TEST_F(AnimatorTest, WritesTransformsFieldsAndActiveFlagsThenReturnsToRest) {
    Animator* a = Load();
    ASSERT_TRUE(a);
    engine.Frame(1.0 / 60);
    a->SetBool("Completed", true);
    Frames(7);  // into Shrink, at its time 0
    ASSERT_TRUE(a->IsInState(0, "Shrink"));
    EXPECT_NEAR(letter->transform().localScale.x, 1.2f, 1e-5);
    Frames(6);  // 0.1 s into the 0.2 s shrink
    EXPECT_NEAR(letter->transform().localScale.x, 1.0f, 1e-3);
    EXPECT_FLOAT_EQ(letter->transform().localScale.z, 1.0f);
    EXPECT_NEAR(probe(shape).tint.a, 0.5f, 1e-3);
    EXPECT_FLOAT_EQ(probe(shape).tint.r, 1.0f);  // one channel only
    EXPECT_TRUE(shape->activeSelf());
    Frames(3);  // past 0.15 s: the child is switched off
    EXPECT_FALSE(shape->activeSelf());
    Frames(10);
    EXPECT_NEAR(letter->transform().localScale.x, 0.8f, 1e-5);  // held at the end

    // Back in the empty Idle state, everything the controller animated is at rest again.
    a->SetBool("Completed", false);
    engine.Frame(1.0 / 60);
    EXPECT_EQ(a->GetCurrentStateName(0), "Idle");
    EXPECT_FLOAT_EQ(letter->transform().localScale.x, 1.0f);
    EXPECT_TRUE(shape->activeSelf());
    EXPECT_FLOAT_EQ(probe(shape).tint.a, 1.0f);
    EXPECT_EQ(letter->transform().localPosition, Vec3(2, 3, 0));
}

TEST_F(AnimatorTest, LoopingClipsLoop) {
    Animator* a = Load();
    ASSERT_TRUE(a);
    a->Play("Pop");
    engine.Frame(0.05);  // entered outside a step: this frame samples time 0
    EXPECT_EQ(probe(letter).sprite, "p0");
    EXPECT_EQ(probe(letter).tint, Color(1, 0, 0, 1));
    const Vec3 rest(2, 3, 0);
    for (int pass = 0; pass < 3; ++pass) {
        Frames(5, 0.05);  // 0.25 s into this pass
        EXPECT_NEAR(letter->transform().localPosition.y, rest.y + 1, 1e-4) << "pass " << pass;
        EXPECT_NEAR(letter->transform().localRotation, 45, 1e-3);
        EXPECT_EQ(probe(letter).sprite, "p2");
        ASSERT_TRUE(probe(letter).picture);
        EXPECT_EQ(probe(letter).picture->name, "loaded down");
        Frames(5, 0.05);  // the start of the next pass
        EXPECT_NEAR(letter->transform().localPosition.y, rest.y, 1e-4);
        EXPECT_EQ(probe(letter).sprite, "p0");
    }
    EXPECT_NEAR(a->GetNormalizedTime(0), 3.0, 1e-6);
}

TEST_F(AnimatorTest, EventsFireOncePerPassThroughCallByName) {
    Animator* a = Load();
    ASSERT_TRUE(a);
    engine.Frame(1.0 / 60);
    a->SetBool("Completed", true);
    Frames(20);
    EXPECT_EQ(probe(letter).calls, (std::vector<std::string>{"start", "grown 7"}));
    EXPECT_TRUE(probe(shape).calls.empty());  // events go to the animated object itself

    a->SetTrigger("pop");
    Frames(60);  // two passes of the 0.5 s pulse
    EXPECT_EQ(probe(letter).calls.size(), 4u);
    EXPECT_EQ(probe(letter).calls.back(), "pulse half");
    EXPECT_FALSE(a->GetBool("pop"));  // the transition used the trigger up
}

TEST_F(AnimatorTest, BadControllersGiveClearErrorsAndAnimateNothing) {
    struct Case {
        std::string name;
        std::string expected;
    };
    const Case cases[] = {
        {"Missing", "no animators/Missing.json under the content folders"},
        {"BadState", "BadState.json: layers[0].transitions[0].to: unknown state \"Shrnk\""},
        {"BadField", "BadField.json: clips.Fade.curves[0]: Shape:Probe.tnit.a: Probe has no field 'tnit'"},
    };
    for (const auto& c : cases) {
        Log::Clear();
        Animator* a = Load(c.name);
        ASSERT_TRUE(a);
        EXPECT_TRUE(Log::Contains(c.expected, LogLevel::Error)) << c.name;
        const size_t errors = Log::CountAtLeast(LogLevel::Error);
        Frames(3);
        EXPECT_EQ(Log::CountAtLeast(LogLevel::Error), errors) << c.name << ": reported once, not per frame";
        EXPECT_FALSE(a->isInitialized());
        EXPECT_EQ(a->GetCurrentStateName(0), "");
        a->SetBool("Completed", true);  // harmless
        a->Play("Shrink");
        EXPECT_FALSE(a->IsInState(0, "Shrink"));
    }
}

TEST_F(AnimatorTest, UnknownNamesWarnOnce) {
    Animator* a = Load();
    ASSERT_TRUE(a);
    a->SetBool("Complete", true);
    a->SetBool("Complete", true);
    a->SetInteger("Completed", 3);  // a bool is not a number
    size_t warnings = 0;
    for (const auto& e : Log::Entries()) warnings += e.level == LogLevel::Warning;
    EXPECT_EQ(warnings, 2u);
    EXPECT_TRUE(Log::Contains("no parameter 'Complete'", LogLevel::Warning));
}

TEST_F(AnimatorTest, DisabledAnimatorsHoldAndCopiesStartFresh) {
    Animator* a = Load();
    ASSERT_TRUE(a);
    a->Play("Fast");
    Frames(3);
    const float rotation = letter->transform().localRotation;
    EXPECT_GT(rotation, 0);
    a->SetEnabled(false);
    Frames(10);
    EXPECT_FLOAT_EQ(letter->transform().localRotation, rotation);
    EXPECT_EQ(a->GetCurrentStateName(0), "Fast");
    a->SetEnabled(true);

    // A copy animates its own object tree and begins in the default state.
    Object* copy = engine.Instantiate(*letter);
    auto* ca = copy->GetComponent<Animator>();
    ASSERT_TRUE(ca);
    engine.Frame(1.0 / 60);
    EXPECT_TRUE(ca->isInitialized());
    EXPECT_EQ(ca->GetCurrentStateName(0), "Idle");
    ca->SetBool("Completed", true);
    Frames(20);
    EXPECT_TRUE(ca->IsInState(0, "Shrink"));
    EXPECT_FALSE(copy->transform().Find("Shape")->object().activeSelf());
    EXPECT_TRUE(shape->activeSelf());
    EXPECT_EQ(a->GetCurrentStateName(0), "Fast");
}

TEST_F(AnimatorTest, InactiveObjectsAreNotInitialisedUntilActive) {
    Animator* a = Load();
    ASSERT_TRUE(a);
    Object* o = engine.CreateObject("Late");
    o->SetActive(false);
    auto* oa = o->AddComponent<Animator>();
    oa->controller.name = "Letter";
    EXPECT_FALSE(oa->isInitialized());
    oa->SetTrigger("pop");  // kept until it runs
    o->SetActive(true);
    engine.Frame(1.0 / 60);
    EXPECT_TRUE(oa->isInitialized());
    EXPECT_EQ(oa->GetCurrentStateName(0), "Pop");
    EXPECT_TRUE(a->IsInState(0, "Idle"));
}

}  // namespace
}  // namespace engine

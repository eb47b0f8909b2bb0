/*
 * Drives an engine frame by frame and checks which component hooks run, in what order and when, by
 * comparing the shared call list that the test components append to. Some effects come inside the
 * call that causes them; starts, updates and deferred destruction need a frame first. Tests clear
 * the list between steps, so a comparison covers only the calls since the last clear. The final
 * test leaves hooks aside and checks transform arithmetic under a parent.
 */
#include <gtest/gtest.h>

#include "TestComponents.h"

using namespace engine;
using namespace testing_core;

namespace {
class Lifecycle : public EngineTest {};
}  // namespace

TEST_F(Lifecycle, StartComesAfterEveryCreationOfTheLoadInExecutionOrder) {
    ASSERT_TRUE(engine.LoadSceneFromText("S", R"({"objects": [
        {"name": "A", "components": [{"type": "Tracker", "id": "a"}]},
        {"name": "B", "components": [{"type": "Early"}, {"type": "Tracker", "id": "b"}]}
    ]})",
                                         "test"));
    engine.Frame(dt);
    // Early sits on the second object yet comes first in each phase, so execution order outranks
    // the place in the file. Create and enable run as a pair per component, while start, update
    // and late each finish for all components before the next phase begins.
    std::vector<std::string> expected = {"early:create", "early:enable", "a:create",   "a:enable", "b:create",
                                         "b:enable",     "early:start",  "a:start",    "b:start",  "early:update",
                                         "a:update",     "b:update",     "early:late", "a:late",   "b:late"};
    EXPECT_EQ(Calls(), expected);
}

TEST_F(Lifecycle, InactiveObjectIsNotWokenUntilItBecomesActive) {
    ASSERT_TRUE(engine.LoadSceneFromText("S", R"({"objects": [
        {"name": "P", "active": false, "children": [{"name": "C", "components": [{"type": "Tracker", "id": "c"}]}]}
    ]})",
                                         "test"));
    engine.Frame(dt);
    EXPECT_TRUE(Calls().empty());
    Object* p = engine.activeScene().FindRoot("P");
    p->SetActive(true);
    // Creation and enabling happen inside SetActive itself; the start hook waits for the next
    // frame.
    EXPECT_EQ(Calls(), (std::vector<std::string>{"c:create", "c:enable"}));
    Calls().clear();
    engine.Frame(dt);
    EXPECT_EQ(Calls(), (std::vector<std::string>{"c:start", "c:update", "c:late"}));
    Calls().clear();
    p->SetActive(false);
    p->SetActive(true);
    EXPECT_EQ(Calls(), (std::vector<std::string>{"c:disable", "c:enable"}));  // created once only
}

TEST_F(Lifecycle, RefsReadEmptyAfterDestroyIncludingChildren) {
    Object* parent = engine.CreateObject("Parent");
    Object* child = engine.CreateObject("Child", &parent->transform());
    auto* t = child->AddComponent<Tracker>();
    Ref<Object> pr(parent), cr(child);
    Ref<Tracker> tr(t);
    engine.Destroy(parent);
    EXPECT_TRUE(pr);  // destruction waits for the end of the frame
    engine.Frame(dt);
    EXPECT_FALSE(pr);
    EXPECT_FALSE(cr);
    EXPECT_FALSE(tr);
    // Access through the emptied Ref throws. The raw pointer t gives no such warning and must not
    // be used from here on.
    EXPECT_THROW(tr->Poke(), MissingReferenceError);
    EXPECT_EQ(Calls().back(), "t:destroy");
}

TEST_F(Lifecycle, ErrorInAHookIsLoggedAndTheFrameGoesOn) {
    struct Bad : Component {
        void OnUpdate() override {
            Ref<Object> empty;
            // Dereferencing an empty Ref throws out of the hook; the engine has to catch it, log
            // it and still update Y.
            empty->name = "x";
        }
    };
    engine.registry().Register<Bad>("Bad");
    engine.CreateObject("X")->AddComponent<Bad>();
    engine.CreateObject("Y")->AddComponent<Tracker>()->id = "y";
    engine.Frame(dt);
    EXPECT_TRUE(Log::Contains("OnUpdate of Bad on 'X': missing reference", LogLevel::Error));
    EXPECT_NE(std::find(Calls().begin(), Calls().end(), "y:update"), Calls().end());
}

TEST_F(Lifecycle, DisabledComponentGetsNoUpdatesAndComesBack) {
    auto* t = engine.CreateObject("X")->AddComponent<Tracker>();
    engine.Frame(dt);
    t->SetEnabled(false);
    Calls().clear();
    engine.Frame(dt);
    EXPECT_EQ(Calls(), std::vector<std::string>{});
    t->SetEnabled(true);
    engine.Frame(dt);
    // There is no second t:start: that hook ran in the first frame and enabling again does not
    // repeat it.
    EXPECT_EQ(Calls(), (std::vector<std::string>{"t:enable", "t:update", "t:late"}));
}

TEST_F(Lifecycle, SetParentKeepsWorldPlacementOrLocalValues) {
    Object* a = engine.CreateObject("A");
    a->transform().localPosition = {10, 0, 0};
    a->transform().localScale = {2, 2, 1};
    a->transform().localRotation = 90;
    Object* b = engine.CreateObject("B");
    b->transform().localPosition = {10, 4, 0};
    b->transform().SetParent(&a->transform(), true);
    Vec3 p = b->transform().position();
    EXPECT_NEAR(p.x, 10, 1e-4);
    EXPECT_NEAR(p.y, 4, 1e-4);
    EXPECT_NEAR(b->transform().localPosition.x, 2, 1e-4);  // 4 up, turned back 90 degrees, halved
    EXPECT_NEAR(b->transform().localScale.x, 0.5, 1e-4);
    Object* c = engine.CreateObject("C");
    c->transform().localPosition = {1, 0, 0};
    c->transform().SetParent(&a->transform(), false);
    // With false the local (1, 0) stays as it is: scaled to (2, 0), turned to (0, 2) and moved to
    // (10, 2).
    EXPECT_NEAR(c->transform().position().y, 2, 1e-4);
    // (3, -1) goes out to (12, 6) in world space and must come back unchanged.
    Vec3 back = a->transform().InverseTransformPoint(a->transform().TransformPoint({3, -1, 0}));
    EXPECT_NEAR(back.x, 3, 1e-4);
    EXPECT_NEAR(back.y, -1, 1e-4);
    EXPECT_EQ(a->transform().GetChild(1), &c->transform());
    c->transform().SetSiblingIndex(0);
    EXPECT_EQ(a->transform().GetChild(0), &c->transform());
}

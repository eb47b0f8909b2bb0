/*
 * Puts a three-stroke letter into a loaded scene and checks its tracing state: wiring, number
 * markers, stroke width, path order, automatic completion and reset. The tests go through Build,
 * which fixes the mode before the scene loads and then runs one frame so that the letter starts.
 * In fill mode a path raises the fill amount of its image; in line mode it draws a stroke copied
 * from the controller's template. Gliding numbers, filling and animated strokes advance with the
 * frames, so tests check a state right after the call and again some frames later. Tests that
 * build more than once clear the game's static state in between.
 */
#include <cmath>
#include <glm/geometric.hpp>

#include "engine/anim/Animator.h"
#include "engine/render/Image.h"
#include "engine/render/LineRenderer.h"
#include "game/GameTestSupport.h"
#include "game/StateDump.h"
#include "game/tracing/CompoundShape.h"
#include "game/tracing/Curve.h"
#include "game/tracing/Line.h"
#include "game/tracing/LineAnimation.h"
#include "game/tracing/Shape.h"
#include "game/tracing/TracingPath.h"

using game::Shape;
using game::TracingPath;
using nlohmann::json;

namespace {

// The test letter: Path-0-2 (three guide points), Path-3-4 (two, the first straight above the
// origin) and the dot Dot-5-5, copied from its template the way the tracing game does, into a
// scene with a controller whose stroke template is TestLine.
class Letter : public gametest::GameTest {
protected:
    void Build(bool lineMode, const std::string& sceneName = "Game", bool animateNumbers = true) {
        // This template comes first in the manager's list below, so the test letter gets the ID 1
        // and cannot be mistaken for one with a default of 0.
        engine.CreateTemplate("a-Other");
        // Only line mode is written, so fill mode depends on the setting being absent when the
        // letter starts.
        if (lineMode) prefs->SetInt("Quillary--TracingMode", 1);
        // This must match the name of the scene object that holds the ShapesManager, and it must
        // be set before the scene loads.
        ShapesManager::shapesManagerReference = "Letters";
        LoadAndStart(sceneName, R"({"objects": [
            {"name": "Letters", "components": [{"type": "ShapesManager", "shapes": [
                {"prefab": {"template": "a-Other"}}, {"prefab": {"template": "b-TestLetter"}}]}]},
            {"name": "Game Controller", "components": [{"type": "ABCGameManager",
                "animateNumbersOnStart": )" +
                                    std::string(animateNumbers ? "true" : "false") + R"(,
                "linePrefab": {"template": "TestLine"}}]},
            {"name": "ShapeParent", "position": [0, 0.5, 0]}
        ]})");
        engine::Object* tpl = engine.GetTemplate("b-TestLetter");
        ASSERT_NE(tpl, nullptr);
        engine::Object* copy = engine.Instantiate(*tpl, engine::Vec3(0, 0, 0), 0.0f);
        copy->transform().SetParent(&engine.Find("ShapeParent")->transform(), true);
        // Set after the parenting, which may itself rewrite the local position. The letter ends up
        // at the template's offset from ShapeParent.
        copy->transform().localPosition = tpl->transform().localPosition;
        letter = copy->GetComponent<Shape>();
        ASSERT_NE(letter, nullptr);
        ASSERT_EQ(letter->tracingPaths.size(), 3u);
        // These pointers belong to the letter built last; another Build replaces them, so a test
        // must not keep older copies.
        for (int i = 0; i < 3; ++i) paths[i] = letter->tracingPaths[static_cast<size_t>(i)].Get();
        engine.Frame(dt);  // the letter starts
    }
    static engine::Image* ImageOf(engine::Transform* t) { return t->object().GetComponent<engine::Image>(); }
    static engine::Animator* AnimatorOf(engine::Transform* t) { return t->object().GetComponent<engine::Animator>(); }
    // One flag for each guide point of the path, in order, telling whether its object is switched
    // on.
    std::vector<bool> PointsShown(int path) {
        std::vector<bool> out;
        for (auto& p : paths[path]->curve->points) out.push_back(p->object().activeSelf());
        return out;
    }
    using ShapesManager = game::ShapesManager;
    Shape* letter = nullptr;
    TracingPath* paths[3] = {};
    const std::string root = "ShapeParent/b-TestLetter";
};

TEST_F(Letter, TemplateBuiltThroughTheCatalogueIsWiredAsTheDumpShows) {
    Build(false);
    gametest::StateDump dump(engine);
    const json& shape = dump.Fields(root, "Shape");
    ASSERT_FALSE(shape.is_null());
    EXPECT_EQ(shape["ID"], 1);  // written into the template by the catalogue
    EXPECT_EQ(shape["tracingPaths"][2]["path"], root + "/Dot-5-5");
    EXPECT_EQ(shape["content"]["path"], root + "/Content");

    // The range a path covers is the pair of numbers in its name: Path-0-2 runs from 0 to 2, and
    // the dot has the same number twice.
    struct Want {
        const char* name;
        int from, to;
        const char* method;
    } want[] = {{"Path-0-2", 0, 2, "Radial"}, {"Path-3-4", 3, 4, "Linear"}, {"Dot-5-5", 5, 5, "Point"}};
    for (const auto& w : want) {
        const std::string path = root + "/" + w.name;
        const json& f = dump.Fields(path, "TracingPath");
        ASSERT_FALSE(f.is_null()) << path;
        EXPECT_EQ(f["from"], w.from) << path;
        EXPECT_EQ(f["to"], w.to) << path;
        EXPECT_EQ(f["fillMethod"], w.method);
        EXPECT_EQ(f["shape"]["path"], root);
        EXPECT_EQ(f["curve"]["path"], path + "/Curve");
        EXPECT_EQ(f["fillImage"]["path"], path + "/Fill");
        EXPECT_EQ(f["lineAnimation"]["path"], path);  // added at creation
        EXPECT_EQ(f["tracedPoints"], 0);
        EXPECT_TRUE(f["line"].is_null());  // fill mode: no stroke
        EXPECT_EQ(dump.Fields(path + "/Fill", "Image")["fillAmount"], 0);
    }
    // Only the first guide point shows at the start; the others wait until tracing reaches them.
    EXPECT_TRUE(dump.Object(root + "/Path-0-2/Curve/P0")["active"]);
    EXPECT_FALSE(dump.Object(root + "/Path-0-2/Curve/P1")["active"]);
    EXPECT_FALSE(dump.Object(root + "/Path-0-2/Curve/P2")["active"]);
    // The markers now sit under the letter, after every stroke.
    const auto& t = letter->transform();
    // Five children up to the dot at index 4, plus a start and an end marker for each of the three
    // paths: 5 + 6 = 11.
    ASSERT_EQ(t.childCount(), 11);
    EXPECT_EQ(t.GetChild(4)->object().name, "Dot-5-5");
    EXPECT_EQ(t.GetChild(5)->object().name, "Start-0");
    EXPECT_EQ(t.GetChild(10)->object().name, "End-5");
    ASSERT_NE(letter->GetShapeFromShapesManager(), nullptr);
    EXPECT_EQ(letter->GetShapeFromShapesManager()->prefab->name, "b-TestLetter");
    EXPECT_EQ(letter->GetTitle(), "b");
    // The whole setup must run without logging an error, so a part that was not found would show
    // up here.
    EXPECT_EQ(engine::Log::CountAtLeast(engine::LogLevel::Error), 0u);
}

TEST_F(Letter, NumbersGlideFromTheOriginOntoTheirGuidePoints) {
    Build(false);
    // This marker has no horizontal distance to cover, so it shows that the glide also works when
    // only y changes.
    engine::Transform* start3 = paths[1]->firstNumber.Get();
    // Its guide point lies straight above the origin: same x, 3 units up.
    engine::Vec3 goal = paths[1]->curve->points[0]->position();
    ASSERT_FLOAT_EQ(goal.x, 0);
    // One frame has already passed in Build, so the marker may have left the origin a little, but
    // it is still far from its goal.
    EXPECT_LT(glm::distance(engine::Vec2(start3->position()), engine::Vec2(0, 0)), 0.7f);
    Frames(120);
    for (TracingPath* p : paths) {
        auto* c = p->curve.Get();
        // The glide ends close to the guide point rather than exactly on it, hence the tolerance.
        EXPECT_LT(glm::distance(engine::Vec2(p->firstNumber->position()), engine::Vec2(c->GetFirstPoint()->position())),
                  0.011f);
        EXPECT_LT(glm::distance(engine::Vec2(p->secondNumber->position()), engine::Vec2(c->GetLastPoint()->position())),
                  0.011f);
    }
}

TEST_F(Letter, NumbersStayOnTheirPointsWithoutTheGlideOrOutsideTheGame) {
    struct Case {
        const char* scene;
        // Each case breaks one of the two conditions for the glide: the first has the right scene
        // with the switch off, the second has the switch on in another scene. The positions can
        // then be compared exactly.
        bool animate;
    } cases[] = {{"Game", false}, {"Album", true}};
    for (const auto& c : cases) {
        gametest::ClearGameStatics();
        Build(false, c.scene, c.animate);
        auto* p = paths[0];
        EXPECT_EQ(p->firstNumber->position(), p->curve->GetFirstPoint()->position()) << c.scene;
        EXPECT_EQ(p->secondNumber->position(), p->curve->GetLastPoint()->position()) << c.scene;
    }
}

TEST_F(Letter, LineModeMakesStrokesFromTheControllersTemplate) {
    Build(true);
    for (TracingPath* p : paths) {
        ASSERT_TRUE(p->line) << p->object().name;
        EXPECT_EQ(&p->line->transform().parent()->object(), &p->object());
        EXPECT_FLOAT_EQ(p->line->transform().localPosition.z, -500.0f);
        EXPECT_EQ(p->line->transform().localScale, engine::Vec3(1, 1, 1));
        // The stroke takes the place of the picture, so the fill image is switched off in line
        // mode.
        EXPECT_FALSE(p->fillImage->enabled());
        // |Content scale (0.6, 0.8, 0)| = 1, times the game width of a single letter.
        EXPECT_NEAR(p->line->width, 1.31f, 1e-5f);
        // The width has to reach the renderer as well as the line's own field.
        EXPECT_NEAR(p->line->lineRenderer->widthMultiplier, 1.31f, 1e-5f);
    }

    // Outside the game scene there is no stroke template; the picture is still switched off.
    gametest::ClearGameStatics();
    Build(true, "Album");
    EXPECT_FALSE(paths[0]->line);
    EXPECT_FALSE(paths[0]->fillImage->enabled());
}

TEST_F(Letter, StrokeWidthFollowsSceneWordAndTypedText) {
    Build(true);
    TracingPath* p = paths[0];
    const float root3 = std::sqrt(3.0f);
    // A typed text: the letter's own scale and the compound width.
    engine::Object* typed = engine.CreateObject("Typed");
    typed->AddComponent<game::UserTraceInput>();
    p->SetUpLineWidth();
    // The letter's scale is (1, 1, 1), whose length is the root of 3, about 1.732, so the width is
    // about 0.485. The content scale used for a single letter plays no part here.
    EXPECT_NEAR(p->line->width, root3 * 0.28f, 1e-5f);
    // Destroyed at once, because its mere presence in the scene selects the typed-text width and
    // would hide the word case below.
    engine.DestroyImmediate(typed);

    // Inside a word: the word's first letter's scale; a word without letters leaves it be.
    engine::Object* wordObject = engine.CreateObject("Word");
    auto* word = wordObject->AddComponent<game::CompoundShape>();
    letter->transform().SetParent(&wordObject->transform(), false);
    // 9 is a value no width rule yields here, so finding it afterwards proves that the width was
    // left alone.
    p->line->SetWidth(9);
    p->SetUpLineWidth();
    EXPECT_EQ(p->line->width, 9);
    letter->transform().localScale = {0.5f, 0.5f, 0.5f};
    word->shapes.emplace_back(letter);
    p->SetUpLineWidth();
    // The letter is now the first in its word, so its scale counts: 1.732 x 0.5 x 0.28 is about
    // 0.242.
    EXPECT_NEAR(p->line->width, root3 * 0.5f * 0.28f, 1e-5f);
}

TEST_F(Letter, AlbumAndOtherScenesWidths) {
    struct Case {
        const char* scene;
        float width;
    } cases[] = {{"Album", 1.03f}, {"Puzzle", 9.0f}};
    // In the album the content scale of length 1 is multiplied by 1.03. The other scene has no
    // width rule, so the 9 set below survives.
    for (const auto& c : cases) {
        gametest::ClearGameStatics();
        Build(true, c.scene);
        TracingPath* p = paths[0];
        ASSERT_FALSE(p->line);
        // The album brings its own stroke; give the path one.
        engine::Object* stroke = engine.Instantiate(*engine.GetTemplate("TestLine"), &p->transform());
        p->line = stroke->GetComponent<game::Line>();
        p->line->SetWidth(9);
        p->SetUpLineWidth();
        EXPECT_NEAR(p->line->width, c.width, 1e-5f) << c.scene;
    }
}

TEST_F(Letter, PathsWithoutTheirPartsAreReportedAndStaySafe) {
    Build(false);
    engine::Object* o = engine.CreateObject("Loose", &letter->transform());
    // The name has no numbers and the object has no children, so both errors are logged while the
    // component is being added, before any frame runs.
    auto* p = o->AddComponent<TracingPath>();
    EXPECT_TRUE(engine::Log::Contains("TracingPath 'ShapeParent/b-TestLetter/Loose': the object name needs the form",
                                      engine::LogLevel::Error));
    EXPECT_TRUE(engine::Log::Contains("'ShapeParent/b-TestLetter/Loose' has no direct child tagged \"Fill\"",
                                      engine::LogLevel::Error));
    // The letter is still found, because the loose object sits below it.
    EXPECT_EQ(p->shape.Get(), letter);
    // These calls must return without using the image, curve, line or numbers that this path does
    // not have.
    p->AutoFill();
    p->Reset();
    p->AutoLineComplete(false);
    p->SetNumbersStatus(true);
    p->SetNumbersVisibility(true);
    Frames(3);
    EXPECT_EQ(p->tracedPoints, 0);
}

TEST_F(Letter, CurrentPathFollowsPriorityOrder) {
    Build(false);
    auto [a, b, c] = paths;
    EXPECT_EQ(letter->GetCurrentPathIndex(), 0);
    // The current path is the first one in the list that is not completed, so completing the first
    // moves the index on to 1.
    a->completed = true;
    EXPECT_EQ(letter->GetCurrentPathIndex(), 1);
    EXPECT_TRUE(letter->IsCurrentPath(b));
    EXPECT_FALSE(letter->IsCurrentPath(c));
    EXPECT_FALSE(letter->IsCurrentPath(nullptr));
    EXPECT_EQ(letter->GetPathIndex(c), 2);
    EXPECT_EQ(letter->GetPathIndex(nullptr), -1);

    // A path of another letter is not this letter's to hold back.
    engine::Object* other = engine.Instantiate(*engine.GetTemplate("b-TestLetter"));
    TracingPath* foreign = other->GetComponent<Shape>()->tracingPaths[2].Get();
    // The copy comes from the same template and its paths have the same names, so paths are told
    // apart by identity, not by name.
    EXPECT_EQ(letter->GetPathIndex(foreign), -1);
    EXPECT_TRUE(letter->IsCurrentPath(foreign));

    letter->enablePriorityOrder = false;
    EXPECT_TRUE(letter->IsCurrentPath(b));
    EXPECT_TRUE(letter->IsCurrentPath(c));
    // Without priority order the check accepts whatever it is given, even null, which it refused
    // above.
    EXPECT_TRUE(letter->IsCurrentPath(nullptr));

    b->completed = c->completed = true;
    // -1 stands for no current path, both when all are completed and when the list is empty.
    EXPECT_EQ(letter->GetCurrentPathIndex(), -1);
    letter->tracingPaths.clear();
    EXPECT_EQ(letter->GetCurrentPathIndex(), -1);
}

TEST_F(Letter, ShowPathNumbersHighlightsOneAndDimsTheOthersUnderPriorityOrder) {
    Build(false);
    paths[2]->completed = true;
    // The highlight follows the index passed in, not the completion state: path 0 is still
    // unfinished but is dimmed, and its guide is hidden.
    letter->ShowPathNumbers(1);
    Frames(3);
    for (int i = 0; i < 3; ++i) {
        const bool current = i == 1;
        for (engine::Transform* m : {paths[i]->firstNumber.Get(), paths[i]->secondNumber.Get()}) {
            EXPECT_FLOAT_EQ(ImageOf(m)->color.a, current ? 1.0f : 0.3f) << m->object().name;
            EXPECT_EQ(AnimatorOf(m)->GetBool("Select"), current) << m->object().name;
        }
        EXPECT_EQ(paths[i]->curve->object().activeSelf(), current) << i;
    }

    // Without priority order every unfinished stroke keeps its guide, and dimming leaves the
    // markers as they were.
    letter->enablePriorityOrder = false;
    // This part builds on the state left by the call above, where path 1 was highlighted.
    // Highlighting path 0 now leaves path 1 as it was, so both end up selected.
    letter->ShowPathNumbers(0);
    Frames(3);
    EXPECT_TRUE(paths[0]->curve->object().activeSelf());
    EXPECT_TRUE(paths[1]->curve->object().activeSelf());   // left as it was (shown)
    EXPECT_FALSE(paths[2]->curve->object().activeSelf());  // completed
    EXPECT_FLOAT_EQ(ImageOf(paths[1]->firstNumber.Get())->color.a, 1.0f);
    EXPECT_TRUE(AnimatorOf(paths[1]->firstNumber.Get())->GetBool("Select"));  // not touched
    EXPECT_TRUE(AnimatorOf(paths[0]->firstNumber.Get())->GetBool("Select"));
}

TEST_F(Letter, MarkersOfADotShowOnlyItsStart) {
    Build(false);
    TracingPath* dot = paths[2];
    dot->SetNumbersVisibility(true);
    EXPECT_TRUE(dot->firstNumber->object().activeSelf());
    // A dot starts and ends on the same guide point, so its second marker stays hidden even when
    // the numbers are made visible.
    EXPECT_FALSE(dot->secondNumber->object().activeSelf());
    paths[0]->SetNumbersVisibility(true);
    EXPECT_TRUE(paths[0]->secondNumber->object().activeSelf());
    // Completing a path hides both markers again.
    paths[0]->OnComplete();
    EXPECT_FALSE(paths[0]->firstNumber->object().activeSelf());
    EXPECT_FALSE(paths[0]->secondNumber->object().activeSelf());
}

TEST_F(Letter, AutoFillStepsByAFiftiethPerFrameAndStopsWhenFull) {
    Build(false);
    engine::Image* fill = paths[0]->fillImage.Get();
    fill->fillAmount = 1;
    // An image that is already full takes no step at all, not even the immediate one.
    paths[0]->AutoFill();
    Frames(1);
    EXPECT_FLOAT_EQ(fill->fillAmount, 1);

    fill->fillAmount = 0.5f;
    paths[0]->AutoFill();  // the first step is taken at once
    EXPECT_NEAR(fill->fillAmount, 0.52f, 1e-5f);
    Frames(1);
    EXPECT_NEAR(fill->fillAmount, 0.54f, 1e-5f);
    // From 0.54 it takes 23 steps of 0.02 to reach 1, so 30 frames are enough.
    Frames(30);
    EXPECT_GE(fill->fillAmount, 1.0f);
    // Rounding may leave the amount just under 1 and cause one more step, but never a full step
    // beyond it.
    EXPECT_LT(fill->fillAmount, 1.02f);
}

TEST_F(Letter, ResetOfACompletedLinePathStartsItOver) {
    Build(true);
    TracingPath* p = paths[0];
    // Traced to the end: every guide point passed, stroke drawn, picture full, numbers hidden.
    for (int i = 0; i < 3; ++i) {
        p->DisableCurrentPoint();
        ++p->tracedPoints;
        // In the last round tracedPoints is 3, one past the last guide point, and there is nothing
        // left to switch on.
        p->EnableCurrentPoint();
    }
    p->completed = true;
    // Without animation the whole stroke is placed in this call, so no frame is needed before the
    // checks.
    p->AutoLineComplete(false);
    p->fillImage->fillAmount = 1;
    p->OnComplete();
    ASSERT_GT(p->line->GetPointsCount(), 0);
    EXPECT_EQ(PointsShown(0), (std::vector<bool>{false, false, false}));

    // Reset clears the stroke, the counter, the completed flag and the guide points at once, while
    // the picture empties gradually.
    p->Reset();
    EXPECT_EQ(p->line->GetPointsCount(), 0);
    EXPECT_EQ(p->line->lineRenderer->positionCount(), 0);
    EXPECT_EQ(p->tracedPoints, 0);
    EXPECT_FALSE(p->completed);
    EXPECT_EQ(PointsShown(0), (std::vector<bool>{true, false, false}));
    EXPECT_TRUE(p->firstNumber->object().activeSelf());
    EXPECT_TRUE(p->secondNumber->object().activeSelf());
    // The first step back is taken inside Reset, 1 - 0.02 = 0.98, and each frame then takes
    // another.
    EXPECT_NEAR(p->fillImage->fillAmount, 0.98f, 1e-5f);
    Frames(1);
    EXPECT_NEAR(p->fillImage->fillAmount, 0.96f, 1e-5f);
    // 0.96 needs about 48 more steps, so 60 frames empty the picture.
    Frames(60);
    EXPECT_LE(p->fillImage->fillAmount, 0.0f);
}

TEST_F(Letter, AutomaticStrokes) {
    Build(true);
    // A dot's stroke runs from its point to itself.
    TracingPath* dot = paths[2];
    dot->AutoLineComplete(false);
    // Both points are kept although they coincide, because a line does not apply its spacing to
    // the first two.
    ASSERT_EQ(dot->line->points.size(), 2u);
    EXPECT_EQ(dot->line->points[0], dot->line->points[1]);
    // Stroke points are stored in the stroke's own space, so the guide point is converted before
    // comparing. Only x and y are compared, since the line sets z itself.
    engine::Vec3 local = dot->line->transform().InverseTransformPoint(dot->curve->GetFirstPoint()->position());
    EXPECT_NEAR(dot->line->points[0].x, local.x, 1e-5f);
    EXPECT_NEAR(dot->line->points[0].y, local.y, 1e-5f);

    // Animated: drawn point by point, then the event is raised once.
    TracingPath* body = paths[0];
    auto done = std::make_shared<engine::Event<>>();
    int raised = 0;
    done->AddListener([&] { ++raised; });
    body->AutoLineComplete(true, done);
    EXPECT_TRUE(body->lineAnimation->animateLine);
    Frames(120);
    EXPECT_EQ(raised, 1);
    // The flag drops by itself when the last point is reached, which is how the end of the
    // animation can be seen.
    EXPECT_FALSE(body->lineAnimation->animateLine);
    const auto& drawn = body->lineAnimation->points;
    ASSERT_GE(drawn.size(), 3u);
    auto* r = body->line->lineRenderer.Get();
    EXPECT_EQ(r->positionCount(), static_cast<int>(drawn.size()));
    // Only x and y are compared here, so a different depth in the renderer does not matter.
    EXPECT_NEAR(glm::distance(engine::Vec2(r->GetPosition(r->positionCount() - 1)), engine::Vec2(drawn.back())), 0,
                1e-4f);

    // Fill mode has no stroke: nothing happens and the event is never raised.
    gametest::ClearGameStatics();
    Build(false);
    // The event still has its listener from the line-mode part, so a wrong call would raise the
    // count to 2.
    paths[0]->AutoLineComplete(true, done);
    Frames(5);
    EXPECT_EQ(raised, 1);
}

}  // namespace

/*
 * Checks how a word object lays out a text as letter objects and tracks which of them are
 * finished. Generate trims the text, asks the spawner for catalogues, finds a template for each
 * character, and places the copies in centred rows running right to left. The same word is
 * generated repeatedly, so each call has to clear what the last one built. Progress and lookups
 * then work on the resulting list, in text order.
 */
#include "engine/render/Camera.h"
#include "game/GameTestSupport.h"
#include "game/tracing/CompoundShape.h"
#include "game/tracing/Shape.h"

using game::CompoundShape;
using game::Shape;

namespace {

// Template names start with the character they draw, then a dash. Letters and Words both offer ب,
// and د is found just in SShapesManager, so the tests can tell which catalogue a letter came from.
class Word : public gametest::GameTest {
protected:
    Word() {
        engine.SetScreenSize(1500, 1000);  // aspect 1.5
        for (const char* name : {"ب-Baa", "ت-Taa", "ث-Thaa", "ج-Jeem", "AB-Multi", "ب-Other", "د-Dal"}) {
            engine::Object* t = engine.CreateTemplate(name);
            t->transform().localScale = {0.5f, 0.5f, 1};
            t->AddComponent<Shape>();
        }
        Catalogue("Letters", {"ب-Baa", "ت-Taa", "ث-Thaa", "ج-Jeem", "AB-Multi"});
        Catalogue("Words", {"ب-Other"});
        Catalogue("SShapesManager", {"د-Dal"});
    }
    // Returns void because ASSERT_NE leaves the function with a bare return, which a constructor
    // does not allow.
    void Catalogue(const std::string& name, const std::vector<std::string>& letters) {
        std::string shapes;
        for (auto& l : letters) shapes += (shapes.empty() ? "" : ",") + (R"({"prefab": {"template": ")" + l + R"("}})");
        ASSERT_NE(
            engine.LoadTemplateFromText(
                name,
                R"({"name": ")" + name + R"(", "components": [{"type": "ShapesManager", "shapes": [)" + shapes + "]}]}",
                name + ".json"),
            nullptr);
    }
    // Loads a scene whose word sits at offset (1, 2) and already has one child. Passing false
    // omits the spawner, and with it the source of catalogues.
    CompoundShape* Load(bool withSpawner = true) {
        std::string spawner = withSpawner ? R"({"name": "Spawner", "components": [{"type": "SingletonManager",
            "values": [{"template": "Letters"}, {"template": "Words"}, {"template": "SShapesManager"}]}]},)"
                                          : "";
        LoadAndStart("Game", R"({"objects": [)" + spawner + R"(
            {"name": "Main Camera", "tag": "MainCamera", "components": [{"type": "Camera"}]},
            {"name": "Word", "components": [{"type": "CompoundShape", "sentenceOffset": [1, 2]}],
             "children": [{"name": "Leftover"}]}]})");
        return engine.Find("Word")->GetComponent<CompoundShape>();
    }
    struct Placed {
        std::string name;
        float x, y;
    };
    static std::vector<Placed> Letters(const CompoundShape& w) {
        std::vector<Placed> out;
        for (auto& s : w.shapes) {
            // World positions, so the expected values include the word's own offset.
            auto p = s->transform().position();
            out.push_back({s->object().name, p.x, p.y});
        }
        return out;
    }
};

TEST_F(Word, RowsAndLettersAreCentredOnTheWord) {
    CompoundShape* w = Load();
    ASSERT_NE(w, nullptr);
    ASSERT_NE(engine::Camera::main(), nullptr);
    // The distance between neighbouring letters and between rows: 0.3 * 1.5 = 0.45 is the word's
    // scale, and 4.5 * 0.45 = 2.025, 6.0 * 0.45 = 2.7.
    const float cx = 2.025f, cy = 2.7f;  // (4.5, 6.0) x 0.3 x 1.5
    struct Case {
        // In a row of n, letter i is ((n - 1) / 2 - i) * cx from the centre: for four letters 1.5,
        // 0.5, -0.5, -1.5. After trimming, "ب د ت" has five places, so its ends are at 2 and -2;
        // the spaces and د, which is not taken from SShapesManager, stay empty.
        const char* text;
        std::vector<Placed> want;
    } cases[] = {
        // Right to left: each row's first letter is its rightmost.
        {"بتث", {{"ب-Baa", 1 + cx, 2}, {"ت-Taa", 1, 2}, {"ث-Thaa", 1 - cx, 2}}},
        {"بتث\nجب",
         {{"ب-Baa", 1 + cx, 2 + cy / 2},
          {"ت-Taa", 1, 2 + cy / 2},
          {"ث-Thaa", 1 - cx, 2 + cy / 2},
          {"ج-Jeem", 1 + cx / 2, 2 - cy / 2},
          {"ب-Baa", 1 - cx / 2, 2 - cy / 2}}},
        {"بتثج",
         {{"ب-Baa", 1 + 1.5f * cx, 2},
          {"ت-Taa", 1 + 0.5f * cx, 2},
          {"ث-Thaa", 1 - 0.5f * cx, 2},
          {"ج-Jeem", 1 - 1.5f * cx, 2}}},
        {"ب\nت\nث", {{"ب-Baa", 1, 2 + cy}, {"ت-Taa", 1, 2}, {"ث-Thaa", 1, 2 - cy}}},
        {"  ب د ت\n", {{"ب-Baa", 1 + 2 * cx, 2}, {"ت-Taa", 1 - 2 * cx, 2}}},  // gaps keep their places
        {"AB", {}},  // a template named by more than one character is never used
    };
    for (const auto& c : cases) {
        w->text = c.text;
        // All cases reuse one word, so letters from the previous text, or the scene's own child at
        // first, would show up in the child count below. The last case leaves no children at all.
        w->Generate();
        auto got = Letters(*w);
        ASSERT_EQ(got.size(), c.want.size()) << c.text;
        for (size_t i = 0; i < got.size(); ++i) {
            EXPECT_EQ(got[i].name, c.want[i].name) << c.text << " #" << i;
            EXPECT_NEAR(got[i].x, c.want[i].x, 1e-4f) << c.text << " #" << i;
            EXPECT_NEAR(got[i].y, c.want[i].y, 1e-4f) << c.text << " #" << i;
        }
        // Everything under the word is what this text built.
        EXPECT_EQ(w->transform().childCount(), static_cast<int>(got.size())) << c.text;
    }
}

TEST_F(Word, GenerateNamesScalesAndPlacesTheWord) {
    CompoundShape* w = Load();
    w->text = "  بت\nث \n";
    w->Generate();
    // White space is trimmed at the ends, while the inner line break stays because it separates
    // rows. In the object name it becomes a space.
    EXPECT_EQ(w->text, "بت\nث");
    EXPECT_EQ(w->object().name, "بت ث-sentence");
    // 0.3 times the aspect ratio of 1500 / 1000.
    EXPECT_NEAR(w->transform().localScale.x, 0.45f, 1e-5f);
    EXPECT_EQ(w->transform().localPosition, engine::Vec3(1, 2, 0));
    ASSERT_EQ(w->shapes.size(), 3u);
    EXPECT_EQ(w->shapes[0]->transform().localScale, engine::Vec3(0.5f, 0.5f, 1));  // the template's
    EXPECT_EQ(&w->shapes[0]->transform().parent()->object(), &w->object());

    w->text = "";
    w->Generate();  // nothing to build: the word stays as it is
    EXPECT_EQ(w->shapes.size(), 3u);
}

TEST_F(Word, ProgressAndLookupsOverTheLetters) {
    CompoundShape* w = Load();
    // With no letters there is no current one, and the word counts as completed. Callers cannot
    // take completion as proof that a word was built.
    EXPECT_EQ(w->GetCurrentShapeIndex(), -1);
    EXPECT_TRUE(w->IsCompleted());
    w->text = "بتث";
    w->Generate();
    EXPECT_EQ(w->GetCurrentShapeIndex(), 0);
    EXPECT_FALSE(w->IsCompleted());
    w->shapes[0]->completed = true;
    // The current letter is the first one not yet completed.
    EXPECT_EQ(w->GetCurrentShapeIndex(), 1);
    w->shapes[1]->completed = w->shapes[2]->completed = true;
    EXPECT_EQ(w->GetCurrentShapeIndex(), -1);
    EXPECT_TRUE(w->IsCompleted());

    EXPECT_EQ(w->GetShapeIndexByInstanceID(w->shapes[2]->object().handle()), 2);
    EXPECT_EQ(w->GetShapeIndexByInstanceID(w->object().handle()), -1);
    // A copy has its own handle, so the template it was made from is not found, even though the
    // names match.
    EXPECT_EQ(w->GetShapeIndexByInstanceID(engine.GetTemplate("ث-Thaa")->handle()), -1);
}

TEST_F(Word, WithoutASpawnerNothingIsLost) {
    CompoundShape* w = Load(false);
    w->text = "بت";
    w->Generate();
    // The spawner is looked for before the old children are removed, so a failed call leaves the
    // word as it was.
    EXPECT_TRUE(engine::Log::Contains("no SingletonManager", engine::LogLevel::Error));
    EXPECT_EQ(w->transform().childCount(), 1);  // "Leftover" is still there
    EXPECT_TRUE(w->shapes.empty());
}

}  // namespace

/*
 * Exercises the letter catalogues, the preference store behind them and the objects that keep one
 * instance of themselves across scene loads. Most tests write templates and scene text, load the
 * scene, and then look up the live catalogue by its object name in a static map. Stars, locks and
 * colours travel through DataManager, which builds a text key from the catalogue's prefix and the
 * indices, so key spelling is part of the saved format. Several tests open a second store on the
 * same file to tell committed values from those held in memory.
 */
#include <stdexcept>

#include "game/GameTestSupport.h"
#include "game/tracing/DataManager.h"
#include "game/tracing/SingletonManager.h"

using game::DataManager;
using game::ShapesManager;
using Stars = ShapesManager::Shape::StarsNumber;

namespace {

// Shared helpers for building catalogue scenes. Templates have to be created before the scene that
// refers to them is loaded, so tests call MakeTemplates first.
class Catalogue : public gametest::GameTest {
protected:
    // Empty letter templates named L0, L1, ...
    void MakeTemplates(int n) {
        for (int i = 0; i < n; ++i) engine.CreateTemplate("L" + std::to_string(i));
    }
    // A scene with one catalogue object whose records point at the given templates ("" = none).
    std::string CatalogueScene(const std::string& objectName, const std::vector<std::string>& prefabs) {
        std::string shapes;
        for (auto& p : prefabs) {
            if (!shapes.empty()) shapes += ",";
            shapes += p.empty() ? R"({"prefab": null})" : R"({"prefab": {"template": ")" + p + R"("}})";
        }
        // The object name matters beyond the scene: it is the key under which the catalogue
        // registers itself.
        return R"({"objects": [{"name": ")" + objectName +
               R"(", "components": [{"type": "ShapesManager", "shapes": [)" + shapes + "]}]}]}";
    }
    // Uses find rather than operator[], so asking for an unknown name does not add an entry to the
    // static map. Returns null when the name is not registered.
    ShapesManager* Registered(const std::string& name) {
        auto it = ShapesManager::shapesManagers.find(name);
        return it == ShapesManager::shapesManagers.end() ? nullptr : it->second.Get();
    }
};

TEST_F(Catalogue, KeysAreExact) {
    ShapesManager m;  // never attached: only its prefix is read
    // These strings are written out in full on purpose: changing any part of a key would orphan
    // progress that players have already saved.
    EXPECT_EQ(DataManager::GetStarsStrKey(3, m), "Quillary-Shape-Shape-3-Stars");
    EXPECT_EQ(DataManager::GetLockedStrKey(12, m), "Quillary-Shape-Shape-12-isLocked");
    EXPECT_EQ(DataManager::GetPathStrKey(4, 0, 1, 2, m), "Quillary-Shape-Shape-4-Compound-0-Path-1-2");
    // Settings belong to no catalogue, so their keys have an empty middle part and take no
    // catalogue argument.
    EXPECT_EQ(DataManager::GetMusicMuteStrKey(), "Quillary--MusicMute");
    EXPECT_EQ(DataManager::GetSFXMuteStrKey(), "Quillary--SFXMute");
    EXPECT_EQ(DataManager::GetHelpCountStrKey(), "Quillary--HelpCount");
    EXPECT_EQ(DataManager::GetTracingModeStrKey(), "Quillary--TracingMode");
    // The prefix is read at each call, so two catalogues with different prefixes keep separate
    // progress for the same shape index.
    m.shapePrefix = "Word";
    EXPECT_EQ(DataManager::GetStarsStrKey(0, m), "Quillary-Word-Shape-0-Stars");
    EXPECT_EQ(DataManager::GetPathStrKey(10, 2, 0, 5, m), "Quillary-Word-Shape-10-Compound-2-Path-0-5");
}

TEST_F(Catalogue, EmptyStoreGivesDefaults) {
    MakeTemplates(3);
    LoadAndStart("S", CatalogueScene("Letters", {"L0", "L1", "L2"}));
    ShapesManager* m = Registered("Letters");
    ASSERT_NE(m, nullptr);
    ASSERT_EQ(m->shapes.size(), 3u);
    for (int i = 0; i < 3; ++i) {
        EXPECT_EQ(m->shapes[i].ID, i);
        EXPECT_EQ(m->shapes[i].starsNumber, Stars::ZERO);
        // With nothing stored, just the first letter is open; the rest start locked.
        EXPECT_EQ(m->shapes[i].isLocked, i != 0) << i;
        // A path without a stored colour reads as white, which differs from the clear colour
        // returned for text that cannot be parsed.
        EXPECT_EQ(DataManager::GetShapePathColor(i, 0, 0, 1, *m), engine::Color::White());
    }
    EXPECT_EQ(m->collectedStars, 0);
    EXPECT_EQ(m->tracingMode, ShapesManager::TracingMode::FILL);
    EXPECT_FALSE(DataManager::GetMusicMuteValue());
    EXPECT_FALSE(DataManager::GetSFXMuteValue());
    EXPECT_EQ(DataManager::GetHelpCountValue(), -1);
    EXPECT_EQ(DataManager::GetTracingModeValue(), 0);
    // The catalogue survives scene loads.
    EXPECT_EQ(m->object().scene(), &engine.persistentScene());
}

TEST_F(Catalogue, StoredValuesAreReadByTheRules) {
    MakeTemplates(5);
    // A default catalogue has the same prefix as the one loaded below, so it can build the keys
    // before that one exists.
    ShapesManager keys;
    const int stars[] = {3, 2, 0, 1, 7};
    // Only 1 means locked: the 2 for the second letter reads as open, and the 1 for the first is
    // overruled because index 0 is always open.
    const int locked[] = {1, 2, 1, 0, 1};
    for (int i = 0; i < 5; ++i) {
        // The values have to be in the store before the scene loads, because the catalogue's
        // records are checked straight after loading.
        prefs->SetInt(DataManager::GetStarsStrKey(i, keys), stars[i]);
        prefs->SetInt(DataManager::GetLockedStrKey(i, keys), locked[i]);
    }
    prefs->SetInt(DataManager::GetTracingModeStrKey(), 1);
    LoadAndStart("S", CatalogueScene("Letters", {"L0", "L1", "L2", "L3", "L4"}));
    ShapesManager* m = Registered("Letters");
    ASSERT_NE(m, nullptr);
    const Stars want[] = {Stars::THREE, Stars::TWO, Stars::ZERO, Stars::ONE, Stars::ZERO};  // 7 reads as ZERO
    const bool wantLocked[] = {false /* first is always open */, false /* 2 */, true, false, true};
    for (int i = 0; i < 5; ++i) {
        EXPECT_EQ(m->shapes[i].starsNumber, want[i]) << i;
        EXPECT_EQ(m->shapes[i].isLocked, wantLocked[i]) << i;
    }
    // 3 + 2 + 0 + 1 + 0: the out-of-range 7 adds nothing.
    EXPECT_EQ(m->collectedStars, 6);
    // Five records can earn 15 stars, and 6 / 15 * 3 = 1.2 is rounded down.
    EXPECT_EQ(m->GetStarsRate(), 1);  // floor(6 / 15 * 3)
    EXPECT_EQ(m->tracingMode, ShapesManager::TracingMode::LINE);

    // The dropped record had no stars, so the sum stays 6 while the possible total falls to 12;
    // 1.5 still rounds down to 1.
    m->shapes.pop_back();
    EXPECT_EQ(m->CalculateCollectedStars(), 6);
    m->SetCollectedStars(m->CalculateCollectedStars());
    EXPECT_EQ(m->GetStarsRate(), 1);  // floor(6 / 12 * 3)
    m->shapes.clear();
    EXPECT_EQ(m->GetStarsRate(), 0);  // no records: no division by zero
}

TEST_F(Catalogue, SecondCatalogueOfANameRemovesItself) {
    MakeTemplates(2);
    ASSERT_TRUE(engine.LoadSceneFromText("S", R"({"objects": [
        {"name": "Letters", "components": [{"type": "ShapesManager", "shapeLabel": "first",
            "shapes": [{"prefab": {"template": "L0"}}]}]},
        {"name": "Letters", "components": [{"type": "ShapesManager", "shapeLabel": "second",
            "shapes": [{"prefab": {"template": "L1"}}]}]}
    ]})",
                                         "S.json"));
    // A frame has to pass before the counts are read, so that the rejected duplicate is gone.
    engine.Frame(dt);
    ShapesManager* m = Registered("Letters");
    ASSERT_NE(m, nullptr);
    EXPECT_EQ(m->shapeLabel, "first");
    EXPECT_EQ(engine.FindObjectsOfType<ShapesManager>().size(), 1u);
    // Loading the scene again: the kept catalogue stays, the new copy goes.
    ASSERT_TRUE(engine.LoadSceneFromText("S", CatalogueScene("Letters", {"L1"}), "S.json"));
    engine.Frame(dt);
    // The same pointer shows that the kept instance was not replaced by a fresh one holding L1.
    EXPECT_EQ(Registered("Letters"), m);
    EXPECT_EQ(engine.FindObjectsOfType<ShapesManager>().size(), 1u);
}

TEST_F(Catalogue, OnePassRemovalKeepsTheSecondOfTwoAdjacentEmpties) {
    MakeTemplates(5);
    // Removing index 2 shifts the second empty record into its place while the pass moves on to
    // index 3, so that record is skipped. The IDs then follow the shortened list: L4 goes from
    // position 4 to 3.
    LoadAndStart("S", CatalogueScene("Letters", {"L0", "L1", "", "", "L4"}));
    ShapesManager* m = Registered("Letters");
    ASSERT_NE(m, nullptr);
    ASSERT_EQ(m->shapes.size(), 4u);
    EXPECT_FALSE(m->shapes[2].prefab);
    EXPECT_EQ(m->shapes[2].ID, 2);
    EXPECT_EQ(m->shapes[3].prefab->name, "L4");
    EXPECT_EQ(m->shapes[3].ID, 3);
}

TEST_F(Catalogue, CurrentCatalogueAndLetterLookups) {
    MakeTemplates(2);
    LoadAndStart("S", CatalogueScene("Letters", {"L0", "L1"}));
    // No catalogue has been chosen yet. The plain getter throws, while the Try form reports the
    // same state as null for callers that can carry on without one.
    EXPECT_THROW(ShapesManager::GetCurrentShapesManager(), std::out_of_range);
    EXPECT_EQ(ShapesManager::TryGetCurrentShapesManager(), nullptr);
    ShapesManager::shapesManagerReference = "Letters";
    ShapesManager& m = ShapesManager::GetCurrentShapesManager();
    // The selection is a static index shared by all catalogues, so it can be out of range for the
    // current one. With two letters, 2 is just past the end and -1 lies before the start; both
    // throw.
    ShapesManager::Shape::selectedShapeID = 1;
    EXPECT_EQ(m.GetCurrentShape().prefab->name, "L1");
    ShapesManager::Shape::selectedShapeID = 2;
    EXPECT_THROW(m.GetCurrentShape(), std::out_of_range);
    ShapesManager::Shape::selectedShapeID = -1;
    EXPECT_THROW(m.GetCurrentShape(), std::out_of_range);
}

TEST_F(Catalogue, RecordResetLocksAllButTheFirst) {
    ShapesManager::Shape first, other;
    first.ID = 0;
    other.ID = 4;
    first.starsNumber = other.starsNumber = Stars::THREE;
    // Both flags start as the opposite of what Reset should leave, so a Reset that ignored them
    // would fail the checks. The ID alone decides the lock.
    first.isLocked = true;
    other.isLocked = false;
    first.Reset();
    other.Reset();
    EXPECT_EQ(first.starsNumber, Stars::ZERO);
    EXPECT_FALSE(first.isLocked);
    EXPECT_EQ(other.starsNumber, Stars::ZERO);
    EXPECT_TRUE(other.isLocked);
}

TEST_F(Catalogue, SavesAreDurableAtOnce) {
    ShapesManager m;
    DataManager::SaveShapeStars(2, Stars::TWO, m);
    // 9 is not a valid star value. It is stored as -1, which later reads back as ZERO.
    DataManager::SaveShapeStars(3, static_cast<Stars>(9), m);
    DataManager::SaveShapeLockedStatus(2, false, m);
    DataManager::SaveMusicMuteValue(1);
    DataManager::SaveSFXMuteValue(2);
    DataManager::SaveHelpCountValue(5);
    DataManager::SaveTracingModeValue(1);
    // A second store on the same file sees only what was committed.
    engine::Prefs reopened(prefsPath);
    // The fallback -9 is never saved by this test, so a missing key cannot pass for a stored
    // value.
    EXPECT_EQ(reopened.GetInt("Quillary-Shape-Shape-2-Stars", -9), 2);
    EXPECT_EQ(reopened.GetInt("Quillary-Shape-Shape-3-Stars", -9), -1);
    EXPECT_EQ(reopened.GetInt("Quillary-Shape-Shape-2-isLocked", -9), 0);
    EXPECT_EQ(reopened.GetInt("Quillary--MusicMute", -9), 1);
    // The mute setting is stored as given, without being reduced to 0 or 1; the rule about its
    // meaning is applied on reading.
    EXPECT_EQ(reopened.GetInt("Quillary--SFXMute", -9), 2);
    EXPECT_EQ(reopened.GetInt("Quillary--HelpCount", -9), 5);
    EXPECT_EQ(reopened.GetInt("Quillary--TracingMode", -9), 1);
    EXPECT_TRUE(DataManager::GetMusicMuteValue());
    EXPECT_FALSE(DataManager::GetSFXMuteValue());  // only 1 means muted
    EXPECT_EQ(DataManager::GetShapeStars(3, m), Stars::ZERO);
    EXPECT_FALSE(DataManager::IsShapeLocked(2, m));
}

TEST_F(Catalogue, PathColourRoundTripAndCorruptText) {
    ShapesManager m;
    // The colours are compared exactly, so the text form has to carry enough digits to restore
    // values such as 1/3 and 1e-7 without loss.
    const engine::Color colours[] = {{0.1f, 0.2f, 0.3f, 0.4f}, {1.0f / 3, 2.0f / 3, 1e-7f, 1}, {0, 0, 0, 0}};
    for (const auto& c : colours) {
        DataManager::SaveShapePathColor(1, 2, 3, 4, c, m);
        EXPECT_EQ(DataManager::GetShapePathColor(1, 2, 3, 4, m), c);
    }
    engine::Prefs reopened(prefsPath);
    EXPECT_TRUE(reopened.HasKey("Quillary-Shape-Shape-1-Compound-2-Path-3-4"));

    struct Case {
        const char* text;
        bool logged;
    } cases[] = {{"", false}, {"1,0.5,x,1", true}, {"1,1,1", true}, {"1,,1,1", true}, {"1,1,1,1e", true}};
    const std::string key = DataManager::GetPathStrKey(0, 0, 0, 1, m);
    for (const auto& c : cases) {
        // Cleared for each case, since an error left from the previous one would satisfy the
        // check.
        engine::Log::Clear();
        prefs->SetString(key, c.text);
        EXPECT_EQ(DataManager::GetShapePathColor(0, 0, 0, 1, m), engine::Color::Clear()) << c.text;
        EXPECT_EQ(engine::Log::Contains(key, engine::LogLevel::Error), c.logged) << c.text;
    }
    // Spaces around the numbers are accepted.
    prefs->SetString(key, " 0.5, 1 ,0,1");
    EXPECT_EQ(DataManager::GetShapePathColor(0, 0, 0, 1, m), engine::Color(0.5f, 1, 0, 1));
}

TEST_F(Catalogue, ResetGameDeletesEveryPreference) {
    ShapesManager m;
    DataManager::SaveShapeStars(0, Stars::THREE, m);
    DataManager::SaveTracingModeValue(1);
    // These two keys are outside DataManager's naming scheme; the reset wipes the whole store, not
    // just tracing progress.
    prefs->SetInt("music_on", 1);
    prefs->SetString("sound_on", "1");
    prefs->Save();
    DataManager::ResetGame();
    engine::Prefs reopened(prefsPath);
    for (const char* key : {"Quillary-Shape-Shape-0-Stars", "Quillary--TracingMode", "music_on", "sound_on"}) {
        // Checked in memory and on disk, because the reset has to commit the deletion as well as
        // make it.
        EXPECT_FALSE(prefs->HasKey(key)) << key;
        EXPECT_FALSE(reopened.HasKey(key)) << key;
    }
}

TEST_F(Catalogue, SpawnerMakesEachManagerOnceAndMainManagerNamesTheCurrentCatalogue) {
    ASSERT_NE(engine.LoadTemplateFromText("Letters", R"({"name": "Letters", "components": [
        {"type": "ShapesManager", "shapes": [{"prefab": {"template": "L0"}}]}]})",
                                          "Letters.json"),
              nullptr);
    ASSERT_NE(engine.LoadTemplateFromText("SShapesManager", R"({"name": "SShapesManager", "components": [
        {"type": "ShapesManager", "shapePrefix": "Sentence"}]})",
                                          "SShapesManager.json"),
              nullptr);
    engine.CreateTemplate("Plain");
    // The null entry and Plain, which has no catalogue component, show that the list may hold more
    // than catalogues.
    const std::string main = R"({"objects": [
        {"name": "Spawner", "components": [{"type": "SingletonManager", "values": [
            {"template": "Letters"}, {"template": "SShapesManager"}, {"template": "Plain"}, null]}]},
        {"name": "Main", "components": [{"type": "MainManager",
            "defaultShapesManager": {"template": "Letters"}}]}
    ]})";
    engine.CreateTemplate("L0");
    LoadAndStart("Main", main);
    ShapesManager* live = Registered("Letters");
    ASSERT_NE(live, nullptr);
    EXPECT_NE(Registered("SShapesManager"), nullptr);
    EXPECT_EQ(ShapesManager::shapesManagerReference, "Letters");
    // The main manager points at a template but records just its name, so the lookup resolves to
    // the spawned instance rather than to the template's own component.
    EXPECT_EQ(&ShapesManager::GetCurrentShapesManager(), live);
    ASSERT_TRUE(game::MainManager::Instance);

    auto* spawner = engine.Find("Spawner")->GetComponent<game::SingletonManager>();
    auto all = spawner->GetShapesManagers();
    // Plain and null are left out of the result.
    ASSERT_EQ(all.size(), 2u);
    EXPECT_EQ(all[0], engine.GetTemplate("Letters")->GetComponent<ShapesManager>());  // the template's own
    // The argument lists names to exclude, so asking with SShapesManager leaves Letters.
    auto some = spawner->GetShapesManagers({"SShapesManager"});
    ASSERT_EQ(some.size(), 1u);
    EXPECT_EQ(some[0]->object().name, "Letters");

    // The main scene again: nothing is spawned twice, the first main manager stays.
    auto* firstMain = game::MainManager::Instance.Get();
    LoadAndStart("Main", main);
    int letters = 0, plains = 0;
    engine.ForEachLiveObject([&](engine::Object& o) {
        // Each comparison adds 1 on a match. Plain has no catalogue component that could remove a
        // duplicate, so its count rests on the spawner.
        letters += o.name == "Letters";
        plains += o.name == "Plain";
    });
    EXPECT_EQ(letters, 1);
    EXPECT_EQ(plains, 1);
    EXPECT_EQ(game::MainManager::Instance.Get(), firstMain);
    EXPECT_EQ(Registered("Letters"), live);
}

}  // namespace

namespace {

TEST_F(Catalogue, TypedTextHolderKeepsTheFirstOne) {
    LoadAndStart("S", R"({"objects": [
        {"name": "Typed", "components": [{"type": "UserTraceInput", "text": "first"}]},
        {"name": "Typed", "components": [{"type": "UserTraceInput", "text": "second"}]}]})");
    ASSERT_TRUE(game::UserTraceInput::instance);
    EXPECT_EQ(game::UserTraceInput::instance->text, "first");
    EXPECT_EQ(engine.FindObjectsOfType<game::UserTraceInput>().size(), 1u);
    game::UserTraceInput::instance->DestroyReference();
    // The destroyed holder is gone once a frame has run, and the static handle then tests false
    // instead of dangling.
    engine.Frame(dt);
    EXPECT_FALSE(game::UserTraceInput::instance);
}

// Runs outside the fixture because that one supplies a store. Reads fall back to the same defaults
// as an empty store, saves log an error naming the key, and the closing reset just has to return.
TEST(CatalogueWithoutStore, ReadsDefaultsAndSavesReportTheMissingStore) {
    engine::Log::Clear();
    engine::Log::SetEcho(false);
    engine::Engine bare;
    ShapesManager m;
    EXPECT_EQ(DataManager::GetShapeStars(0, m), Stars::ZERO);
    EXPECT_TRUE(DataManager::IsShapeLocked(1, m));
    EXPECT_EQ(DataManager::GetShapePathColor(0, 0, 0, 1, m), engine::Color::White());
    EXPECT_EQ(DataManager::GetHelpCountValue(), -1);
    DataManager::SaveHelpCountValue(3);
    EXPECT_TRUE(engine::Log::Contains("no store to save 'Quillary--HelpCount'", engine::LogLevel::Error));
    DataManager::ResetGame();
}

}  // namespace

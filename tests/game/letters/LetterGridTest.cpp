/*
 * Checks how the letter picker is filled from the catalogue and how a press turns into the
 * selected index. LoadGrid makes a catalogue from template names and a loader aimed at an empty
 * grid; once the scene starts, the loader has put an item under the grid for each usable record,
 * named after its template. That name links a press back to the catalogue, and the index found
 * goes into a static that outlives the scene.
 */
#include "engine/render/Button.h"
#include "engine/render/Image.h"
#include "game/letters/LettersLoader.h"
#include "game/letters/LettersTestSupport.h"

using game::ShapesManager;

namespace {

class LetterGrid : public letterstest::LettersTest {
protected:
    // The names become the catalogue in the given order, repeats included. `grid` points into this
    // scene and is stale after another load.
    void LoadGrid(const std::vector<std::string>& letters) {
        LoadAndStart("Grid",
                     Scene(letters, R"({"name": "Canvas", "components": [{"type": "RectTransform"}, {"type": "Canvas"}],
              "children": [{"name": "Grid", "components": [{"type": "RectTransform"}, {"type": "GridLayoutGroup"}]}]},
            {"name": "Loader", "components": [{"type": "LettersLoader", "pointersParent": {"path": "Canvas/Grid"},
                                               "prefaby": {"template": "LetterGridItem"}}]})"));
        grid = &Find("Canvas/Grid")->transform();
    }
    // `i` is a position in the grid, which equals the catalogue index only as long as no record
    // was skipped.
    engine::Button* ItemButton(int i) {
        return grid->GetChild(i)->Find("Button")->object().GetComponent<engine::Button>();
    }
    engine::Transform* grid = nullptr;
};

TEST_F(LetterGrid, ItemsFollowCatalogueOrderNamedAfterTheirTemplatesWithThumbnails) {
    // The list is neither sorted nor free of repeats, so sorting it or merging equal letters would
    // break the comparison below.
    LoadGrid(
        {"taa-GridLetter", "alif-GridLetter", "baa-GridLetter", "alif-GridLetter", "baa-GridLetter", "taa-GridLetter"});
    auto& catalogue = ShapesManager::GetCurrentShapesManager();
    auto* loader = Find("Loader")->GetComponent<game::LettersLoader>();
    EXPECT_EQ(loader->shapes, &catalogue.shapes) << "the catalogue's own list";
    EXPECT_TRUE(grid->object().activeSelf());
    ASSERT_EQ(grid->childCount(), 6);
    for (int i = 0; i < 6; ++i) {
        engine::Transform* item = grid->GetChild(i);
        EXPECT_EQ(item->object().name, catalogue.shapes[i].prefab->name) << i;
        EXPECT_EQ(item->localScale, engine::Vec3(1, 1, 1));
        EXPECT_TRUE(item->object().activeInHierarchy());
        auto* image = item->Find("Button/Item")->object().GetComponent<engine::Image>();
        ASSERT_NE(image->activeSprite(), nullptr) << i;
        EXPECT_EQ(image->overrideSprite.name, "letters-test/thumb");
    }
    EXPECT_EQ(Find("taa-GridLetter"), &grid->GetChild(0)->object()) << "nothing left at the top level";
    EXPECT_FALSE(engine::Log::Contains("", engine::LogLevel::Error));
}

TEST_F(LetterGrid, EmptyCatalogueGivesAnEmptyActiveContainer) {
    LoadGrid({});
    EXPECT_EQ(grid->childCount(), 0);
    EXPECT_TRUE(grid->object().activeInHierarchy());
}

TEST_F(LetterGrid, PressStoresTheFirstMatchingIndexAndKeepsItAcrossScenes) {
    LoadGrid({"alif-GridLetter", "baa-GridLetter", "taa-GridLetter", "baa-GridLetter"});
    // The catalogue holds baa at 1 and at 3. The press looks its item up by name, so item 3 also
    // stores 1, the first match.
    struct Case {
        int pressed, stored;
    } cases[] = {{2, 2}, {3, 1}, {1, 1}, {0, 0}};
    for (const auto& c : cases) {
        // No item has index 99, so a press that stored nothing could not pass on the value left by
        // the case before.
        ShapesManager::Shape::selectedShapeID = 99;
        ItemButton(c.pressed)->Press();
        EXPECT_EQ(ShapesManager::Shape::selectedShapeID, c.stored) << "item " << c.pressed;
    }
    // The last press stored 0, and loading a scene without letters must not change it.
    LoadAndStart("Elsewhere", Scene({}, ""));
    EXPECT_EQ(ShapesManager::Shape::selectedShapeID, 0);
}

TEST_F(LetterGrid, AnItemNamedAfterNoLetterSelectsNone) {
    LoadGrid({"alif-GridLetter"});
    // The press reads the item's name at that moment, so after the renaming the search finds
    // nothing and stores -1.
    grid->GetChild(0)->object().name = "not-a-letter";
    ItemButton(0)->Press();
    EXPECT_EQ(ShapesManager::Shape::selectedShapeID, -1);
}

TEST_F(LetterGrid, BrokenRecordsAreReportedAndTheRestStillBuild) {
    // The template exists but has no Shape, which makes record 1 unusable.
    engine.CreateTemplate("NoShape");
    LoadGrid({"alif-GridLetter", "NoShape", "baa-GridLetter"});
    // Record 1 is left out without a gap, so grid position 1 now holds the letter from catalogue
    // index 2.
    ASSERT_EQ(grid->childCount(), 2);
    EXPECT_EQ(grid->GetChild(1)->object().name, "baa-GridLetter");
    EXPECT_TRUE(engine::Log::Contains("record 1 has no template with a Shape", engine::LogLevel::Error));
}

TEST_F(LetterGrid, IconShowsOneSpriteOnPictureAndShadow) {
    LoadAndStart("Icon", Scene({}, R"({"name": "Icon", "components": [{"type": "Icon", "icon": {"path": "Icon/Picture"},
            "shadow": {"path": "Icon/Shadow"}}],
        "children": [{"name": "Picture", "components": [{"type": "Image"}]}, {"name": "Shadow", "components": [{"type": "Image"}]}]})"));
    auto* icon = Find("Icon")->GetComponent<game::Icon>();
    // The sprite is given by name with a null pointer, so a non-null activeSprite() shows that the
    // name was resolved.
    icon->SetImage(engine::Asset<engine::Sprite>{nullptr, "letters-test/red-blue"});
    for (const char* path : {"Icon/Picture", "Icon/Shadow"}) {
        auto* image = Find(path)->GetComponent<engine::Image>();
        ASSERT_NE(image->activeSprite(), nullptr) << path;
        EXPECT_EQ(image->activeSprite()->texture->width(), 2) << path;
    }
}

}  // namespace

#pragma once
// Runs one puzzle: the chosen album word's picture, one loose brick and one empty slot per
// letter, and the drag of a brick onto the slot of its letter. When every slot is filled the
// summary popup opens a second later with the word's picture and text.
#include "engine/audio/AudioSource.h"
#include "engine/core/Component.h"
#include "engine/core/Object.h"
#include "engine/render/Image.h"
#include "engine/text/ArabicText.h"
#include "game/letters/Theme.h"
#include "game/letters/WordExample.h"
#include "game/minigames/common/SummaryOpener.h"
#include "game/minigames/puzzle/PlayArea.h"
#include "game/tracing/Shape.h"

namespace game {

class PuzzleGameController : public engine::Component, public ThemePictureSource {
public:
    static constexpr float waitBeforeSummary = 1;  // seconds from the last brick to FinishLevel

    engine::Vec2 mousePos{0, 0};          // the pointer in world units, each frame
    engine::Ref<engine::Transform> item;  // the brick being dragged
    engine::Ref<ThemeChanger> themeChanger;
    engine::Ref<WordExample> puzzle;
    engine::Ref<engine::Object> icon;  // carries the Icon showing the word's picture
    engine::Ref<engine::Transform> slots;
    engine::Ref<engine::Transform> bricks;
    engine::Ref<engine::Transform> spwanArea;  // its collider's top edge is the drop line
    engine::Ref<engine::Object> slotPrefab;
    engine::Ref<engine::Object> brickPrefab;
    engine::Ref<engine::AudioSource> correct;
    engine::Ref<engine::AudioSource> wrong;
    engine::Ref<engine::AudioSource> wordSpeech;
    int score = 0;  // filled slots
    engine::Ref<SummaryOpener> infoPopup;
    engine::Ref<engine::Object> backButton;
    engine::Ref<engine::ArabicText> wordText;
    engine::Ref<engine::Image> wordImage;
    engine::Ref<PlayArea> playArea;  // keeps loose bricks on screen; optional

    engine::Routine CreateBrick(engine::Ref<Shape> letter);
    engine::Routine CreateEmptySlot(engine::Ref<Shape> letter);
    void GrabItem();
    void DragItem();
    void PlaceBrick();
    static bool IsItemDynamic(const engine::Object* object);
    void FinishLevel();
    // The album's next word; the scene reloads itself after it (the popup's next-word button).
    void SetNextWord();

    // The next right move: a loose brick (from) and the centre of the first empty slot of its
    // letter (to), in world units; false when there is none.
    bool NextMove(engine::Vec3& from, engine::Vec3& to) const;

    // The picture the scene's theme is taken from: the current word's.
    engine::Asset<engine::Sprite> ThemePicture() const override;

    void OnStart() override;
    void OnUpdate() override;
    void Reflect(engine::Reflector& r) override;

private:
    bool finishScheduled_ = false;
};

}  // namespace game

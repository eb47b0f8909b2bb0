/*
 * Runs rounds in which several ropes carry letter tiles and the one with the spoken target has to
 * land in the trigger. NextRound clears the old ropes, draws letters, hangs them and speaks the
 * target. OnTriggerEnter passes a landed tile to Caught, which either fades it out or starts
 * AfterCatch, and that leads to the next round or to the summary. The lists rigs, letters and
 * landed run in parallel: one index means the same rope in all three, so they must be filled and
 * cleared together.
 */
#include "game/minigames/rope/LetterRounds.h"

#include <algorithm>

#include "engine/core/Engine.h"
#include "engine/core/Input.h"
#include "engine/core/Log.h"
#include "engine/core/Random.h"
#include "engine/core/Time.h"
#include "engine/physics/Collider2D.h"
#include "engine/physics/Physics2D.h"
#include "engine/render/Camera.h"
#include "engine/render/Canvas.h"
#include "engine/render/SpriteRenderer.h"
#include "game/common/AudioSources.h"
#include "game/letters/WordExample.h"
#include "game/minigames/common/IdleHint.h"
#include "game/minigames/common/SummaryOpener.h"
#include "game/minigames/common/SummaryPopup.h"
#include "game/minigames/rope/GameController.h"
#include "game/minigames/rope/Head.h"
#include "game/minigames/rope/Rope.h"
#include "game/tracing/Shape.h"
#include "game/tracing/ShapesManager.h"

namespace game::CutTheRope {
namespace {

// Tile colours, one per rope of a round: bright, and dark enough for a white letter.
const engine::Color kTileColours[] = {
    {0.91f, 0.30f, 0.24f, 1}, {0.16f, 0.50f, 0.73f, 1}, {0.15f, 0.60f, 0.35f, 1}, {0.56f, 0.27f, 0.68f, 1}};

// An empty catalogue counts as none, so callers need only one check before drawing a letter from
// it.
ShapesManager* Catalogue() {
    ShapesManager* c = ShapesManager::TryGetCurrentShapesManager();
    return c && !c->shapes.empty() ? c : nullptr;
}

// Half the view's height times its aspect: size 5 at aspect 1.6 gives 8. The fixed value keeps the
// layout usable when there is no main camera.
float ViewHalfWidth() {
    engine::Camera* camera = engine::Camera::main();
    return camera ? camera->orthographicSize * camera->aspect() : 8.9f;
}

// World units covered by `pixels` of the first canvas's reference resolution.
float CanvasPixelsToWorld(float pixels) {
    engine::Camera* camera = engine::Camera::main();
    auto* canvas = engine::Engine::Current().FindObjectOfType<engine::Canvas>();
    if (!camera || !canvas || engine::Screen::height() <= 0) return 0;
    // Reference pixels become screen pixels through the scale factor, then world units through the
    // view height. With scale 1.5, size 5 and a screen 1000 pixels high, 100 pixels cover 150 * 10
    // / 1000 = 1.5 units.
    return pixels * canvas->scaleFactor() * 2 * camera->orthographicSize / float(engine::Screen::height());
}

}  // namespace

void LetterRounds::OnStart() {
    if (auto* body = basketBody.Get()) {
        // The basket's picture is drawn for a wide view; it spans whatever view this is.
        auto* sprite = body->object().GetComponent<engine::SpriteRenderer>();
        const float width = sprite ? sprite->localBounds().size().x : 0;
        // A picture 10 units wide in a view of half width 8 is scaled by 1.6. Without a sprite or
        // a width the scale stays as it is, which also avoids dividing by zero.
        if (width > 0) body->localScale.x = 2 * ViewHalfWidth() / width;
    }
    // Measured before the first NextRound moves the beam. Later rounds place it from this fixed
    // gap, so repeated moves do not add up.
    if (auto* b = beam.Get()) beamAboveHooks_ = b->position().y - hookHeight;
    // A child who stops playing is shown a finger sweeping across the target's rope.
    if (auto* hint = object().GetComponent<IdleHint>())
        hint->moveSource = [this](engine::Vec3& from, engine::Vec3& to) {
            Head* head = HeadOf(TargetRig());
            Rope* rope = head ? head->object().GetComponentInParent<Rope>() : nullptr;
            if (finished || roundOver || !rope || rope->links.size() < 2) return false;
            engine::Object* link = rope->links[rope->links.size() / 2].Get();
            // Only links tagged "Link" can be cut by the rope controller, so the hint points at no
            // other.
            if (!link || link->tag != "Link") return false;
            const engine::Vec3 at = link->transform().position();
            from = at - engine::Vec3{0.9f, 0, 0};
            to = at + engine::Vec3{0.9f, 0, 0};
            return true;
        };
    NextRound();
}

void LetterRounds::ClearRigs() {
    engine::Engine& engine = engine::Engine::Current();
    for (const auto& rig : rigs) engine.Destroy(rig.Get());
    rigs.clear();
    letters.clear();
    landed.clear();
}

void LetterRounds::NextRound() {
    ClearRigs();
    roundOver = false;
    ShapesManager* catalogue = Catalogue();
    if (!catalogue) {
        engine::Log::Error("CutTheRope.LetterRounds: no letter catalogue; start the game from the Main scene");
        return;
    }
    if (!ropePrefab) {
        engine::Log::Error("CutTheRope.LetterRounds: ropePrefab is not set");
        return;
    }
    // Counted only once the catalogue and the prefab are known to be there.
    ++round;
    const int count = int(catalogue->shapes.size());
    const float halfWidth = ViewHalfWidth();
    // A positive ropesPerRound wins over the choice by width. The cap at the catalogue's size
    // matters: the letters of a round are all different, so with more ropes than letters the
    // filling loop below would never end.
    const int ropes = std::min(ropesPerRound > 0 ? ropesPerRound : (halfWidth >= 5.5f ? 4 : 3), count);

    // A new target (not the last one, when there is a choice) and different letters beside it.
    do {
        // With a single letter a repeat has to be accepted, or this loop would not end.
        target = engine::Random::Range(0, count);
    } while (count > 1 && target == previousTarget_);
    previousTarget_ = target;
    std::vector<int> chosen{target};
    while (int(chosen.size()) < ropes) {
        const int l = engine::Random::Range(0, count);
        if (std::find(chosen.begin(), chosen.end(), l) == chosen.end()) chosen.push_back(l);
    }
    // The target hangs on any of the ropes.
    std::swap(chosen[0], chosen[size_t(engine::Random::Range(0, ropes))]);

    engine::Engine& engine = engine::Engine::Current();
    // The ropes share the width between the buttons; where that leaves too little room for
    // each (a narrow screen), they use the whole width and hang from below the buttons.
    constexpr float kRoomPerRope = 2.2f;
    float left = -halfWidth + CanvasPixelsToWorld(leftMarginPixels) + 0.4f;
    float right = halfWidth - CanvasPixelsToWorld(rightMarginPixels) - 0.4f;
    float hookY = hookHeight;
    // For example, with half width 8 and margins of 1 unit on each side, the ropes have from -6.6
    // to 6.6, or 13.2 units. Four ropes need 8.8, so they stay between the buttons.
    if (right - left < kRoomPerRope * float(ropes)) {
        left = -halfWidth + 0.4f;
        right = halfWidth - 0.4f;
        if (engine::Camera* camera = engine::Camera::main())
            hookY = std::min(hookHeight, camera->transform().position().y + camera->orthographicSize -
                                             CanvasPixelsToWorld(topMarginPixels) - 0.3f);
    }
    // Hooks hung lower (below the buttons) take the beam down with them.
    if (auto* b = beam.Get()) {
        engine::Vec3 p = b->position();
        p.y = hookY + beamAboveHooks_;
        b->SetPosition(p);
    }
    // Tiles shrink to leave a gap between neighbours.
    const float tileScale = std::clamp((right - left) / float(ropes) / kRoomPerRope, 0.6f, 1.f);
    // The tile scale is each rope's share of the width over kRoomPerRope: four ropes on 6.6 units
    // get 1.65 each, which gives 0.75.
    for (int i = 0; i < ropes; ++i) {
        engine::Object* rig = engine.Instantiate(*ropePrefab, ropesParent.Get());
        // Each rope hangs in the middle of its equal share: from -6 to 6, four ropes stand at
        // -4.5, -1.5, 1.5 and 4.5.
        const float x = left + (right - left) * (float(i) + 0.5f) / float(ropes);
        rig->transform().SetPosition({x, hookY, 0});
        rig->name = "Rope" + std::to_string(i);
        auto* rope = rig->GetComponent<Rope>();
        // A rig without a head is dropped before anything is added to the lists, so their indexes
        // still match.
        if (!rope || !rope->head) {
            engine::Log::Error("CutTheRope.LetterRounds: ropePrefab needs a Rope with its head");
            engine.Destroy(rig);
            continue;
        }
        engine::Object& tile = rope->head->object();
        // Lowered hooks shorten the drop by a fifth, so a drop of 3 becomes 2.4 and the tile does
        // not hang as much lower.
        const float drop = engine::Random::Range(shortestDrop, longestDrop) * (hookY < hookHeight ? 0.8f : 1.f);
        tile.transform().SetPosition({x, hookY - drop, 0});
        tile.transform().localScale = {tileScale, tileScale, 1};
        const ShapesManager::Shape& letter = catalogue->shapes[size_t(chosen[size_t(i)])];
        if (auto* bg = tile.GetComponent<engine::SpriteRenderer>()) bg->color = kTileColours[i % 4];
        if (engine::Transform* picture = tile.transform().Find("Picture"))
            if (auto* sprite = picture->object().GetComponent<engine::SpriteRenderer>())
                sprite->sprite = letter.picture;
        rigs.push_back(rig);
        letters.push_back(chosen[size_t(i)]);
        landed.push_back(false);
    }
    SayTarget();
}

// Gives -1 when no living rig carries the target. HeadOf answers null for an index out of range,
// so the result can be passed straight to it.
int LetterRounds::TargetRig() const {
    for (size_t i = 0; i < rigs.size(); ++i)
        if (letters[i] == target && rigs[i]) return int(i);
    return -1;
}

Head* LetterRounds::HeadOf(int index) const {
    if (index < 0 || size_t(index) >= rigs.size()) return nullptr;
    engine::Object* rig = rigs[size_t(index)].Get();
    Rope* rope = rig ? rig->GetComponent<Rope>() : nullptr;
    return rope ? rope->head.Get() : nullptr;
}

void LetterRounds::Say(int letter) {
    ShapesManager* catalogue = Catalogue();
    engine::AudioSource* source = voice.Get();
    if (!catalogue || !source || letter < 0 || size_t(letter) >= catalogue->shapes.size()) return;
    // Stopping first lets a new letter cut off the one still being spoken.
    source->Stop();
    source->clip = catalogue->shapes[size_t(letter)].clip;
    source->Play();
}

void LetterRounds::SayTarget() {
    Say(target);
}

void LetterRounds::OnUpdate() {
    // A tap on a tile says its letter, so a child can hear each before cutting.
    if (finished || !engine::Input::GetMouseButtonDown(0)) return;
    engine::Camera* camera = engine::Camera::main();
    if (!camera) return;
    const engine::Vec3 at = camera->ScreenToWorldPoint(engine::Input::mousePosition());
    for (size_t i = 0; i < rigs.size(); ++i) {
        Head* head = HeadOf(int(i));
        auto* collider = head ? head->object().GetComponent<engine::Collider2D>() : nullptr;
        // The first tile under the pointer speaks and ends the search, so overlapping tiles never
        // speak together. Tiles already destroyed have no head and are passed over.
        if (collider && collider->OverlapPoint({at.x, at.y})) {
            Say(letters[i]);
            return;
        }
    }
}

// The head is looked for up the parents, so a collider on a child of the tile counts too, while
// bodies without a head are ignored. The landed flag makes a tile count once even if it touches
// the trigger again.
void LetterRounds::OnTriggerEnter(engine::Component* other) {
    Head* head = other ? other->object().GetComponentInParent<Head>() : nullptr;
    if (!head) return;
    for (size_t i = 0; i < rigs.size(); ++i)
        if (HeadOf(int(i)) == head && !landed[i]) {
            landed[i] = true;
            Caught(int(i));
            return;
        }
}

void LetterRounds::Caught(int index) {
    AudioSources* sounds = AudioSources::instance.Get();
    const int letter = letters[size_t(index)];
    // A wrong letter only sounds and fades, and the round goes on. Any tile landing after the
    // target was caught is treated the same way, even though the ropes are still there.
    if (letter != target || roundOver || finished) {
        if (sounds) sounds->PlayWrongSFX();
        StartRoutine(FadeOut(&HeadOf(index)->object()));
        return;
    }
    // Set before AfterCatch begins its waits, so nothing that falls in meanwhile can be counted as
    // a second catch.
    roundOver = true;
    ++caught;
    if (sounds) sounds->PlayCorrectSFX();
    // The catch is already counted here: with targetsToWin at 3, the third one is the last.
    StartRoutine(AfterCatch(letter, caught >= targetsToWin));
}

engine::Routine LetterRounds::AfterCatch(int letter, bool last) {
    co_await engine::WaitSeconds{0.5f};
    Say(letter);
    // The half second already waited is taken off: a delay of 2 leaves 1.5, and a delay below 0.5
    // leaves no further wait.
    co_await engine::WaitSeconds{std::max(0.f, (last ? summaryDelay : nextRoundDelay) - 0.5f)};
    if (!last) {
        NextRound();
        co_return;
    }
    // From here on taps say no letters, the idle hint stays away and further tiles count as wrong.
    finished = true;
    // The ropes left behind the summary stay as they are.
    if (auto* controller = engine::Engine::Current().FindObjectOfType<GameController>()) controller->SetEnabled(false);
    ShapesManager* catalogue = Catalogue();
    if (SummaryPopup* popup = summary.Get(); popup && catalogue && size_t(letter) < catalogue->shapes.size()) {
        // The letter, its name and the picture of its first word.
        const ShapesManager::Shape& record = catalogue->shapes[size_t(letter)];
        popup->wordClip = record.clip;
        // The letter's own picture is the fallback, replaced below if its first word has one to
        // offer.
        popup->wordPicture = record.picture;
        if (engine::Object* prefab = record.prefab.Get()) {
            // Keeps the name up to its first hyphen: "Ba-shape" gives "Ba". A name without a
            // hyphen is kept whole, because substr then runs to the end.
            popup->wordText = prefab->name.substr(0, prefab->name.find('-'));
            if (auto* shape = prefab->GetComponent<Shape>(); shape && !shape->words.empty() && shape->words[0])
                if (auto* word = shape->words[0]->GetComponent<WordExample>()) popup->wordPicture = word->image;
        }
    }
    // Opened last, so the popup already holds its sound, picture and text.
    if (auto* opener = object().GetComponent<SummaryOpener>()) opener->OpenPopup();
}

// The tile is held as a Ref and fetched anew each frame, because NextRound may destroy its rig
// while the fade is still running.
engine::Routine LetterRounds::FadeOut(engine::Ref<engine::Object> tile) {
    for (float t = 0; t < fadeDuration; t += engine::Time::deltaTime()) {
        engine::Object* o = tile.Get();
        if (!o) co_return;
        // With a fadeDuration of 0.5, alpha is 0.8 after 0.1 s. A duration of zero skips the loop,
        // so there is no division and the tile goes at once.
        const float alpha = 1 - t / fadeDuration;
        for (auto* sprite : o->GetComponentsInChildren<engine::SpriteRenderer>()) sprite->color.a = alpha;
        co_await engine::NextFrame();
    }
    engine::Engine::Current().Destroy(tile.Get());
}

// The landed flags, the previous target and the beam's gap are not listed; they are set again as
// the game starts and its rounds are built.
void LetterRounds::Reflect(engine::Reflector& r) {
    r.Field("ropePrefab", ropePrefab);
    r.Field("ropesParent", ropesParent);
    r.Field("voice", voice);
    r.Field("basketBody", basketBody);
    r.Field("beam", beam);
    r.Field("summary", summary);
    r.Field("ropesPerRound", ropesPerRound);
    r.Field("targetsToWin", targetsToWin);
    r.Field("hookHeight", hookHeight);
    r.Field("leftMarginPixels", leftMarginPixels);
    r.Field("rightMarginPixels", rightMarginPixels);
    r.Field("topMarginPixels", topMarginPixels);
    r.Field("shortestDrop", shortestDrop);
    r.Field("longestDrop", longestDrop);
    r.Field("nextRoundDelay", nextRoundDelay);
    r.Field("summaryDelay", summaryDelay);
    r.Field("fadeDuration", fadeDuration);
    r.Field("round", round);
    r.Field("target", target);
    r.Field("caught", caught);
    r.Field("roundOver", roundOver);
    r.Field("finished", finished);
    r.Field("rigs", rigs);
    r.Field("letters", letters);
    r.Method("SayTarget", &LetterRounds::SayTarget);
    r.Method("NextRound", &LetterRounds::NextRound);
}

}  // namespace game::CutTheRope

/*
 * Builds a whole balloons game from text for each test and gives the test a child's hands to play
 * it with. Load comes first: it makes the letter and balloon templates, starts a scene that refers
 * to them by name, and then fills the pointers that the other helpers read. After that a test
 * places balloons with a letter of its choice, taps them through the input queue as a finger
 * would, and steps time in frames of 1/60 s. The score, gauge and balloon count are then read from
 * the live scene.
 */
#pragma once
// A small balloons scene: a catalogue of `letters` plain letter templates (L0, L1...), the
// controller and spawner, a spawn area below the view, a magnet, the gauge, the target image,
// the summary's word image and letter, and a test balloon template.
#include <string>

#include "engine/audio/AudioSource.h"
#include "engine/render/Camera.h"
#include "engine/ui/Popup.h"
#include "game/letters/LettersTestSupport.h"
#include "game/letters/WordExample.h"
#include "game/minigames/balloons/BalloonController.h"
#include "game/minigames/balloons/BalloonSpwaner.h"
#include "game/minigames/balloons/BalloonsGameController.h"
#include "game/tracing/Shape.h"

namespace balloonstest {

class BalloonsTest : public letterstest::LettersTest {
protected:
    // The defaults give a short list of five letters with the target in it once, as 0.25 of 5 adds
    // no further copy. A test changes only the fields it is about.
    struct Options {
        int letters = 28;
        int maxShapes = 5;
        float targetPercentage = 0.25f;
        int maxScore = 10;
        bool spawning = true;  // the spawner starts enabled
        bool words = true;     // letters have an example word
    };

    // Letter templates L0..L{n-1}, each with a thumbnail, a speech clip and (optionally) one word.
    void MakeLetters(int n, bool words) {
        for (int i = 0; i < n; ++i) {
            // The number in the name is the letter's place in the catalogue, and tests read it
            // back to check that a window is consecutive.
            engine::Object* t = engine.CreateTemplate("L" + std::to_string(i));
            auto* s = t->AddComponent<game::Shape>();
            s->thumbnail.name = "letters-test/thumb";
            s->speech.name = "tracing-letter";
            if (words) {
                // The word is a template of its own, and the letter only refers to it. Its picture
                // differs from the letter's thumbnail, so a test can tell which of the two is on
                // show.
                engine::Object* w = engine.CreateTemplate("W" + std::to_string(i));
                auto* example = w->AddComponent<game::WordExample>();
                example->image.name = "letters-test/red-blue";
                example->text = "بَطَّة";
                s->words.emplace_back(w);
            }
        }
    }

    void Load(const Options& o) {
        // The letters must exist before the scene is loaded, since the scene lists them by name.
        MakeLetters(o.letters, o.words);
        // The body is kinematic, so gravity leaves a balloon alone until a wrong pop makes it
        // dynamic. Both particle objects start inactive, which lets a test see which one the pop
        // woke. If this assertion fails it leaves Load only, not the test, and the pointers below
        // stay null.
        ASSERT_TRUE(engine.LoadTemplateFromText("TestBalloon", R"({"name": "TestBalloon", "tag": "Collider",
            "components": [
              {"type": "BalloonController", "letterImage": {"path": "Letter", "type": "SpriteRenderer"},
               "balloon": {"path": "Body", "type": "SpriteRenderer"},
               "popCorrectParticles": {"path": "Right", "type": "ParticleSystem"},
               "popWrongParticles": {"path": "Wrong", "type": "ParticleSystem"}},
              {"type": "Animator", "controller": "TestBalloon"},
              {"type": "Rigidbody2D", "bodyType": "Kinematic"},
              {"type": "CircleCollider2D", "radius": 0.5, "isTrigger": true}],
            "children": [
              {"name": "Body", "components": [{"type": "SpriteRenderer"}]},
              {"name": "Letter", "components": [{"type": "SpriteRenderer"}]},
              {"name": "Right", "active": false, "components": [{"type": "ParticleSystem", "playOnAwake": false}]},
              {"name": "Wrong", "active": false, "components": [{"type": "ParticleSystem", "playOnAwake": false}]}]})",
                                                "TestBalloon.json"));
        std::vector<std::string> templates;
        // The list follows the order in which the templates were made; with no letters it is
        // empty, which gives the empty catalogue.
        for (int i = 0; i < o.letters; ++i) templates.push_back("L" + std::to_string(i));
        // The options are spliced into the JSON as text, so 0.25f becomes 0.250000. The spawn area
        // is centred on (1, -7) and measures 8 by 2, so it spans x from -3 to 5 and has its top
        // edge at y -6. The gauge's image is of the Filled type, whose fill amount the tests read.
        LoadAndStart("Balloons", Scene(templates, R"(
            {"name": "Game Controller", "components": [
              {"type": "BalloonsGameController", "maxScore": )" +
                                                      std::to_string(o.maxScore) + R"(, "maxShapes": )" +
                                                      std::to_string(o.maxShapes) + R"(, "targetPercentage": )" +
                                                      std::to_string(o.targetPercentage) + R"(,
               "correctAudioSrc": {"path": "Game Controller/Right", "type": "AudioSource"},
               "wrongAudioSrc": {"path": "Game Controller/Wrong", "type": "AudioSource"},
               "progress": {"path": "Canvas/Progress"}, "backButton": {"path": "Canvas/Back"},
               "targetShapeImage": {"path": "Canvas/Target", "type": "Image"},
               "wordImage": {"path": "Canvas/Word", "type": "Image"},
               "letterText": {"path": "Canvas/Summary/Text", "type": "ArabicText"}},
              {"type": "SummaryOpener", "popup": {"path": "Canvas/Summary"}},
              {"type": "IdleHint", "hand": {"path": "Hand"}},
              {"type": "BalloonSpwaner", "enabled": )" +
                                                      std::string(o.spawning ? "true" : "false") +
                                                      R"(, "balloonPrefab": {"template": "TestBalloon"},
               "balloonsSprites": ["letters-test/thumb", "letters-test/red-blue"],
               "spawnArea": {"path": "SpawnArea", "type": "BoxCollider2D"}, "spawnDelay": 1,
               "balloonsParent": {"path": "Balloons"}, "magnet": {"path": "Magnet"}}],
             "children": [
              {"name": "Right", "components": [{"type": "AudioSource", "clip": "tracing-correct", "playOnAwake": false}]},
              {"name": "Wrong", "components": [{"type": "AudioSource", "clip": "tracing-wrong", "playOnAwake": false}]}]},
            {"name": "Balloons"},
            {"name": "SpawnArea", "layer": 2, "position": [1, -7, 0],
             "components": [{"type": "BoxCollider2D", "size": [8, 2], "isTrigger": true}]},
            {"name": "Magnet", "position": [6, 3, 0]},
            {"name": "Hand", "active": false},
            {"name": "Canvas", "components": [{"type": "RectTransform"}, {"type": "Canvas"}], "children": [
              {"name": "Progress", "components": [{"type": "RectTransform"}, {"type": "Image", "imageType": "Filled"}]},
              {"name": "Back", "components": [{"type": "RectTransform"}]},
              {"name": "Target", "components": [{"type": "RectTransform"}, {"type": "Image"},
                                                {"type": "AudioSource", "playOnAwake": false}]},
              {"name": "Word", "components": [{"type": "RectTransform"}, {"type": "Image"}]},
              {"name": "Summary", "active": false, "components": [{"type": "RectTransform"}, {"type": "Popup"},
                {"type": "SummaryPopup", "voice": {"path": "Canvas/Summary/Text", "type": "AudioSource"}}],
               "children": [{"name": "Text", "components": [{"type": "RectTransform"}, {"type": "ArabicText"},
                                                            {"type": "AudioSource", "playOnAwake": false}]}]}
              ]})"));
        controller = Find("Game Controller")->GetComponent<game::BalloonsGameController>();
        spawner = Find("Game Controller")->GetComponent<game::BalloonSpwaner>();
        // Fetched while the button is still active and kept, because the end of the level hides
        // it.
        back = Find("Canvas/Back");
        // The summary starts inactive, so it is reached through the canvas's transform.
        summary = engine.Find("Canvas")->transform().Find("Summary")->object().GetComponent<engine::Popup>();
    }

    // A balloon carrying `letter` at a world point, as the spawner makes one.
    game::BalloonController* Place(game::Shape* letter, engine::Vec2 at) {
        engine::Object* o =
            engine.Instantiate(*engine.GetTemplate("TestBalloon"), {at.x, at.y, 0}, 0, &Find("Balloons")->transform());
        auto* b = o->GetComponent<game::BalloonController>();
        // The letter and magnet are set before the balloon's first frame, because it shows its
        // letter when it starts. The caller has to run a frame before expecting that picture or a
        // working tap.
        b->letter = letter;
        b->magnet = &Find("Magnet")->transform();
        return b;
    }
    // i must be below the number of letters given to Load, as only those templates exist.
    game::Shape* Letter(int i) { return engine.GetTemplate("L" + std::to_string(i))->GetComponent<game::Shape>(); }
    // Any short-list letter that is not the target.
    game::Shape* NotTarget() {
        // Takes the first such entry, so repeated calls give the same letter for as long as the
        // list is unchanged. The result is null when the list holds nothing but the target, as
        // with a catalogue of one letter.
        for (auto& r : controller->managerShapes)
            if (r.prefab.Get() != &controller->target->object()) return r.prefab->GetComponent<game::Shape>();
        return nullptr;
    }
    // A finger pressed and lifted at a world point within one frame.
    void Tap(engine::Vec3 world) {
        // The input works in screen pixels, so the world point goes through the main camera first.
        const engine::Vec3 s = engine::Camera::main()->WorldToScreenPoint(world);
        engine.input().QueuePointer({s.x, s.y}, true);
        engine.input().QueuePointer({s.x, s.y}, false);
        // Press and lift are both queued before this one frame, so the game meets them together. A
        // tap therefore also moves the game on by one frame, and balloons rise a little during it.
        engine.Frame(dt);
    }
    // Aims at where the balloon is at the time of the call, so it mustn't have been removed
    // already.
    void Tap(game::BalloonController* b) { Tap(b->transform().position()); }
    // Popped balloons count as well until they are removed, since they stay children of the same
    // parent.
    int BalloonCount() { return Find("Balloons")->transform().childCount(); }
    float Fill() { return controller->progressImage->fillAmount; }
    // Adding 0.5 rounds to the nearest frame, so a product that falls a hair short of a whole
    // number doesn't lose one: 1.9 s is 114 frames.
    void Seconds(double s) { Frames(static_cast<int>(s * 60 + 0.5)); }

    // These stay null until Load has run, and they point into the scene it started.
    game::BalloonsGameController* controller = nullptr;
    game::BalloonSpwaner* spawner = nullptr;
    engine::Object* back = nullptr;    // the back button (Find does not see it once hidden)
    engine::Popup* summary = nullptr;  // the summary popup
    // The summary's letter (Find does not see it while the popup is closed).
    engine::Object& SummaryText() { return summary->transform().Find("Text")->object(); }
};

}  // namespace balloonstest

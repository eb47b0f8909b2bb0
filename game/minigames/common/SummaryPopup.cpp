/*
 * Fills the popup and speaks its word whenever it is enabled, and sends both buttons through Go,
 * which reaches the next scene by a transition on this same object.
 */
#include "game/minigames/common/SummaryPopup.h"

#include "engine/core/Engine.h"
#include "engine/core/Log.h"
#include "engine/ui/SceneTransition.h"

namespace game {

void SummaryPopup::OnEnable() {
    if (engine::Image* image = picture.Get(); image && !wordPicture.name.empty()) image->sprite = wordPicture;
    if (engine::ArabicText* label = text.Get(); label && !wordText.empty()) label->SetText(wordText);
    if (engine::AudioSource* source = voice.Get()) {
        if (!wordClip.name.empty()) source->clip = wordClip;
        // With neither wordClip nor a clip already on the source, the popup opens silently.
        if (!source->clip) return;
        source->Play();
    }
}

void SummaryPopup::Replay() {
    // The active scene is looked up at the tap, so a popup that names no scene replays whichever
    // one it is used in.
    Go(replayScene.empty() ? engine::Engine::Current().activeSceneName() : replayScene);
}

void SummaryPopup::Back() {
    Go(backScene);
}

void SummaryPopup::Go(const std::string& scene) {
    // A second tap while the curtain is already falling changes nothing.
    if (engine::SceneTransition::inProgress()) return;
    auto* transition = object().GetComponent<engine::SceneTransition>();
    // Added on the first tap when the object has none, and reused after that.
    if (!transition) transition = object().AddComponent<engine::SceneTransition>();
    transition->sceneName = scene;
    transition->StartTransition();
}

void SummaryPopup::Reflect(engine::Reflector& r) {
    r.Field("picture", picture);
    r.Field("text", text);
    r.Field("voice", voice);
    r.Field("wordPicture", wordPicture);
    r.Field("wordText", wordText);
    r.Field("wordClip", wordClip);
    r.Field("replayScene", replayScene);
    r.Field("backScene", backScene);
    r.Method("Replay", &SummaryPopup::Replay);
    r.Method("Back", &SummaryPopup::Back);
}

}  // namespace game

#pragma once
// The end-of-level popup the games share (content/templates/SummaryPopup.json): the word's
// picture, the letter or word, a replay button and a back button, no words to read. It speaks
// the word each time it opens. A game fills the picture, text and voice before it opens the
// popup (SummaryOpener), or a scene sets them here; the scene also names where "back" goes.
#include <string>

#include "engine/audio/AudioClip.h"
#include "engine/audio/AudioSource.h"
#include "engine/core/Asset.h"
#include "engine/core/Component.h"
#include "engine/core/Object.h"
#include "engine/render/Image.h"
#include "engine/render/Sprite.h"
#include "engine/text/ArabicText.h"

namespace game {

class SummaryPopup : public engine::Component {
public:
    engine::Ref<engine::Image> picture;         // shows the word's picture
    engine::Ref<engine::ArabicText> text;       // the letter or the word
    engine::Ref<engine::AudioSource> voice;     // its clip is spoken when the popup opens
    engine::Asset<engine::Sprite> wordPicture;  // set on `picture` when it opens, unless empty
    std::string wordText;                       // set on `text` when it opens, unless empty
    engine::Asset<engine::AudioClip> wordClip;  // set on `voice` when it opens, unless empty
    std::string replayScene;                    // empty: the scene the popup is in
    std::string backScene = "Classroom";        // one screen up

    // Loads the game's scene again behind the kit's curtain.
    void Replay();
    // Goes one screen up behind the kit's curtain.
    void Back();

    SummaryPopup() = default;
    SummaryPopup(const SummaryPopup&) = default;

    void OnEnable() override;
    void Reflect(engine::Reflector& r) override;

private:
    void Go(const std::string& scene);
};

}  // namespace game

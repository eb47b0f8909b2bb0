#pragma once
// One word card of the letter-words screen: the picture, the word with its leading letter and
// mark coloured, a background re-hued to the picture, and the vowel then word sounds.
#include <string>

#include "engine/anim/Animator.h"
#include "engine/audio/AudioSource.h"
#include "engine/core/Component.h"
#include "engine/core/Math.h"
#include "engine/render/Image.h"
#include "engine/text/ArabicText.h"

namespace game {

class WordExample;

class LetterWordView : public engine::Component {
public:
    engine::Ref<WordExample> wordExample;  // set by the introduction before the card starts
    int index = 0;                         // position in the introduction; informational
    engine::Ref<engine::Image> wordImage;
    engine::Ref<engine::Image> wordImageShadow;
    engine::Ref<engine::ArabicText> wordText;
    engine::Ref<engine::ArabicText> letterText;        // its colour also colours the word's leading characters
    engine::Color defaultBackdroundColor{1, 1, 1, 1};  // theme when the picture is unreadable
    engine::Ref<engine::Image> cardBackground;
    engine::Ref<engine::Animator> wordContainerAnimator;
    engine::Ref<engine::Animator> flashCardAnimator;
    engine::Ref<engine::AudioSource> audioSrc;  // the screen's one source, shared by every card

    const engine::Color& ThemeColor() const { return themeColor_; }
    void SetThemeColor(const engine::Color& c) { themeColor_ = c; }

    // Theme from the picture's mean colour, or defaultBackdroundColor when unreadable.
    void SetTheme(const engine::Asset<engine::Sprite>& sprite);
    // Presents the card once: word, colours, vowel, word, one more second. Stops early if the
    // card is destroyed.
    static engine::Routine Animate(engine::Ref<LetterWordView> view);
    // Plays one clip through audioSrc until it stops; nothing when the source is inactive.
    static engine::Routine PlaySounds(engine::Ref<LetterWordView> view, engine::Asset<engine::AudioClip> clip);
    // Replays vowel then word unless a sound of the screen is playing (for the card's button).
    void Play();

    // Leading text cut: the first two UTF-16 units of `text`.
    static std::string LetterPart(const std::string& text);

    void OnStart() override;
    void Reflect(engine::Reflector& r) override;

private:
    static void SetFlash(LetterWordView& view, bool on);
    engine::Vec3 restScale_{1, 1, 1};  // the card's scale before its pulse started
    engine::Color themeColor_{0, 0, 0, 0};
};

}  // namespace game

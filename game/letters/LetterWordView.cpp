/*
 * Fills one word card from its WordExample at start and presents it on request. OnStart needs
 * wordExample to be assigned already. Animate and PlayBoth each play vowel, then speech, through
 * PlaySounds, which keeps the card's pulse on while the clip sounds. The routines are static and
 * hold the card by Ref, so after a wait they can tell whether it still exists.
 */
#include "game/letters/LetterWordView.h"

#include "engine/core/Engine.h"
#include "engine/core/Log.h"
#include "engine/core/Object.h"
#include "game/letters/Theme.h"
#include "game/letters/WordExample.h"

namespace game {

std::string LetterWordView::LetterPart(const std::string& text) {
    // Whole characters only: a character that would straddle the cut is left out.
    size_t pos = 0;
    int units = 0;
    while (pos < text.size()) {
        auto lead = static_cast<unsigned char>(text[pos]);
        // The lead byte gives the length of the UTF-8 sequence. A four-byte character needs a
        // surrogate pair in UTF-16, hence width 2.
        size_t len = lead < 0x80 ? 1 : lead < 0xE0 ? 2 : lead < 0xF0 ? 3 : 4;
        int width = len == 4 ? 2 : 1;
        // An Arabic letter and its mark take one unit and two bytes each, so four bytes are kept.
        // "a" followed by an emoji gives "a" alone, since 1 + 2 exceeds 2.
        if (units + width > 2 || pos + len > text.size()) break;
        units += width;
        pos += len;
    }
    return text.substr(0, pos);
}

void LetterWordView::SetTheme(const engine::Asset<engine::Sprite>& sprite) {
    engine::Sprite* s = sprite.Get();
    if (s && s->texture && s->texture->isReadable())
        themeColor_ = Theme::AverageColorFromTexture(*s->texture);
    else
        themeColor_ = defaultBackdroundColor;
}

void LetterWordView::OnStart() {
    WordExample* word = wordExample.Get();
    if (!word) {
        engine::Log::Error("LetterWordView on '" + object().Path() + "': no wordExample set");
        return;
    }
    // The word lives in the letter catalogue, which is never unloaded: its picture is loaded
    // into this view's own handle, so it is freed with the view instead of kept for good.
    engine::Asset<engine::Sprite> picture = word->image;
    SetTheme(picture);
    if (auto* img = wordImage.Get()) img->overrideSprite = picture;
    if (auto* img = wordImageShadow.Get()) img->overrideSprite = picture;
    if (auto* t = letterText.Get()) t->SetText(LetterPart(word->text));
    // Comes after SetTheme, which has set themeColor_ from this word's picture.
    if (auto* bg = cardBackground.Get()) bg->color = Theme::ChangeHue(bg->color, themeColor_);
}

void LetterWordView::SetFlash(LetterWordView& view, bool on) {
    engine::Animator* a = view.flashCardAnimator.Get();
    if (!a) return;
    engine::Transform& t = a->transform();
    // Only the change from off to on records the scale. Animate starts the pulse and PlaySounds
    // asks for it again; a second reading could catch the card mid-pulse.
    if (on && !a->enabled()) view.restScale_ = t.localScale;
    // A pulse stopped mid-way would leave the card a little larger than its neighbours: it
    // settles back at its own size, so the cards' tops and gaps line up again.
    if (!on && a->enabled()) t.localScale = view.restScale_;
    a->SetEnabled(on);
}

engine::Routine LetterWordView::Animate(engine::Ref<LetterWordView> view) {
    if (!view || !view->wordExample) co_return;
    WordExample& word = *view->wordExample;
    if (auto* t = view->wordText.Get()) t->SetText(word.text);
    SetFlash(*view, true);
    if (auto* a = view->wordContainerAnimator.Get()) a->object().SetActive(true);
    if (auto* t = view->wordText.Get()) {
        engine::Color leading = view->letterText ? view->letterText->color : t->color;
        Theme::ChangeColorInWord(*t, {0, 1}, leading);
    }
    // Copied before the first wait, so the unguarded reference `word` is not used after it.
    auto vowel = word.vowel;
    auto speech = word.speech;
    co_await PlaySounds(view, vowel);
    if (!view) co_return;
    co_await PlaySounds(view, speech);
    if (!view) co_return;
    co_await engine::Delay(1000);
    if (!view) co_return;
    // Matters when PlaySounds returned at once for lack of an active source: the pulse started
    // above is then still on. After a normal play it is already off.
    SetFlash(*view, false);
}

engine::Routine LetterWordView::PlaySounds(engine::Ref<LetterWordView> view, engine::Asset<engine::AudioClip> clip) {
    if (!view) co_return;
    engine::AudioSource* src = view->audioSrc.Get();
    if (!src || !src->isActiveAndEnabled()) co_return;
    // The source is a separate object and may go away during the waits, so the loop tests it
    // through a Ref. If it does, the loop ends and the pulse is still stopped.
    engine::Ref<engine::AudioSource> source = src;
    src->clip = clip;
    src->Play();
    SetFlash(*view, true);
    while (source && source->isPlaying()) {
        co_await engine::NextFrame();
        if (!view) co_return;
    }
    SetFlash(*view, false);
}

namespace {
engine::Routine PlayBoth(engine::Ref<LetterWordView> view) {
    if (!view || !view->wordExample) co_return;
    auto vowel = view->wordExample->vowel;
    auto speech = view->wordExample->speech;
    // No test is needed between the two calls, because PlaySounds checks the view itself before
    // using it.
    co_await LetterWordView::PlaySounds(view, vowel);
    co_await LetterWordView::PlaySounds(view, speech);
}
}  // namespace

void LetterWordView::Play() {
    // The source is shared, so a sound from another card also blocks this one.
    if (auto* src = audioSrc.Get(); src && src->isPlaying()) return;
    engine::Engine::Current().StartAsync(PlayBoth(this));
}

void LetterWordView::Reflect(engine::Reflector& r) {
    r.Field("wordExample", wordExample);
    r.Field("index", index);
    r.Field("wordImage", wordImage);
    r.Field("wordImageShadow", wordImageShadow);
    r.Field("wordText", wordText);
    r.Field("letterText", letterText);
    r.Field("defaultBackdroundColor", defaultBackdroundColor);
    r.Field("cardBackground", cardBackground);
    r.Field("wordContainerAnimator", wordContainerAnimator);
    r.Field("flashCardAnimator", flashCardAnimator);
    r.Field("audioSrc", audioSrc);
    r.Method("Play", &LetterWordView::Play);
}

}  // namespace game

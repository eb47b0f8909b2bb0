// The end-of-level popup the games share: opened from nothing over a dim, speaking its word, and
// its two buttons leaving behind the kit's curtain.
#include "engine/audio/AudioSource.h"
#include "engine/render/Image.h"
#include "engine/text/ArabicText.h"
#include "engine/ui/Popup.h"
#include "engine/ui/SceneTransition.h"
#include "game/letters/LettersTestSupport.h"
#include "game/minigames/common/SummaryOpener.h"
#include "game/minigames/common/SummaryPopup.h"

namespace {

using engine::Log;
using engine::LogLevel;

// A game controller with its opener and, on a canvas, an inactive summary popup.
std::string SummaryScene(const std::string& summaryFields) {
    // The text of summaryFields lands straight after the last field of the SummaryPopup component,
    // inside its braces. A value that isn't empty must therefore begin with a comma, as in `,
    // "backScene": "UiTransitionTo"`; an empty one leaves the JSON valid.
    return R"({"objects": [
      {"name": "Main Camera", "tag": "MainCamera", "components": [{"type": "Camera"}]},
      {"name": "Game Controller", "components": [
        {"type": "SummaryOpener", "popup": {"path": "Canvas/Summary"}}]},
      {"name": "Canvas", "components": [{"type": "RectTransform"}, {"type": "Canvas"}], "children": [
        {"name": "Summary", "active": false, "scale": [1, 1, 1], "components": [
          {"type": "RectTransform", "sizeDelta": [800, 500]},
          {"type": "Image"},
          {"type": "Popup", "dimColor": "#1D3557AA", "openDuration": 0.3},
          {"type": "SceneTransition"},
          {"type": "SummaryPopup", "picture": {"path": "Canvas/Summary/Picture", "type": "Image"},
           "text": {"path": "Canvas/Summary/Text", "type": "ArabicText"},
           "voice": {"path": "Canvas/Summary/Text", "type": "AudioSource"})" +
           summaryFields + R"(}],
         "children": [
          {"name": "Picture", "components": [{"type": "RectTransform"}, {"type": "Image"}]},
          {"name": "Text", "components": [{"type": "RectTransform"}, {"type": "ArabicText"},
                                          {"type": "AudioSource", "playOnAwake": false}]}]}]}]})";
}

class Summary : public letterstest::LettersTest {
protected:
    game::SummaryOpener& Opener() { return *Find("Game Controller")->GetComponent<game::SummaryOpener>(); }
    engine::Object& Popup() {
        // Find sees active objects only; the popup starts inactive.
        engine::Object* canvas = Find("Canvas");
        // The canvas is active, so Find reaches it, and its transform then looks the child up by
        // name whether or not that child is active.
        engine::Transform* t = canvas ? canvas->transform().Find("Summary") : nullptr;
        engine::Object* o = t ? &t->object() : nullptr;
        if (!o) {
            // A scene that failed to load shows up here first, so its log entries become test
            // failures and tell the reason. The throw then ends the test, because a reference
            // can't stand for a missing popup.
            for (auto& e : Log::Entries()) ADD_FAILURE() << e.message;
            throw std::runtime_error("no summary popup in the scene");
        }
        return *o;
    }
    engine::Popup& Kit() { return *Popup().GetComponent<engine::Popup>(); }
    // Warnings count too, so a test that expects 0 also fails on a mere warning.
    int Errors() { return Log::CountAtLeast(LogLevel::Warning); }
};

TEST_F(Summary, OpenPopupGrowsThePopupFromNothingOverADimThatFadesIn) {
    LoadAndStart("Balloons", SummaryScene(""));
    ASSERT_FALSE(Popup().activeSelf());
    Opener().OpenPopup();
    EXPECT_TRUE(Popup().activeInHierarchy());
    EXPECT_TRUE(Kit().isOpen());
    // No frame has run since OpenPopup, so the call itself must have shrunk the popup. If the
    // shrinking waited for the next update, the popup could be drawn once at full size.
    EXPECT_LT(Popup().transform().localScale.x, 0.01f);
    engine::Object* dim = Kit().background();
    ASSERT_NE(dim, nullptr);
    // The dim sits right below the popup on the canvas and covers it all.
    EXPECT_EQ(dim->transform().GetSiblingIndex() + 1, Popup().transform().GetSiblingIndex());

    Frames(30);  // half a second: the 0.3 s pop is over
    EXPECT_FLOAT_EQ(Popup().transform().localScale.x, 1);
    EXPECT_FLOAT_EQ(Popup().transform().localScale.y, 1);
    // The last two digits of the scene's dimColor are its alpha: AA is 170, and 170 / 255 is about
    // 0.667. The fade has to stop there and not at 1.
    EXPECT_NEAR(dim->GetComponent<engine::Image>()->color.a, 0xAA / 255.0f, 1e-3f);

    // Opening again while open leaves it whole, with one dim.
    Opener().OpenPopup();
    // One frame is 1/60 s of a 0.3 s pop, so a pop that had started over would still be well below
    // full size here.
    Frames(1);
    EXPECT_FLOAT_EQ(Popup().transform().localScale.x, 1);
    EXPECT_EQ(Kit().background(), dim);
    EXPECT_EQ(Errors(), 0);
}

TEST_F(Summary, OpenPopupWithoutAPopupOrItsKitComponentLogsAndOpensNothing) {
    LoadAndStart("Balloons", SummaryScene(""));
    Opener().popup.Reset();
    Opener().OpenPopup();
    EXPECT_EQ(Log::CountAtLeast(LogLevel::Error), 1);
    // The canvas is a real object but has no engine::Popup component, which is the second way to
    // fail. The log isn't cleared in between, so the count goes from 1 to 2.
    Opener().popup = Find("Canvas");
    Opener().OpenPopup();
    EXPECT_EQ(Log::CountAtLeast(LogLevel::Error), 2);
    EXPECT_FALSE(Popup().activeSelf());
}

TEST_F(Summary, ThePopupShowsAndSpeaksWhatTheSceneOrTheGameGaveIt) {
    LoadAndStart("Balloons", SummaryScene(R"(, "wordText": "بَطَّة", "wordPicture": "letters-test/red-blue",
                                           "wordClip": "tone_half")"));
    engine::Object& text = Popup().transform().Find("Text")->object();
    auto* voice = text.GetComponent<engine::AudioSource>();
    // The popup is inactive and its source has playOnAwake off, so the sound heard below can only
    // come from opening.
    EXPECT_FALSE(voice->isPlaying());
    Opener().OpenPopup();
    EXPECT_EQ(text.GetComponent<engine::ArabicText>()->text, "بَطَّة");
    EXPECT_EQ(Find("Canvas/Summary/Picture")->GetComponent<engine::Image>()->sprite.name, "letters-test/red-blue");
    EXPECT_TRUE(voice->isPlaying());
    EXPECT_EQ(voice->clip.name, "tone_half");
    EXPECT_EQ(Errors(), 0);
}

TEST_F(Summary, ReplayReloadsTheGameAndBackGoesOneScreenUpEachOnceForADoubleTap) {
    // The scene on disk under the game's name has a "Door"; the one back up has "Arrived".
    struct Case {
        // A member pointer lets one test body press either button.
        void (game::SummaryPopup::*press)();
        const char* scene;
        const char* marker;
    };
    // In the Replay case the scene is loaded from text under the very name it should return to, so
    // the name alone wouldn't prove a reload. The "Door", which SummaryScene doesn't have, and the
    // missing "Canvas" do.
    for (const Case& c : {Case{&game::SummaryPopup::Back, "UiTransitionTo", "Arrived"},
                          Case{&game::SummaryPopup::Replay, "UiTransitionFrom", "Door"}}) {
        SCOPED_TRACE(c.scene);
        // Both cases share one test and one log, so entries from the first would otherwise count
        // against the second.
        Log::Clear();
        ASSERT_TRUE(engine.LoadSceneFromText("UiTransitionFrom", SummaryScene(R"(, "backScene": "UiTransitionTo")"),
                                             "from.json"));
        Frames(1);
        Opener().OpenPopup();
        Frames(30);
        // Both presses use this one pointer with no frame between them, so the second comes while
        // the first one's transition has yet to run. The 90 frames that follow give the curtain a
        // second and a half to change the scene.
        auto* summary = Popup().GetComponent<game::SummaryPopup>();
        (summary->*c.press)();
        (summary->*c.press)();
        Frames(90);
        EXPECT_EQ(engine.activeSceneName(), c.scene);
        EXPECT_NE(Find(c.marker), nullptr);
        EXPECT_EQ(Find("Canvas"), nullptr);
        EXPECT_EQ(Errors(), 0) << "a second tap is quiet";
    }
}

}  // namespace

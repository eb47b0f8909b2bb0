// Popups: the pop animation, the dim that darkens and swallows presses, closing, the opener.
#include <algorithm>

#include "../render/RenderTestUtil.h"
#include "UiFixture.h"
#include "engine/render/Button.h"
#include "engine/render/Image.h"
#include "engine/ui/Popup.h"

namespace engine::uitest {
namespace {

using engine::test::Near;

// A white full-screen button under everything, and an opener of the red 60x40-pixel popup.
constexpr const char* kPopupScene = R"({"objects": [{"name": "Canvas",
  "components": [{"type": "RectTransform"}, {"type": "Canvas"}],
  "children": [
    {"name": "Behind", "components": [
      {"type": "RectTransform", "anchorMin": [0, 0], "anchorMax": [1, 1], "sizeDelta": [0, 0]},
      {"type": "Image"}, {"type": "Button"}]},
    {"name": "Opener", "components": [{"type": "RectTransform"},
      {"type": "PopupOpener", "popupPrefab": {"template": "UiPopup"}}]},
    {"name": "Later", "components": [{"type": "RectTransform", "sizeDelta": [10, 10]}, {"type": "Image"}]}]}]})";

struct PopupTest : UiTest {
    void SetUp() override {
        UiTest::SetUp();
        ASSERT_TRUE(Load(kPopupScene));
        engine->Find("Canvas/Behind")->GetComponent<Button>()->onClick.AddListener([this] { ++behindClicks; });
        opener = engine->Find("Canvas/Opener")->GetComponent<PopupOpener>();
        Frames(1);
    }
    const Vec2 outside{20, 54};  // on the white button, away from the popup
    PopupOpener* opener = nullptr;
    int behindClicks = 0;
};

TEST_F(PopupTest, PopCurveStartsAtZeroOvershootsAndSettles) {
    EXPECT_FLOAT_EQ(Popup::PopCurve(0, 1.7f), 0);
    EXPECT_FLOAT_EQ(Popup::PopCurve(1, 1.7f), 1);
    float peak = 0;
    for (int i = 0; i <= 100; ++i) peak = std::max(peak, Popup::PopCurve(i / 100.0f, 1.7f));
    EXPECT_GT(peak, 1.05f);
    EXPECT_LT(peak, 1.2f);
    EXPECT_LE(Popup::PopCurve(0.5f, 0), 1);  // no overshoot asked, none given
}

TEST_F(PopupTest, OpenDimsTheScreenAndNothingUnderTheDimCanBePressed) {
    Tap(outside);
    ASSERT_EQ(behindClicks, 1);
    EXPECT_TRUE(Near(Probe(20, 54), Color::White()));

    Popup* popup = opener->OpenPopup();
    ASSERT_TRUE(popup);
    Object& o = popup->object();
    EXPECT_EQ(o.parentObject(), engine->Find("Canvas"));
    EXPECT_LT(o.transform().localScale.x, 0.01f);  // starts from nothing
    float peak = 0;
    for (int i = 0; i < 18; ++i) {  // 0.3 s
        engine->Frame(kDt);
        peak = std::max(peak, o.transform().localScale.x);
    }
    EXPECT_GT(peak, 1.0f);
    EXPECT_FLOAT_EQ(o.transform().localScale.x, 1);
    EXPECT_TRUE(popup->isOpen());

    // The dim sits right behind the popup, on top of everything else of the canvas.
    Object* dim = popup->background();
    ASSERT_TRUE(dim);
    Ref<Object> dimRef(dim);
    Transform& canvas = engine->Find("Canvas")->transform();
    EXPECT_EQ(o.transform().GetSiblingIndex(), canvas.childCount() - 1);
    EXPECT_EQ(dim->transform().GetSiblingIndex(), canvas.childCount() - 2);

    // White under 60 % black; the popup itself is drawn above the dim.
    EXPECT_TRUE(Near(Probe(20, 54), Color(0.4f, 0.4f, 0.4f, 1), 3 / 255.0f));
    EXPECT_TRUE(Near(Probe(96, 54), Color(1, 0, 0, 1)));
    Tap(outside);
    EXPECT_EQ(behindClicks, 1);

    popup->Close();
    Frames(19);
    EXPECT_FALSE(o.activeSelf());
    EXPECT_FALSE(popup->isOpen());
    EXPECT_FALSE(dimRef);  // destroyed, not just hidden
    EXPECT_TRUE(Near(Probe(20, 54), Color::White()));
    Tap(outside);
    EXPECT_EQ(behindClicks, 2);

    // Reopening plays the pop again from nothing, with a fresh dim.
    popup->Open();
    EXPECT_LT(o.transform().localScale.x, 0.01f);
    Frames(18);
    EXPECT_TRUE(popup->background());
    EXPECT_FLOAT_EQ(o.transform().localScale.x, 1);
}

TEST_F(PopupTest, DeactivatingAnOpenPopupRemovesItsDim) {
    Popup* popup = opener->OpenPopup();
    ASSERT_TRUE(popup);
    Frames(5);
    popup->object().SetActive(false);
    Frames(1);
    EXPECT_FALSE(popup->background());
    EXPECT_EQ(popup->object().transform().localScale, Vec3(1, 1, 1));
    Tap(outside);
    EXPECT_EQ(behindClicks, 1);
}

TEST_F(PopupTest, OpenedByNameClosedMidPopOrDestroyedLeavesNoDim) {
    ASSERT_TRUE(engine->CallMethod(*opener, "OpenPopup", {}));
    Object* first = opener->lastPopup();
    ASSERT_TRUE(first);
    Popup* popup = first->GetComponent<Popup>();
    Frames(6);
    const float before = first->transform().localScale.x;
    popup->Close();  // reverses from wherever the pop is, without a jump
    EXPECT_NEAR(first->transform().localScale.x, before, 1e-4f);
    Frames(7);
    EXPECT_FALSE(first->activeSelf());
    EXPECT_FALSE(popup->background());

    Popup* second = opener->OpenPopup();
    ASSERT_TRUE(second);
    Ref<Object> dim(second->background());
    ASSERT_TRUE(dim);
    engine->Destroy(&second->object());
    Frames(1);
    EXPECT_FALSE(dim);
    Tap(outside);
    EXPECT_EQ(behindClicks, 1);
}

TEST_F(PopupTest, ItsButtonsActOnceUntilItOpensAgain) {
    // A "next" button that closes its popup, and a keypad popup whose buttons stay live.
    ASSERT_TRUE(Load(R"({"objects": [{"name": "Canvas",
      "components": [{"type": "RectTransform"}, {"type": "Canvas"}],
      "children": [
        {"name": "Done", "active": false, "components": [
          {"type": "RectTransform", "sizeDelta": [600, 400]}, {"type": "Image"}, {"type": "Popup"}],
          "children": [{"name": "Next", "components": [{"type": "RectTransform", "sizeDelta": [200, 200]},
            {"type": "Image"}, {"type": "Button", "onClick": [
              {"target": {"path": "Canvas/Done"}, "type": "Popup", "method": "Close"}]}]}]},
        {"name": "Keypad", "active": false, "components": [
          {"type": "RectTransform", "sizeDelta": [600, 400]}, {"type": "Image"},
          {"type": "Popup", "buttonsActOnce": false}],
          "children": [{"name": "Key", "components": [{"type": "RectTransform", "sizeDelta": [200, 200]},
            {"type": "Image"}, {"type": "Button"}]}]}]}]})"));
    const Vec2 centre{kWidth / 2.0f, kHeight / 2.0f};
    Object* canvas = engine->Find("Canvas");
    auto part = [&](const char* path) { return &canvas->transform().Find(path)->object(); };
    auto* done = part("Done")->GetComponent<Popup>();
    int nexts = 0;
    part("Done/Next")->GetComponent<Button>()->onClick.AddListener([&] { ++nexts; });
    done->Open();
    Frames(20);
    // Two taps 50 ms apart: the second lands while the popup shrinks away and does nothing.
    Tap(centre);
    Frames(1);
    Tap(centre);
    EXPECT_EQ(nexts, 1);
    Frames(20);
    EXPECT_FALSE(done->object().activeSelf());
    // Pressed from a script too, a spent popup's button stays inert until the popup reopens.
    part("Done/Next")->GetComponent<Button>()->Press();
    EXPECT_EQ(nexts, 1);
    done->Open();
    Frames(20);
    Tap(centre);
    EXPECT_EQ(nexts, 2);

    Frames(20);
    auto* keypad = part("Keypad")->GetComponent<Popup>();
    int keys = 0;
    part("Keypad/Key")->GetComponent<Button>()->onClick.AddListener([&] { ++keys; });
    keypad->Open();
    Frames(20);
    Tap(centre);
    Tap(centre);
    EXPECT_EQ(keys, 2);
    keypad->Close();  // closing still silences it
    Tap(centre);
    EXPECT_EQ(keys, 2);
}

TEST_F(PopupTest, OpenerErrorsNameTheOpenerAndWhatIsMissing) {
    opener->popupPrefab.Reset();
    EXPECT_EQ(opener->OpenPopup(), nullptr);
    EXPECT_TRUE(Log::Contains("PopupOpener on 'Canvas/Opener': popupPrefab is not set", LogLevel::Error));
    opener->popupPrefab = engine->Find("Canvas/Later");
    EXPECT_EQ(opener->OpenPopup(), nullptr);
    EXPECT_TRUE(Log::Contains("'Later' has no Popup", LogLevel::Error));
}

}  // namespace
}  // namespace engine::uitest

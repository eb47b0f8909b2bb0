/*
 * Presses each tracing button through a UIEvents component and checks that the running game
 * answers: next and previous move the selected shape, speech starts one more sound, and reset
 * clears the completed flag.
 */
#include "game/letters/AppShell.h"
#include "game/tracing_game/TracingSceneSupport.h"

namespace {

class UIEventsInTracing : public gametest::TracingScene {
protected:
    // The instance is static, so it is cleared around each test to keep them apart.
    UIEventsInTracing() { game::UIEvents::instance.Reset(); }
    ~UIEventsInTracing() override { game::UIEvents::instance.Reset(); }
};

TEST_F(UIEventsInTracing, ButtonsReachTheLiveTracingController) {
    Start(0);
    auto* events = engine.CreateObject("Buttons")->AddComponent<game::UIEvents>();
    ASSERT_EQ(game::UIEvents::instance.Get(), events);
    using Id = game::ShapesManager::Shape;

    events->NextClickEvent();
    EXPECT_EQ(Id::selectedShapeID, 1);
    engine.Frame(dt);
    events->PreviousClickEvent();
    EXPECT_EQ(Id::selectedShapeID, 0);
    engine.Frame(dt);

    const int before = Started("tracing-letter");
    events->SpeechClickEvent();
    EXPECT_EQ(Started("tracing-letter"), before + 1);

    game->shape->completed = true;
    events->ResetShapeClickEvent();
    EXPECT_FALSE(game->shape->completed);
    EXPECT_FALSE(engine::Log::Contains("", engine::LogLevel::Error));
}

}  // namespace

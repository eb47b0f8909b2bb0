// The progress recorder beside the tracing controller: the stars rule, what it stores, and
// that a stored result only ever gets better.
#include "game/letters/AppShell.h"
#include "game/tracing/DataManager.h"
#include "game/tracing_game/ProgressRecorder.h"
#include "game/tracing_game/TracingSceneSupport.h"

using game::ProgressRecorder;
using game::RobotChild;
using Stars = game::ShapesManager::Shape::StarsNumber;

namespace {

// Wrong moves and lifts are added up as slips, and help costs stars on top of them. For 1, 1, 1
// the two slips leave two stars and the one help brings that to one. Three slips and two lifts
// make five, which is already the lowest result.
TEST(StarsRule, FromWrongMovesLiftsAndHelp) {
    struct Case {
        int wrong, lifts, helps, stars;
    } cases[] = {
        {0, 0, 0, 3}, {1, 0, 0, 3}, {0, 1, 0, 3},  // one slip is forgiven
        {1, 1, 0, 2}, {0, 4, 0, 2},                // two to four slips
        {3, 2, 0, 1}, {9, 9, 0, 1},                // five or more
        {0, 0, 1, 2}, {0, 0, 2, 1}, {0, 0, 5, 1},  // help
        {1, 1, 1, 1},                              // never below one
    };
    for (const Case& c : cases)
        EXPECT_EQ(ProgressRecorder::StarsFor(c.wrong, c.lifts, c.helps), c.stars)
            << c.wrong << " wrong, " << c.lifts << " lifts, " << c.helps << " helps";
}

class Progress : public gametest::TracingScene {
protected:
    ProgressRecorder* recorder() { return game->object().GetComponent<ProgressRecorder>(); }
    game::ShapesManager& catalogue() { return game::ShapesManager::GetCurrentShapesManager(); }
    // Reads the stars back through DataManager, so a test can compare them with the starsNumber
    // kept in the catalogue's record.
    Stars Stored(int id) { return game::DataManager::GetShapeStars(id, catalogue()); }
    void Finish(RobotChild::Mode mode) {
        RobotChild robot(engine, mode);
        // A failed ASSERT_TRUE returns from this helper only. The calling test goes on to its own
        // checks, which then fail as well.
        ASSERT_TRUE(RunRobot(robot, [&] { return shape()->completed; }));
    }
};

TEST_F(Progress, AFinishedLetterStoresItsStarsInTheRecordAndTheStore) {
    Start();
    ASSERT_NE(recorder(), nullptr);
    Finish(RobotChild::Mode::Leave);  // one wrong move: still three stars
    EXPECT_EQ(recorder()->wrongMoves, 1);
    EXPECT_EQ(recorder()->lastStars, 3);
    EXPECT_EQ(catalogue().shapes[0].starsNumber, Stars::THREE);
    EXPECT_EQ(Stored(0), Stars::THREE);
    EXPECT_EQ(catalogue().GetCollectedStars(), 3);
    EXPECT_EQ(engine::Log::CountAtLeast(engine::LogLevel::Error), 0u);
}

TEST_F(Progress, ABetterResultReplacesAWorseOneAndNeverTheReverse) {
    Start();
    for (int i = 0; i < 3; ++i) game->HelpUser();  // all help: one star
    // The last helped stroke finishes over later frames, so the test has to wait. The limit of 200
    // frames turns a letter that never finishes into failed checks instead of an endless loop.
    for (int i = 0; i < 200 && !RobotChild::CelebrationOpen(); ++i) engine.Frame(dt);
    EXPECT_EQ(recorder()->helps, 3);
    EXPECT_EQ(Stored(0), Stars::ONE);

    game->RepeatShape();
    EXPECT_EQ(recorder()->helps, 0) << "a new try counts afresh";
    Finish(RobotChild::Mode::Good);
    EXPECT_EQ(Stored(0), Stars::THREE);

    game->ResetShape();
    for (int i = 0; i < 3; ++i) game->HelpUser();
    for (int i = 0; i < 200 && !shape()->completed; ++i) engine.Frame(dt);
    // lastStars tells how the latest try went, so it drops to 1, while the stored result and the
    // record both keep the earlier three.
    EXPECT_EQ(recorder()->lastStars, 1);
    EXPECT_EQ(Stored(0), Stars::THREE);
    EXPECT_EQ(catalogue().shapes[0].starsNumber, Stars::THREE);
}

TEST_F(Progress, ResetAllProgressClearsTheRecordsInMemoryToo) {
    Start();
    Finish(RobotChild::Mode::Good);
    // The record has to hold stars first, or the zeros below would prove nothing.
    ASSERT_EQ(catalogue().shapes[0].starsNumber, Stars::THREE);
    game::UIEvents events;
    events.ResetGame();
    // The catalogue is already loaded when the reset comes. Clearing the store alone would leave
    // the old stars in its records and in the collected total.
    EXPECT_EQ(catalogue().shapes[0].starsNumber, Stars::ZERO);
    EXPECT_EQ(catalogue().GetCollectedStars(), 0);
    EXPECT_EQ(Stored(0), Stars::ZERO);
}

}  // namespace

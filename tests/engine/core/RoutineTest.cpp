/*
 * Checks the engine's coroutines and delayed calls by letting a component log its steps with the
 * frame number, then comparing that log after a set number of 1/60 s frames. Starting a routine
 * runs its body at once up to the first wait, and later frames resume it, so entries at frame 0
 * precede the first frame. Routines started on a component end with it, while engine-wide tasks
 * outlast a scene load. Later tests stop, start and destroy things from inside running routines,
 * to show that ids and coroutine memory are not mixed up.
 */
#include <gtest/gtest.h>

#include <array>

#include "TestComponents.h"

using namespace engine;
using namespace testing_core;

namespace {
struct Runner : Component {
    std::vector<std::string> log;
    Routine Ticks(int n) {
        for (int i = 0; i < n; ++i) {
            log.push_back("tick" + std::to_string(i) + "@" + std::to_string(Time::frameCount()));
            co_await NextFrame();
        }
        log.push_back("done@" + std::to_string(Time::frameCount()));
    }
    Routine Wait(float s) {
        co_await WaitSeconds(s);
        log.push_back("waited@" + std::to_string(Time::frameCount()));
    }
    Routine Inner() {
        co_await NextFrame();
        log.push_back("inner");
        throw std::runtime_error("inner failed");
    }
    Routine Outer() {
        log.push_back("outer");
        co_await Inner();
        log.push_back("never");
    }
    Routine StopsItself() {
        log.push_back("before");
        // Stopping does not cut the running body short: it goes on to the next co_await and is
        // never resumed from there.
        StopAllRoutines();
        co_await NextFrame();
        log.push_back("after");
    }
    // Stops `victim`, then starts a routine that may take the stopped one's place.
    Routine Switcher(const RoutineId* victim, RoutineId* started) {
        // The wait gives the test time to store the victim's id, which is still 0 when this
        // routine starts.
        co_await NextFrame();
        StopRoutine(*victim);
        *started = StartRoutine("c", Ticks(2));
        log.push_back("switched");
    }
    // Stops itself, then starts another before it yields.
    Routine Handover(RoutineId* started) {
        StopRoutine("self");
        *started = StartRoutine("next", Ticks(1));
        co_await NextFrame();
        log.push_back("never");
    }
    void Hello() { log.push_back("hello@" + std::to_string(Time::frameCount())); }
    int agains = 0;
    void Again() {
        log.push_back("again@" + std::to_string(Time::frameCount()));
        // Delay 0 means the next frame, not another call in this one: three runs starting at frame
        // 6 log 6, 7 and 8.
        if (++agains < 3) Invoke("Again", 0);
    }
    void CancelHello() {
        log.push_back("cancel");
        CancelInvoke("Hello");
    }
    void Reflect(Reflector& r) override {
        // Invoke finds methods by the names registered here; an unregistered name is logged as an
        // error.
        r.Method("Hello", &Runner::Hello);
        r.Method("Again", &Runner::Again);
        r.Method("CancelHello", &Runner::CancelHello);
    }
};

class Routines : public ::testing::Test {
protected:
    void SetUp() override {
        Log::Clear();
        Log::SetEcho(false);
        engine.registry().Register<Runner>("Runner");
        runner = engine.CreateObject("R")->AddComponent<Runner>();
    }
    void Frames(int n) {
        for (int i = 0; i < n; ++i) engine.Frame(1.0 / 60);
    }
    // Each test gets a fresh engine, and the expected logs rely on its frame count starting from
    // 0.
    Engine engine{TestConfig()};
    Runner* runner = nullptr;
};
}  // namespace

TEST_F(Routines, NextFrameResumesOncePerFrame) {
    runner->StartRoutine(runner->Ticks(2));
    Frames(3);
    EXPECT_EQ(runner->log, (std::vector<std::string>{"tick0@0", "tick1@1", "done@2"}));
}

TEST_F(Routines, SecondsWaitLastsAtLeastOneFrameAndIsExactOnTheClock) {
    runner->StartRoutine(runner->Wait(0.0f));
    runner->StartRoutine(runner->Wait(0.5f));
    Frames(31);
    // 0.5 s of 1/60 s frames is exactly frame 30: integer time keeps it from slipping a frame.
    EXPECT_EQ(runner->log, (std::vector<std::string>{"waited@1", "waited@30"}));
}

TEST_F(Routines, StopOnDestroyDeactivateAndByName) {
    runner->StartRoutine("a", runner->Ticks(10));
    runner->StartRoutine("b", runner->Ticks(10));
    Frames(1);
    runner->StopRoutine("a");
    Frames(1);
    EXPECT_EQ(runner->log.size(), 5u);  // a and b at frames 0 and 1, then b alone at frame 2
    // Deactivating ends b's routine for good: activating the object again does not resume it, so
    // the log stays at 5.
    runner->object().SetActive(false);
    runner->object().SetActive(true);
    Frames(2);
    EXPECT_EQ(runner->log.size(), 5u);

    Object* other = engine.CreateObject("O");
    auto* r2 = other->AddComponent<Runner>();
    r2->StartRoutine(r2->Ticks(10));
    engine.Destroy(other);
    Frames(2);
    EXPECT_EQ(engine.PendingAsyncCount(), 0u);
}

TEST_F(Routines, ErrorInAnAwaitedRoutineEndsTheChainAndIsLogged) {
    runner->StartRoutine("chain", runner->Outer());
    // Inner's exception passes through the co_await into Outer, so "never" is not logged, and the
    // error carries the name the outer routine was started under.
    Frames(3);
    EXPECT_EQ(runner->log, (std::vector<std::string>{"outer", "inner"}));
    EXPECT_TRUE(Log::Contains("routine 'chain' of Runner on 'R': inner failed", LogLevel::Error));
}

TEST_F(Routines, RoutineThatStopsItselfEndsAtItsNextWait) {
    runner->StartRoutine(runner->StopsItself());
    Frames(2);
    EXPECT_EQ(runner->log, (std::vector<std::string>{"before"}));
}

TEST_F(Routines, DelayedCallsRunOnTimeAndCancelByName) {
    runner->Invoke("Hello", 0.25f);
    runner->Invoke("Hello", 0.5f);
    // 0.25 s is frame 15 and 0.5 s is frame 30. After 20 frames one call has run and one is
    // pending; the next 20 pass frame 30, where an uncancelled call would show.
    Frames(20);
    EXPECT_TRUE(runner->IsInvoking("Hello"));
    runner->CancelInvoke("Hello");
    Frames(20);
    EXPECT_EQ(runner->log, (std::vector<std::string>{"hello@15"}));
    runner->Invoke("NoSuchMethod", 0.1f);
    EXPECT_TRUE(Log::Contains("has no operation 'NoSuchMethod'", LogLevel::Error));
}

namespace {
Routine AsyncTask(std::vector<std::string>* out, int ms) {
    co_await Delay(ms);
    out->push_back("resumed@" + std::to_string(Time::frameCount()));
}
}  // namespace

TEST_F(Routines, AsyncDelayResumesOnTheFirstFrameAfterItAndSurvivesASceneLoad) {
    std::vector<std::string> out;
    engine.StartAsync(AsyncTask(&out, 500));
    Frames(10);
    engine.LoadScene("Second");
    // 500 ms is 30 frames: 10 before the load and 19 after make 29, so the task must still be
    // waiting.
    Frames(19);
    EXPECT_TRUE(out.empty());
    Frames(1);
    EXPECT_EQ(out, (std::vector<std::string>{"resumed@30"}));
}

TEST_F(Routines, StoppedIdsNeverReachTheRoutinesStartedAfterThem) {
    RoutineId b = 0, c = 0, next = 0;
    runner->StartRoutine("a", runner->Switcher(&b, &c));
    b = runner->StartRoutine("b", runner->Ticks(10));
    Frames(1);
    EXPECT_FALSE(engine.IsRoutineRunning(b));
    EXPECT_TRUE(engine.IsRoutineRunning(c));
    engine.StopRoutine(b);  // a stale id: c goes on
    // Handover stops itself while StartRoutine is still running it, so the returned id is already
    // dead, yet the routine it starts afterwards lives on.
    RoutineId self = runner->StartRoutine("self", runner->Handover(&next));
    EXPECT_FALSE(engine.IsRoutineRunning(self));
    EXPECT_TRUE(engine.IsRoutineRunning(next));
    Frames(2);
    EXPECT_EQ(runner->log,
              (std::vector<std::string>{"tick0@0", "tick0@1", "switched", "tick0@1", "tick1@2", "done@2", "done@3"}));
    EXPECT_FALSE(engine.IsRoutineRunning(c));
}

namespace {
Routine DestroysItsObjectThenFails(Engine* engine, Object* object) {
    engine->DestroyImmediate(object);
    throw std::runtime_error("late");
    // Never reached, but without a co_ keyword this would be an ordinary function that throws at
    // the call itself.
    co_return;
}
Routine AwaitsTheDestroyer(Engine* engine, Object* object) {
    co_await NextFrame();
    co_await DestroysItsObjectThenFails(engine, object);
}
}  // namespace

TEST_F(Routines, ErrorAfterTheOwnerIsDestroyedStillNamesIt) {
    Object* doomed = engine.CreateObject("Doomed");
    auto* r = doomed->AddComponent<Runner>();
    r->StartRoutine("doom", AwaitsTheDestroyer(&engine, doomed));
    // The owner is gone when the exception arrives, so the log message needs names that do not
    // depend on the object.
    Frames(2);
    EXPECT_TRUE(Log::Contains("routine 'doom' of Runner on 'Doomed': late", LogLevel::Error));
    EXPECT_EQ(engine.Find("Doomed"), nullptr);
}

namespace {
// Holds `N` bytes across its waits and counts any that another frame overwrote.
template <size_t N>
Routine Holds(unsigned char tag, int frames, int* damaged, int* finished) {
    // Locals that live across a co_await are kept in the coroutine frame, so N sets how large a
    // frame is needed.
    std::array<unsigned char, N> bytes;
    bytes.fill(tag);
    for (int i = 0; i < frames; ++i) {
        co_await NextFrame();
        for (unsigned char b : bytes)
            if (b != tag) {
                ++*damaged;
                break;
            }
    }
    ++*finished;
}
}  // namespace

TEST_F(Routines, FramesAreReusedWithoutSharingAndMayOutliveTheirEngine) {
    std::vector<std::string> out;
    Routine neverStarted = AsyncTask(&out, 1);
    {
        Engine other{TestConfig()};
        other.StartAsync(AsyncTask(&out, 1000));
    }
    { Routine dropped = runner->Ticks(3); }

    int damaged = 0, finished = 0, started = 0, stopped = 0;
    std::vector<RoutineId> ids;
    for (int round = 0; round < 40; ++round) {
        for (int k = 0; k < 8; ++k) {
            // Tags wrap at 256, but a routine lasts at most 4 frames, so those alive together
            // still have different tags.
            auto tag = static_cast<unsigned char>(round * 8 + k);
            int frames = 1 + (round + k) % 4;
            Routine r = k % 4 == 0   ? Holds<8>(tag, frames, &damaged, &finished)
                        : k % 4 == 1 ? Holds<300>(tag, frames, &damaged, &finished)
                        : k % 4 == 2 ? Holds<1500>(tag, frames, &damaged, &finished)
                                     : Holds<6000>(tag, frames, &damaged, &finished);
            ids.push_back(runner->StartRoutine(std::move(r)));
            ++started;
        }
        // Stop a few that are still waiting, so frames come back out of order.
        for (size_t i = ids.size() - 8; i < ids.size(); i += 3)
            if (engine.IsRoutineRunning(ids[i])) {
                // Stops k = 0, 3 and 6 of the round just started. Each routine waits at least one
                // frame, so these are still running: over 40 rounds, 120 stopped and 200 finished
                // make 320 started.
                runner->StopRoutine(ids[i]);
                ++stopped;
            }
        Frames(1);
    }
    Frames(5);
    EXPECT_EQ(damaged, 0);
    EXPECT_EQ(finished + stopped, started);
    neverStarted = {};
    EXPECT_TRUE(out.empty());
}

TEST_F(Routines, DelayedCallsMayScheduleAndCancelWhileTheyFire) {
    runner->Invoke("CancelHello", 0.1f);
    runner->Invoke("Hello", 0.1f);  // due with the cancel, but after it
    runner->Invoke("Again", 0.1f);
    Object* gone = engine.CreateObject("Gone");
    auto* r2 = gone->AddComponent<Runner>();
    r2->Invoke("Hello", 0.1f);
    engine.Destroy(gone);
    // 0.1 s is 6 frames, and calls due together run in the order they were scheduled, so the
    // cancel removes Hello before its turn. Gone is destroyed at the end of the first frame, long
    // before its own call is due.
    Frames(12);
    EXPECT_EQ(runner->log, (std::vector<std::string>{"cancel", "again@6", "again@7", "again@8"}));
    EXPECT_FALSE(runner->IsInvoking("Again"));
}

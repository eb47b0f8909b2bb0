#include <gtest/gtest.h>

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
        StopAllRoutines();
        co_await NextFrame();
        log.push_back("after");
    }
    void Hello() { log.push_back("hello@" + std::to_string(Time::frameCount())); }
    void Reflect(Reflector& r) override { r.Method("Hello", &Runner::Hello); }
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
    Frames(19);
    EXPECT_TRUE(out.empty());
    Frames(1);
    EXPECT_EQ(out, (std::vector<std::string>{"resumed@30"}));
}

// ScheduleCall and TimedSequence: scaled and real time, deactivation, names, restarts.
#include <gtest/gtest.h>

#include <stdexcept>

#include "platform/core/Engine.h"

using namespace rw;

namespace {
// Steps an Engine through frames of chosen length and checks when delayed calls and sequences take
// effect. TmCounter is the probe: its operation and coroutines change public counters, and the
// tests read those between runs of frames. Expected results follow from adding up frame lengths,
// multiplied by the time scale where a wait uses game time. Separate tests check that equal random
// seeds give equal draws and that the clocks stay exact over a long run.
class TmCounter : public Component {
public:
    int hits = 0;
    std::vector<double> hitTimes;
    int steps = 0;
    bool ready = false;
    void Hit() {
        ++hits;
        // Keeps the game time of the call, so a test can check the moment of firing as well as the
        // count.
        hitTimes.push_back(engine().time().timeExact());
    }
    TimedSequence ScaledThenReal() {
        co_await Wait(1.0f);
        steps = 1;
        co_await WaitRealtime(1.0f);
        steps = 2;
        // The condition has no time in it, so this wait can end while the time scale is 0.
        co_await WaitUntil([this] { return ready; });
        steps = 3;
    }
    // Raised before the throw, so it also counts the evaluation that fails.
    int conditionChecks = 0;
    TimedSequence WaitsOnAFailingCondition() {
        co_await WaitUntil([this]() -> bool {
            ++conditionChecks;
            throw std::runtime_error("sensor lost");
        });
        steps = 1;
    }
    TimedSequence Ticker() {
        // Counting comes before the wait, so each restart adds one at once: starts at 0, 0.5, 1,
        // 1.5 and 2 s give 5.
        ++steps;
        co_await Wait(0.5f);
        // Restarts itself to repeat.
        StartSequence("tick", Ticker());
    }
};
}  // namespace

RW_COMPONENT(TmCounter) {
    // Makes Hit known by its name, which ScheduleCall looks up from a string.
    r.op("Hit", &TmCounter::Hit);
}

TEST(ScheduleCallTest, FiresAfterTheDelayInGameTimeEachCallIndependently) {
    Engine e;
    auto* c = e.createObject("C")->addComponent<TmCounter>();
    // Moves the clock to 0.1 s first, so the two calls fall due at 1.1 s and 0.6 s. A delay
    // wrongly counted from time zero would show.
    e.frame(0.1);
    c->ScheduleCall("Hit", 1.0f);
    c->ScheduleCall(&TmCounter::Hit, 0.5f);  // typed form resolves to the same operation
    e.runFor(0.4, 0.1);
    EXPECT_EQ(c->hits, 0);
    e.runFor(0.1, 0.1);
    EXPECT_EQ(c->hits, 1);
    EXPECT_NEAR(c->hitTimes[0], 0.6, 1e-9);
    e.runFor(0.5, 0.1);
    EXPECT_EQ(c->hits, 2);
    EXPECT_NEAR(c->hitTimes[1], 1.1, 1e-9);
}

TEST(ScheduleCallTest, FiresOnADeactivatedObjectButNotAfterDestructionOrCancel) {
    Engine e;
    GameObject* o = e.createObject("C");
    auto* c = o->addComponent<TmCounter>();
    c->ScheduleCall("Hit", 0.2f);
    o->setActive(false);
    e.runFor(0.3, 0.1);
    EXPECT_EQ(c->hits, 1) << "an inactive object still receives its delayed call";

    o->setActive(true);
    c->ScheduleCall("Hit", 0.2f);
    c->ScheduleCall("Hit", 0.3f);
    // Cancelling goes by name and drops both pending calls, not just the first.
    c->CancelScheduledCall("Hit");
    EXPECT_FALSE(c->IsCallScheduled("Hit"));
    e.runFor(0.5, 0.1);
    EXPECT_EQ(c->hits, 1);

    LogCapture log;
    c->ScheduleCall("Hit", 0.2f);
    // The unknown name is reported by ScheduleCall itself: the log is checked before another frame
    // runs.
    c->ScheduleCall("NoSuchOp", 0.2f);
    EXPECT_TRUE(log.contains("NoSuchOp"));
    e.destroy(o);
    e.runFor(0.5, 0.1);
    // Asks the engine rather than the component, which was destroyed with its object.
    EXPECT_EQ(e.pendingCallCount(), 0u);
}

TEST(ScheduleCallTest, DelaysFollowTheTimeScale) {
    Engine e;
    auto* c = e.createObject("C")->addComponent<TmCounter>();
    e.time().setTimeScale(0.5f);
    c->ScheduleCall("Hit", 1.0f);
    // 1.9 s at scale 0.5 is 0.95 s of game time, just short of the delay; 0.2 s more makes 1.05 s.
    e.runFor(1.9, 0.1);
    EXPECT_EQ(c->hits, 0);
    e.runFor(0.2, 0.1);
    EXPECT_EQ(c->hits, 1);
}

TEST(TimedSequenceTest, ScaledWaitsFollowTheTimeScaleAndRealtimeWaitsDoNot) {
    Engine e;
    auto* c = e.createObject("C")->addComponent<TmCounter>();
    e.time().setTimeScale(0.2f);
    c->StartSequence("s", c->ScaledThenReal());
    e.runFor(4.9, 0.1);  // 0.98 s of game time
    EXPECT_EQ(c->steps, 0);
    e.runFor(0.2, 0.1);
    EXPECT_EQ(c->steps, 1);
    e.runFor(1.0, 0.1);  // one real second at time scale 0.2
    EXPECT_EQ(c->steps, 2);
    // With ready still false, a second of real time at scale 0 must leave the sequence at its
    // third wait.
    e.time().setTimeScale(0.0f);
    e.runFor(1.0, 0.1);
    EXPECT_EQ(c->steps, 2);
    c->ready = true;
    e.frame(0.1);
    EXPECT_EQ(c->steps, 3) << "WaitUntil resumes even with the clock stopped";
    EXPECT_FALSE(c->IsSequenceRunning("s"));
}

TEST(TimedSequenceTest, StopsOnDeactivationAndByName) {
    Engine e;
    GameObject* o = e.createObject("C");
    auto* c = o->addComponent<TmCounter>();
    c->StartSequence("s", c->ScaledThenReal());
    e.runFor(0.5, 0.1);
    o->setActive(false);
    // Switching the object back on does not revive the sequence, though 2.5 s in all would have
    // carried it past its first wait.
    o->setActive(true);
    e.runFor(2.0, 0.1);
    EXPECT_EQ(c->steps, 0) << "deactivating the owner's object stops its sequences";
    EXPECT_FALSE(c->IsSequenceRunning("s"));

    c->StartSequence("s", c->ScaledThenReal());
    EXPECT_TRUE(c->IsSequenceRunning("s"));
    c->StopSequence("s");
    e.runFor(2.0, 0.1);
    EXPECT_EQ(c->steps, 0);
}

TEST(TimedSequenceTest, AThrowingWaitUntilConditionStopsItsSequenceWithALineNamingTheComponent) {
    Engine e;
    auto* c = e.createObject("Door")->addComponent<TmCounter>();
    c->StartSequence("open", c->WaitsOnAFailingCondition());
    c->StartSequence("s", c->ScaledThenReal());
    // Capturing starts after both sequences do, so the line found below was written during the
    // frame, when the condition was asked.
    LogCapture log;
    e.frame(0.1);
    EXPECT_EQ(c->conditionChecks, 1);
    EXPECT_TRUE(log.contains(
        "[Door] TmCounter: sequence \"open\" stopped: its WaitUntil condition threw: sensor lost"));
    EXPECT_FALSE(c->IsSequenceRunning("open"));
    EXPECT_TRUE(c->IsSequenceRunning("s")) << "the owner's other sequences go on";
    // Brings the total to 1.1 s: past the other sequence's scaled wait, but not its real one.
    e.runFor(1.0, 0.1);
    EXPECT_EQ(c->conditionChecks, 1) << "the stopped sequence is not asked again";
    EXPECT_EQ(c->steps, 1) << "only the other sequence moved on";
}

TEST(TimedSequenceTest, ASequenceCanRestartItself) {
    Engine e;
    auto* c = e.createObject("C")->addComponent<TmCounter>();
    c->StartSequence("tick", c->Ticker());
    EXPECT_EQ(c->steps, 1) << "a started sequence runs at once up to its first wait";
    e.runFor(2.05, 0.05);
    EXPECT_EQ(c->steps, 5);
    c->StopSequence("tick");
    e.runFor(1.0, 0.05);
    EXPECT_EQ(c->steps, 5);
}

TEST(RandomTest, SameSeedSameSequenceAndRangesHold) {
    Random a(42), b(42), c(43);
    bool differs = false;
    for (int i = 0; i < 1000; ++i) {
        int x = a.range(3, 9);
        EXPECT_EQ(x, b.range(3, 9));
        EXPECT_GE(x, 3);
        // The integer range leaves out its upper bound, while the float range below may return it.
        EXPECT_LT(x, 9);
        float f = a.range(-1.0f, 1.0f);
        // The result is not needed, but the draw keeps b in step with a; without it the next
        // integers would differ.
        b.range(-1.0f, 1.0f);
        EXPECT_GE(f, -1.0f);
        EXPECT_LE(f, 1.0f);
        // Collected over the whole loop, because two seeds can agree on single draws from only six
        // values.
        differs |= (x != c.range(3, 9));
        c.range(-1.0f, 1.0f);
    }
    EXPECT_TRUE(differs);
    // An empty integer range gives back its lower bound.
    EXPECT_EQ(a.range(5, 5), 5);
}

TEST(GameTimeTest, LongRunsDoNotDrift) {
    Engine e;
    for (int i = 0; i < 60 * 60 * 10; ++i) e.frame(1.0 / 60);  // ten minutes
    EXPECT_NEAR(e.time().timeExact(), 600.0, 1e-6);
    EXPECT_NEAR(e.time().fixedTimeExact(), 600.0, 0.021);
}

TEST(ScheduleCallTest, FloatDelaysFireInTheFrameThatLandsOnThem) {
    Engine e;
    auto* c = e.createObject("C")->addComponent<TmCounter>();
    c->ScheduleCall("Hit", 0.15f);  // 0.15f is a little more than 0.15
    e.runFor(0.15, 0.05);
    EXPECT_EQ(c->hits, 1);
    c->StartSequence("s", c->ScaledThenReal());
    // 19 frames from 0.15 s reach 1.10 s, one frame before the wait ends.
    e.runFor(0.95, 0.05);
    EXPECT_EQ(c->steps, 0);
    e.frame(0.05);
    EXPECT_EQ(c->steps, 1) << "a 1 s wait started at 0.15 s resumes in the frame at 1.15 s";
}

TEST(ScheduleCallTest, PendingCallsAreCountedUntilTheyFire) {
    Engine e;
    auto* c = e.createObject("C")->addComponent<TmCounter>();
    // Due times run from 10 s to 109 s, so nothing fires in the first short frame.
    for (int i = 0; i < 100; ++i) c->ScheduleCall("Hit", 10.0f + static_cast<float>(i));
    e.frame(0.02);
    EXPECT_EQ(e.pendingCallCount(), 100u);
    EXPECT_TRUE(c->IsCallScheduled("Hit"));
    e.runFor(15.0, 0.05);  // to 15.02 s: the calls due at 10 … 15 s have fired
    EXPECT_EQ(e.pendingCallCount(), 94u);
    EXPECT_EQ(c->hits, 6);
}

// The tween timelines the game's screens and props rely on, stepped frame by frame.
#include <gtest/gtest.h>

#include <cmath>
#include <vector>

#include "platform/core/Engine.h"
#include "platform/core/Transform.h"
#include "platform/tween/Tween.h"
#include "platform/tween/TweenSystem.h"

using namespace rw;

namespace {

// Fifty frames a second. Delays and durations in most tests are multiples of this, so starts and
// ends fall exactly on a frame.
constexpr double kDt = 0.02;

struct Sample {
    // Kept in double so that frame times can be compared to within 1e-9.
    double time;
    float value;
};

// Receives tween steps by name and records when they came and with what.
class TwRecorder : public Component {
public:
    std::vector<Sample> values;
    std::vector<int> counts;
    std::vector<Vector2> vec2s;
    std::vector<Vector3> vec3s;
    std::vector<Color> colors;
    std::vector<double> doneTimes;
    std::vector<GameObject*> doneWith;
    int bare = 0;

    // The engine's game clock, so recorded times can be compared with a tween's delay and duration
    // as long as the time scale is 1.
    double now() const { return engine().time().timeExact(); }
    void Value(float v) { values.push_back({now(), v}); }
    // Takes an int although the tween runs in floats, which makes the caller convert the value.
    void Count(int v) { counts.push_back(v); }
    void Vec2(Vector2 v) { vec2s.push_back(v); }
    void Vec3(Vector3 v) { vec3s.push_back(v); }
    void Tint(Color c) { colors.push_back(c); }
    // Takes no argument, to show that a step may ignore the tween's value altogether.
    void Bare() { ++bare; }
    void Done() { doneTimes.push_back(now()); }
    void DoneWith(GameObject* o) { doneWith.push_back(o); }
};

// A three-link chain: each link fills one piece from 0 to 1 and, on completion, starts the next.
class TwChain : public Component {
public:
    // One list for each link, so that the start and end of every piece can be checked separately.
    std::vector<Sample> piece[3];
    void Fill0(float v) { piece[0].push_back({engine().time().timeExact(), v}); }
    void Fill1(float v) { piece[1].push_back({engine().time().timeExact(), v}); }
    void Fill2(float v) { piece[2].push_back({engine().time().timeExact(), v}); }
    // Each link names the next as its completion step, so one call to Link0 sets off the whole
    // chain. Link3 starts nothing and just counts the end.
    void Link0() { link(0.5f, 0.1f, "Fill0", "Link1"); }
    void Link1() { link(0.5f, 0.0f, "Fill1", "Link2"); }
    void Link2() { link(0.5f, 0.12f, "Fill2", "Link3"); }
    void Link3() { ++ended; }
    int ended = 0;

private:
    // fill and next are operation names registered for this component below. The tween runs on the
    // component's own object, which is also where the steps are looked up when no target is given.
    void link(float time, float delay, const char* fill, const char* next) {
        Tween::valueTo(&gameObject(), 0.0f, 1.0f,
                       {.time = time, .delay = delay, .onUpdate = fill, .onComplete = next});
    }
};

// Pushes its object along z every frame (another mover the position tweens must not disturb).
class TwZMover : public Component {
public:
    // Reads the whole position, changes z and writes it back, so x and y keep what a tween gave
    // them. A tween that wrote all three axes from its start value would undo the z pushed here.
    void onFrame() override {
        Vector3 p = transform().localPosition();
        p.z += 1.0f;
        transform().setLocalPosition(p);
    }
};

// A stand-in for a screen element: its "position" lives in the component, not in the transform.
class TwAnchor : public Component {
public:
    Vector3 anchored{0, 0, 0};
};

}  // namespace

// The strings are what onUpdate and onComplete refer to, so they have to match the names used in
// the tests. A name that isn't found is logged and the step skipped.
RW_COMPONENT(TwRecorder) {
    r.op("Value", &TwRecorder::Value)
        .op("Count", &TwRecorder::Count)
        .op("Vec2", &TwRecorder::Vec2)
        .op("Vec3", &TwRecorder::Vec3)
        .op("Tint", &TwRecorder::Tint)
        .op("Bare", &TwRecorder::Bare)
        .op("Done", &TwRecorder::Done)
        .op("DoneWith", &TwRecorder::DoneWith);
}
RW_COMPONENT(TwChain) {
    r.op("Fill0", &TwChain::Fill0).op("Fill1", &TwChain::Fill1).op("Fill2", &TwChain::Fill2);
    r.op("Link0", &TwChain::Link0)
        .op("Link1", &TwChain::Link1)
        .op("Link2", &TwChain::Link2)
        .op("Link3", &TwChain::Link3);
}
// No operations are registered, since nothing calls this component by name.
RW_COMPONENT(TwZMover) {}
RW_COMPONENT(TwAnchor) {}

namespace {

class TweenTest : public ::testing::Test {
protected:
    // Declared first because obj and rec are created from it. Each test gets a fresh engine, so
    // its clock starts at 0.
    Engine e;
    GameObject* obj = e.createObject("Thing");
    TwRecorder* rec = obj->addComponent<TwRecorder>();

    void run(double seconds, double dt = kDt) { e.runFor(seconds, dt); }
    double now() const { return e.time().timeExact(); }
};

TEST_F(TweenTest, ValueToWithDelayStartsAtTheDelayEndsExactlyAndCompletesOnce) {
    Tween::valueTo(obj, 0.0f, 1.0f, {.time = 0.5f, .delay = 0.2f, .onUpdate = "Value", .onComplete = "Done"});
    // The tween is due to end at 0.2 + 0.5 = 0.7 s, which is frame 35, so 34 frames must pass
    // without completion.
    for (int f = 0; f < 34; ++f) {  // up to 0.68 s
        e.frame(kDt);
        ASSERT_TRUE(rec->doneTimes.empty()) << "completed early at " << now();
    }
    // Runs well past the end, so that a repeated completion or a late step would be recorded.
    run(1.0);

    ASSERT_FALSE(rec->values.empty());
    // The first step comes in the frame that reaches 0.2 s, with the start value.
    EXPECT_NEAR(rec->values.front().time, 0.2, 1e-9);
    EXPECT_EQ(rec->values.front().value, 0.0f);
    // Linear in between: at 0.45 s it is half way.
    for (const Sample& s : rec->values) EXPECT_NEAR(s.value, (s.time - 0.2) / 0.5, 1e-5) << "at " << s.time;
    // The last step is the exact end value, at 0.7 s, and nothing follows it.
    EXPECT_NEAR(rec->values.back().time, 0.7, 1e-9);
    EXPECT_EQ(rec->values.back().value, 1.0f);
    // 0.5 s holds 25 frames of 0.02 s, and the start value adds one more step.
    EXPECT_EQ(rec->values.size(), 26u);  // 0.20, 0.22 … 0.70
    ASSERT_EQ(rec->doneTimes.size(), 1u);
    EXPECT_NEAR(rec->doneTimes[0], 0.7, 1e-9);
    EXPECT_FALSE(Tween::isRunning(obj));
}

TEST_F(TweenTest, EveryValueTypeReachesItsStepAsTheOperationTakesIt) {
    // The coin count-up: an int operation receives the value rounded.
    // (A delay of 0.1 s makes the first step land on the start value.)
    Tween::valueTo(obj, 0.0f, 425.0f, {.time = 0.5f, .delay = 0.1f, .onUpdate = "Count"});
    // These tweens run side by side on one object because each drives a different step; two with
    // the same step would replace one another.
    Tween::valueTo(obj, Vector2{0, 100}, Vector2{-2000, 121},
                   {.time = 0.5f, .delay = 0.1f, .onUpdate = "Vec2"});
    Tween::valueTo(obj, Vector3{1, 2, 3}, Vector3{4, 5, 6},
                   {.time = 0.5f, .delay = 0.1f, .onUpdate = "Vec3"});
    Tween::valueTo(obj, Color{0, 0, 0, 0}, Color{1, 0.5f, 0.25f, 0.75f},
                   {.time = 0.5f, .delay = 0.1f, .onUpdate = "Tint"});
    Tween::valueTo(
        obj, 0.0f, 1.0f,
        {.time = 0.5f, .delay = 0.1f, .onUpdate = "Bare", .onComplete = "DoneWith", .onCompleteArg = obj});
    std::vector<TweenValue> fromFn;
    // The function holds fromFn by reference. That works because the tween ends at 0.6 s, within
    // the run below, while the vector is still alive.
    Tween::valueTo(obj, 10.0f, 20.0f, {.time = 0.5f, .delay = 0.1f, .onUpdateFn = [&](const TweenValue& v) {
                                           fromFn.push_back(v);
                                       }});
    run(1.0);

    ASSERT_FALSE(rec->counts.empty());
    for (size_t i = 0; i < rec->counts.size(); ++i) {
        // Each frame adds 425 * 0.02 / 0.5 = 17, so the exact values are whole numbers. A float
        // just below one of them would come out one too low if it were truncated instead of
        // rounded.
        float exact = 425.0f * static_cast<float>(i) * 0.02f / 0.5f;
        EXPECT_EQ(rec->counts[i], static_cast<int>(std::lround(exact))) << "step " << i;
    }
    EXPECT_EQ(rec->counts.back(), 425);
    EXPECT_EQ(rec->vec2s.back(), (Vector2{-2000, 121}));
    ASSERT_EQ(rec->vec2s.size(), 26u);
    // Index 13 is 13 * 0.02 = 0.26 s into the run, a fraction of 0.26 / 0.5 = 0.52.
    EXPECT_NEAR(rec->vec2s[13].x, -2000 * 0.52f, 1e-3);
    EXPECT_NEAR(rec->vec2s[13].y, 100 + 21 * 0.52f, 1e-4);
    EXPECT_EQ(rec->vec3s.front(), (Vector3{1, 2, 3}));
    EXPECT_EQ(rec->vec3s.back(), (Vector3{4, 5, 6}));
    EXPECT_EQ(rec->colors.back(), (Color{1, 0.5f, 0.25f, 0.75f}));
    EXPECT_EQ(rec->bare, 26);
    ASSERT_EQ(rec->doneWith.size(), 1u);
    EXPECT_EQ(rec->doneWith[0], obj);
    ASSERT_EQ(fromFn.size(), 26u);
    // A float tween carries a single component.
    EXPECT_EQ(fromFn.back().size, 1);
    EXPECT_EQ(fromFn.back().asFloat(), 20.0f);
}

TEST_F(TweenTest, AStepWithoutAMatchingOperationIsReportedOnceAndTheTweenStillRuns) {
    // Created before the tweens so that a report made at the start is caught as well as one made
    // at the first step.
    LogCapture log;
    Tween::valueTo(obj, 0.0f, 1.0f, {.time = 0.2f, .onUpdate = "NoSuchStep", .onComplete = "Done"});
    Tween::valueTo(obj, 0.0f, 1.0f, {.time = 0.2f, .onUpdate = "Tint"});  // a float cannot become a Color
    run(0.5);
    // 0.2 s covers ten frames, each of which would call the missing step, yet the log may hold
    // just one line.
    EXPECT_EQ(log.count("NoSuchStep"), 1);
    EXPECT_EQ(log.count("'Tint' takes"), 1);
    EXPECT_EQ(rec->doneTimes.size(), 1u);
    EXPECT_TRUE(rec->colors.empty());
}

TEST_F(TweenTest, ScaleFromXAndYLeavesZAloneShowsAtOnceAndEndsAtTheSceneScale) {
    // Three different scales, so that a mix-up between axes would show.
    obj->transform().setLocalScale({2, 3, 4});
    Tween::scaleFrom(obj, {.x = 0, .y = 0},
                     {.time = 1.0f, .delay = 0.24f, .ease = Ease::OutBack, .space = Space::Self});
    // Before any frame runs (so before the delay has elapsed) the element is already at zero size.
    EXPECT_EQ(obj->transform().localScale(), (Vector3{0, 0, 4}));
    // Ten frames reach 0.2 s, still inside the delay of 0.24 s.
    run(0.2);
    EXPECT_EQ(obj->transform().localScale(), (Vector3{0, 0, 4}));

    float maxX = 0;
    for (int f = 0; f < 51; ++f) {  // 0.22 … 1.22 s
        e.frame(kDt);
        Vector3 s = obj->transform().localScale();
        EXPECT_EQ(s.z, 4.0f);
        maxX = std::max(maxX, s.x);
    }
    EXPECT_GT(maxX, 2.0f * 1.05f);  // easeOutBack overshoots the scene scale before settling
    // At 1.22 s the tween is one frame short of its end at 0.24 + 1.0 = 1.24 s; the next frame has
    // to bring the exact scene scale.
    EXPECT_NE(obj->transform().localScale(), (Vector3{2, 3, 4}));
    run(0.02);
    EXPECT_EQ(obj->transform().localScale(), (Vector3{2, 3, 4}));
    EXPECT_FALSE(Tween::isRunning(obj));
}

TEST_F(TweenTest, PingPongScaleToAlternatesEveryLegAndNeverCompletes) {
    // The tutorial's pulsing control button: x and y to 1.25, 0.5 s a leg, for ever.
    Tween::scaleTo(obj, {.x = 1.25f, .y = 1.25f},
                   {.time = 0.5f, .loop = LoopType::PingPong, .onComplete = "Done"});
    struct Expect {
        double at;
        float xy;
    };
    // Legs are 0.5 s long. At 0.6 s the way back is a fifth done, 1.25 - 0.25 * 0.2 = 1.2. At 9.5
    // s nineteen legs are over, an odd number, so the scale stands at its far end.
    const Expect table[] = {{0.25, 1.125f}, {0.5, 1.25f}, {0.6, 1.2f},  {0.75, 1.125f}, {0.9, 1.05f},
                            {1.0, 1.0f},    {1.1, 1.05f}, {1.5, 1.25f}, {2.0, 1.0f},    {9.5, 1.25f}};
    for (const Expect& x : table) {
        // Runs just the time left to the next row, so the rows must be in ascending order. Frames
        // of 0.05 s divide all the gaps evenly.
        run(x.at - now(), 0.05);
        // Confirms the clock has reached the row's time before the scale is judged against it.
        ASSERT_NEAR(now(), x.at, 1e-9);
        Vector3 s = obj->transform().localScale();
        EXPECT_NEAR(s.x, x.xy, 1e-5) << "at " << x.at;
        EXPECT_NEAR(s.y, x.xy, 1e-5) << "at " << x.at;
        EXPECT_EQ(s.z, 1.0f);
    }
    EXPECT_TRUE(Tween::isRunning(obj, TweenKind::ScaleTo));
    EXPECT_TRUE(rec->doneTimes.empty());
}

TEST_F(TweenTest, PingPongMoveAddShuttlesAlongXAndLeavesTheOtherAxesToOthers) {
    // The tutorial's swiping finger: 200 along x, 2 s a leg. Another mover pushes z meanwhile.
    obj->transform().setLocalPosition({100, 5, 0});
    obj->addComponent<TwZMover>();
    Tween::moveAdd(obj, {.x = 200}, {.time = 2.0f, .loop = LoopType::PingPong, .space = Space::Self});
    // The amount is added to the starting x of 100, so the legs run between 100 and 300. At 2.5 s
    // a quarter of the way back is done: 300 - 200 / 4 = 250.
    const std::pair<double, float> table[] = {{1.0, 200}, {2.0, 300}, {2.5, 250},
                                              {3.0, 200}, {4.0, 100}, {6.0, 300}};
    for (auto [at, x] : table) {
        run(at - now());
        Vector3 p = obj->transform().localPosition();
        EXPECT_NEAR(p.x, x, 1e-3) << "at " << at;
        EXPECT_EQ(p.y, 5.0f);
        // The mover adds 1 a frame, so z equals the number of frames: 50 at 1.0 s and 300 at 6.0
        // s.
        EXPECT_NEAR(p.z, static_cast<float>(std::round(at / kDt)), 1e-3)
            << "the other mover's z was overwritten";
    }
}

TEST_F(TweenTest, LoopStartsOverFromTheStartValue) {
    Tween::moveTo(obj, {.y = 10}, {.time = 1.0f, .loop = LoopType::Loop, .onComplete = "Done"});
    run(0.5);
    EXPECT_NEAR(obj->transform().position().y, 5, 1e-4);
    run(0.5);
    // The frame that lands on the end of a pass shows the end value. The jump back to the start
    // appears with the next frame.
    EXPECT_NEAR(obj->transform().position().y, 10, 1e-4);
    run(0.1);
    // 0.1 s into the second pass, a tenth of the way from 0 to 10.
    EXPECT_NEAR(obj->transform().position().y, 1, 1e-3);
    run(0.4);
    EXPECT_NEAR(obj->transform().position().y, 5, 1e-3);
    // A looping tween keeps going, so its completion step is not called.
    EXPECT_TRUE(rec->doneTimes.empty());
}

TEST_F(TweenTest, EasesOfTheScreensOvershootOrSettleAndEndExactly) {
    struct Case {
        Ease ease;
        float minPeak;  // the highest value must reach at least this
        float maxPeak;  // and stay below this
    };
    // The overshooting eases must rise above 1 by a visible amount, while the others must peak at
    // 1 exactly.
    const Case cases[] = {
        {Ease::OutBack, 1.05f, 1.15f}, {Ease::OutElastic, 1.05f, 1.5f}, {Ease::OutBounce, 0.99f, 1.0f},
        {Ease::Spring, 1.05f, 1.3f},   {Ease::InOutSine, 0.99f, 1.0f},  {Ease::Linear, 0.99f, 1.0f},
    };
    for (const Case& c : cases) {
        // A separate engine for each case starts the clock at 0 and keeps tweens of earlier cases
        // out. The tween is over at 1.1 s, before v goes out of scope.
        Engine eng;
        GameObject* o = eng.createObject("E");
        std::vector<float> v;
        Tween::valueTo(o, 0.0f, 1.0f,
                       {.time = 1.0f, .delay = 0.1f, .ease = c.ease, .onUpdateFn = [&](const TweenValue& x) {
                            v.push_back(x.asFloat());
                        }});
        eng.runFor(1.5, kDt);
        // 1 s holds 50 frames, plus the step with the start value.
        ASSERT_EQ(v.size(), 51u) << easeName(c.ease);
        float peak = *std::max_element(v.begin(), v.end());
        EXPECT_GE(peak, c.minPeak) << easeName(c.ease);
        EXPECT_LE(peak, c.maxPeak) << easeName(c.ease);
        EXPECT_EQ(v.front(), 0.0f) << easeName(c.ease);
        EXPECT_EQ(v.back(), 1.0f) << easeName(c.ease) << " must end exactly on the end value";
        // Step 41 lies at 41 * 0.02 = 0.82 of the run.
        if (c.ease == Ease::Spring) {
            // Settled: the last fifth of the run stays within 1 % of the end.
            for (size_t i = 41; i < v.size(); ++i) EXPECT_NEAR(v[i], 1.0f, 0.01f) << "spring at step " << i;
        }
    }
}

TEST_F(TweenTest, PunchScaleSwingsOutByTheAmountAndReturnsToTheStart) {
    obj->transform().setLocalScale({1, 1, 1});
    Tween::punchScale(obj, {.y = 0.5f}, {.time = 0.2f, .onComplete = "Done"});
    float maxY = 1, minY = 1;
    bool changed = false;
    // Nine frames reach 0.18 s, one short of the full 0.2 s, so the punch is still swinging and
    // must not have completed.
    for (int i = 0; i < 9; ++i) {
        e.frame(kDt);
        Vector3 s = obj->transform().localScale();
        EXPECT_EQ(s.x, 1.0f);
        EXPECT_EQ(s.z, 1.0f);
        maxY = std::max(maxY, s.y);
        minY = std::min(minY, s.y);
        changed = changed || s.y != 1.0f;
    }
    EXPECT_TRUE(changed);
    EXPECT_GT(maxY, 1.4f);
    // The punch is added to the starting scale: 1 + 0.5 at the most, with a little room for
    // rounding.
    EXPECT_LE(maxY, 1.5f + 1e-5f);
    EXPECT_LT(minY, 1.0f);  // it swings back past the start
    EXPECT_TRUE(rec->doneTimes.empty());
    run(0.02);
    // Compared exactly, since any remainder would add up over repeated punches.
    EXPECT_EQ(obj->transform().localScale(), (Vector3{1, 1, 1}));
    EXPECT_EQ(rec->doneTimes.size(), 1u);
}

TEST_F(TweenTest, PunchPositionShakesAndComesBackExactly) {
    obj->transform().setPosition({3, 4, 5});
    Tween::punchPosition(obj, {.x = 2}, {.time = 0.5f});
    // A fifth of the way through, x must be away from its start while y, which was given no
    // amount, stays put.
    run(0.1);
    EXPECT_NE(obj->transform().position().x, 3.0f);
    EXPECT_EQ(obj->transform().position().y, 4.0f);
    run(0.5);
    EXPECT_EQ(obj->transform().position(), (Vector3{3, 4, 5}));
}

TEST_F(TweenTest, StoppedMidwayKeepsItsValueAndNeverCompletes) {
    TweenHandle h = Tween::moveTo(obj, Vector3{10, 0, 0}, {.time = 1.0f, .onComplete = "Done"});
    Tween::scaleTo(obj, Vector3{3, 3, 3}, {.time = 1.0f, .onComplete = "Done"});
    run(0.5);
    EXPECT_TRUE(h.isRunning());
    // Stopping through the handle ends this one tween, whereas Tween::stop below ends those on the
    // object.
    h.stop();
    EXPECT_FALSE(h.isRunning());
    EXPECT_TRUE(Tween::isRunning(obj));  // the scale tween goes on
    // The result is the number of tweens stopped. The move is already gone, so the scale tween is
    // the one counted.
    EXPECT_EQ(Tween::stop(obj), 1);
    EXPECT_FALSE(Tween::isRunning(obj));
    float x = obj->transform().position().x;
    EXPECT_NEAR(x, 5, 1e-3);
    run(2.0);
    // Compared exactly: after the stop nothing may write to x again, not even the same path's end
    // value.
    EXPECT_EQ(obj->transform().position().x, x);
    // Stopped half way from 1 to 3.
    EXPECT_NEAR(obj->transform().localScale().x, 2, 1e-3);
    EXPECT_TRUE(rec->doneTimes.empty());
}

TEST_F(TweenTest, RunningIsReportedThroughDelayAndRunByKindAndChildrenStopWithTheParent) {
    GameObject* child = e.createObject("Child", obj);
    Tween::scaleTo(obj, Vector3{0, 0, 0}, {.time = 0.25f, .delay = 3.0f});
    Tween::moveTo(child, Vector3{1, 1, 1}, {.time = 5.0f});
    EXPECT_TRUE(Tween::isRunning(obj));
    EXPECT_TRUE(Tween::isRunning(obj, TweenKind::ScaleTo));
    EXPECT_FALSE(Tween::isRunning(obj, TweenKind::MoveTo));
    run(2.0);
    EXPECT_TRUE(Tween::isRunning(obj)) << "a delayed tween counts as running";
    EXPECT_EQ(obj->transform().localScale(), Vector3::one());
    // Reaches 3.3 s, past the end at 3.0 + 0.25 = 3.25 s.
    run(1.3);
    EXPECT_FALSE(Tween::isRunning(obj));
    EXPECT_EQ(obj->transform().localScale(), Vector3::zero());

    Tween::rotateBy(obj, Vector3{0, 90, 0}, {.time = 1.0f});
    // Counts the rotation on the object and the child's move, which has run 3.3 of its 5 s.
    EXPECT_EQ(Tween::stop(obj, /*includeChildren=*/true), 2);
    EXPECT_FALSE(Tween::isRunning(child));

    // A button that punches only when no punch runs: a second press within 0.2 s does nothing.
    int punches = 0;
    // The presses come at 0, 0.1 and 0.22 s after the first. The second finds the punch running
    // and is ignored; by the third the 0.2 s are over, so two count.
    auto press = [&] {
        if (Tween::isRunning(obj)) return;
        ++punches;
        Tween::punchScale(obj, {.y = 0.5f}, {.time = 0.2f});
    };
    press();
    run(0.1);
    press();
    run(0.12);
    press();
    EXPECT_EQ(punches, 2);
}

TEST_F(TweenTest, ACompletionStepStartsTheNextLinkAndTheChainRunsBackToBack) {
    auto* chain = obj->addComponent<TwChain>();
    chain->Link0();
    run(2.0);
    struct Expect {
        double first, last;
    };
    // Piece 1 fills 0.1–0.6 s, piece 2 0.6–1.1 s, piece 3 1.22–1.72 s.
    const Expect table[] = {{0.1, 0.6}, {0.6, 1.1}, {1.22, 1.72}};
    // Link1 has no delay, so its first step comes at 0.6 s, in the very frame in which the first
    // piece completes. A start put off to the next frame would shift every later time.
    for (int k = 0; k < 3; ++k) {
        const auto& p = chain->piece[k];
        ASSERT_FALSE(p.empty()) << "piece " << k;
        EXPECT_NEAR(p.front().time, table[k].first, 1e-9) << "piece " << k;
        EXPECT_EQ(p.front().value, 0.0f);
        EXPECT_NEAR(p.back().time, table[k].last, 1e-9) << "piece " << k;
        EXPECT_EQ(p.back().value, 1.0f);
    }
    EXPECT_EQ(chain->ended, 1);
}

TEST_F(TweenTest, ADestroyedObjectsTweensVanishWithoutCallingTheirSteps) {
    // A tween on `doomed` whose steps go to the recorder on `obj`.
    GameObject* doomed = e.createObject("Doomed");
    // The tween belongs to doomed although its steps live on obj, so it has to end with doomed
    // even while the target is still alive.
    Tween::valueTo(doomed, 0.0f, 1.0f,
                   {.time = 1.0f,
                    .onUpdate = "Value",
                    .onUpdateTarget = obj,
                    .onComplete = "Done",
                    .onCompleteTarget = obj});
    // A tween on `obj` whose completion step lives on an object destroyed before it completes.
    GameObject* gone = e.createObject("Gone");
    // Gives the object a Done step, so the tween has a real target up to the moment the object is
    // destroyed.
    gone->addComponent<TwRecorder>();
    TweenHandle h =
        Tween::valueTo(obj, 0.0f, 1.0f, {.time = 1.0f, .onComplete = "Done", .onCompleteTarget = gone});
    run(0.5);
    size_t seen = rec->values.size();
    // Without a delay the first step comes at 0.02 s, already one frame in, so 0.5 s gives 25
    // steps and not 26.
    EXPECT_EQ(seen, 25u);
    e.destroy(doomed);
    e.destroy(gone);
    EXPECT_TRUE(Tween::isRunning(doomed)) << "destruction waits for the end of the frame";
    LogCapture log;
    e.frame(kDt);  // the objects live to the end of this frame, so their tweens take this step
    EXPECT_EQ(rec->values.size(), seen + 1);
    run(1.0);
    EXPECT_EQ(rec->values.size(), seen + 1);
    EXPECT_TRUE(rec->doneTimes.empty());
    EXPECT_FALSE(h.isRunning());  // it completed, with nobody left to tell
    // A target that has gone is an ordinary case and must not be reported like a misspelt step.
    EXPECT_TRUE(log.lines().empty());
    EXPECT_EQ(e.findSystem<TweenSystem>()->count(), 0u);
}

TEST_F(TweenTest, AStepMayDestroyItsOwnObjectWithoutFurtherSteps) {
    int after = 0;
    Tween::valueTo(obj, 0.0f, 1.0f,
                   {.time = 1.0f,
                    .onUpdateFn =
                        [&](const TweenValue& v) {
                            // Destroys the object from inside its own tween's step, so the system
                            // must not touch the tween's object or call its completion afterwards.
                            // The pointers obj and rec are dead from here on, which is why the
                            // checks below use just the counter and the system.
                            if (v.asFloat() > 0.5f) e.destroyImmediate(obj);
                        },
                    .onCompleteFn = [&] { ++after; }});
    run(2.0);
    EXPECT_EQ(after, 0);
    EXPECT_EQ(e.findSystem<TweenSystem>()->count(), 0u);
}

TEST_F(TweenTest, AnInactiveObjectsTweenHoldsStillAndGoesOnWhenActiveAgain) {
    Tween::valueTo(obj, 0.0f, 1.0f, {.time = 0.5f, .delay = 0.2f, .onUpdate = "Value", .onComplete = "Done"});
    run(0.1);
    obj->setActive(false);  // inside the delay
    run(1.0);
    EXPECT_TRUE(rec->values.empty());
    // A held tween still counts as running.
    EXPECT_TRUE(Tween::isRunning(obj));
    obj->setActive(true);
    run(0.3);  // 0.1 of delay left, then 0.2 of the run
    ASSERT_FALSE(rec->values.empty());
    EXPECT_NEAR(rec->values.front().time, 1.2, 1e-9);
    // At 1.4 s the run itself has lasted 0.2 of its 0.5 s.
    EXPECT_NEAR(rec->values.back().value, 0.4f, 1e-5);
    obj->setActive(false);
    run(5.0);
    obj->setActive(true);
    // 0.3 s of the run were left when the object was switched off, so it ends at 6.4 + 0.3 = 6.7
    // s.
    run(0.3);
    ASSERT_EQ(rec->doneTimes.size(), 1u);
    EXPECT_NEAR(rec->doneTimes[0], 6.7, 1e-9);  // held for 1 s and then 5 s
}

TEST_F(TweenTest, GameTimeTweensFollowTheTimeScaleAndRealTimeTweensDoNot) {
    GameObject* real = e.createObject("Real");
    // At this scale 1 s of running advances game time by 0.2 s: the first move is a fifth done
    // while the real-time one has finished.
    e.time().setTimeScale(0.2f);
    Tween::moveTo(obj, Vector3{1, 0, 0}, {.time = 1.0f});
    Tween::moveTo(real, Vector3{1, 0, 0}, {.time = 1.0f, .realTime = true});
    run(1.0);
    EXPECT_NEAR(obj->transform().position().x, 0.2f, 1e-4);
    EXPECT_EQ(real->transform().position().x, 1.0f);
    // With the scale at 0 game time stands still, and so does the tween that follows it.
    e.time().setTimeScale(0.0f);
    run(1.0);
    EXPECT_NEAR(obj->transform().position().x, 0.2f, 1e-4);
}

TEST_F(TweenTest, ANewTweenReplacesTheOneDrivingTheSameThingOnly) {
    Tween::scaleTo(obj, Vector3{2, 2, 2}, {.time = 1.0f, .onComplete = "Done"});
    Tween::moveTo(obj, {.x = 5}, {.time = 1.0f});
    Tween::moveTo(obj, {.y = 7}, {.time = 1.0f});  // other axis: both run
    Tween::valueTo(obj, 0.0f, 1.0f, {.time = 1.0f, .onUpdate = "Value"});
    Tween::valueTo(obj, 0.0f, 425.0f, {.time = 1.0f, .onUpdate = "Count"});  // another step: both run
    run(0.5);
    // Takes over half way, at a scale of 1.5, and is due to end at the same moment as the tween it
    // replaces, so a completion of the old one would show.
    Tween::scaleTo(obj, Vector3{0, 0, 0}, {.time = 0.5f});
    run(1.0);
    EXPECT_EQ(obj->transform().localScale(), Vector3::zero());
    EXPECT_TRUE(rec->doneTimes.empty()) << "the replaced tween must not complete";
    EXPECT_EQ(obj->transform().position(), (Vector3{5, 7, 0}));
    EXPECT_EQ(rec->values.back().value, 1.0f);
    EXPECT_EQ(rec->counts.back(), 425);

    // Opting out keeps both (the later one wins each frame while both run).
    Tween::scaleTo(obj, Vector3{1, 1, 1}, {.time = 1.0f, .onComplete = "Done"});
    Tween::scaleTo(obj, Vector3{4, 4, 4}, {.time = 0.5f, .replaceConflicting = false});
    run(1.0);
    // The first tween's Done is the proof that it was kept: a replaced tween would not have
    // completed.
    EXPECT_EQ(rec->doneTimes.size(), 1u);
}

TEST_F(TweenTest, LocalAndWorldMovesUseTheirOwnSpace) {
    GameObject* parent = e.createObject("Parent");
    parent->transform().setPosition({100, 0, 0});
    GameObject* child = e.createObject("Child", parent);
    // With the parent at x = 100 the child stands at {101, 2, 3} in the world, so the two spaces
    // give different numbers for x.
    child->transform().setLocalPosition({1, 2, 3});

    // The level-win buttons: in from local x -1000 back to where the scene put them.
    Tween::moveFrom(child, {.x = -1000}, {.time = 1.0f, .ease = Ease::InBounce, .space = Space::Self});
    // A from-tween writes its start value at the call, before any frame, and goes back to the
    // position it found.
    EXPECT_EQ(child->transform().localPosition(), (Vector3{-1000, 2, 3}));
    run(1.0);
    EXPECT_EQ(child->transform().localPosition(), (Vector3{1, 2, 3}));

    // The camera glide and the helicopter climb are in world space.
    Tween::moveTo(child, {.y = 50}, {.time = 1.0f, .ease = Ease::InOutSine});
    run(1.0);
    EXPECT_NEAR(child->transform().position().y, 50, 1e-4);
    // The local x of 1 plus the parent's 100: a move that names y alone leaves the world x as it
    // was.
    EXPECT_NEAR(child->transform().position().x, 101, 1e-4);
}

TEST_F(TweenTest, RotateToSwingsAPendulumTheShortWayAndKeepsTheOtherAngles) {
    // A pendulum about local z centred on the scene angle, with the object turned 90° about y.
    obj->transform().setLocalEulerAngles({0, 90, -30});
    Tween::rotateTo(
        obj, {.z = 30},
        {.time = 1.0f, .ease = Ease::InOutSine, .loop = LoopType::PingPong, .space = Space::Self});
    // Euler angles may be read back as 330 instead of -30. The difference from 0 folds them into
    // the range around zero, so the checks can use signed angles.
    auto z = [&] { return deltaAngle(0, obj->transform().localEulerAngles().z); };
    run(0.5);
    EXPECT_NEAR(z(), 0, 1e-3) << "330° to 30° goes through 0, not through 180";
    run(0.5);
    EXPECT_NEAR(z(), 30, 1e-3);
    EXPECT_NEAR(obj->transform().localEulerAngles().y, 90, 1e-3);
    // The second leg swings back to the angle the scene gave.
    run(1.0);
    EXPECT_NEAR(z(), -30, 1e-3);

    GameObject* spinner = e.createObject("Spinner");
    // A full turn ends at the angle it starts from, so going the short way would not move at all.
    // It has to turn 180 degrees a second: 90 at 0.5 s and 270 at 1.5 s.
    Tween::rotateBy(spinner, {.y = 360}, {.time = 2.0f});
    run(0.5);
    EXPECT_NEAR(spinner->transform().eulerAngles().y, 90, 1e-3);
    run(1.0);
    EXPECT_NEAR(spinner->transform().eulerAngles().y, 270, 1e-3);
}

TEST_F(TweenTest, AScreenElementsPositionGoesThroughItsInstalledAccess) {
    // The first function decides whether the access serves a transform, the second reads and the
    // third writes. The last two use the component without a check, so they rely on the first
    // having said yes.
    PositionAccess anchored{
        [](const Transform& t) { return t.gameObject().getComponent<TwAnchor>() != nullptr; },
        [](const Transform& t, Space) { return t.gameObject().getComponent<TwAnchor>()->anchored; },
        [](Transform& t, const Vector3& p, Space) { t.gameObject().getComponent<TwAnchor>()->anchored = p; },
    };
    e.system<TweenSystem>().addPositionAccess(anchored);
    e.system<TweenSystem>().addPositionAccess(anchored);  // once is enough
    GameObject* button = e.createObject("Button");
    auto* anchor = button->addComponent<TwAnchor>();
    anchor->anchored = {40, 121, 0};
    Tween::moveFrom(button, {.x = 1000}, {.time = 1.0f, .space = Space::Self});
    EXPECT_EQ(anchor->anchored, (Vector3{1000, 121, 0}));
    // Half way from 1000 back to 40 is 520.
    run(0.5);
    EXPECT_NEAR(anchor->anchored.x, 520, 1e-3);
    run(0.5);
    EXPECT_EQ(anchor->anchored, (Vector3{40, 121, 0}));
    // The transform keeps its own position, which shows that the tween wrote through the access
    // alone.
    EXPECT_EQ(button->transform().localPosition(), Vector3::zero());
}

TEST_F(TweenTest, ZeroTimeJumpsToTheEndAndANullObjectIsRefused) {
    // With no duration there are no legs to alternate, so the ping-pong setting must not keep the
    // tween alive: it lands on the end and completes in one frame.
    Tween::moveTo(obj, Vector3{1, 2, 3}, {.time = 0.0f, .loop = LoopType::PingPong, .onComplete = "Done"});
    e.frame(kDt);
    EXPECT_EQ(obj->transform().position(), (Vector3{1, 2, 3}));
    EXPECT_EQ(rec->doneTimes.size(), 1u);

    LogCapture log;
    // The refusal is logged and gives back an invalid handle, which can still be asked whether it
    // is running.
    TweenHandle h = Tween::scaleTo(nullptr, Vector3{1, 1, 1}, {});
    EXPECT_FALSE(h.valid());
    EXPECT_FALSE(h.isRunning());
    EXPECT_TRUE(log.contains("no object"));
    EXPECT_FALSE(Tween::isRunning(nullptr));
}

}  // namespace

// The easing curves against their defining properties, and their names in data.
#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>

#include "platform/core/DataValue.h"
#include "platform/tween/Ease.h"

using namespace rw;

namespace {

// Relies on Punch being the last enumerator and on the values running from 0 without gaps. An ease
// added after Punch would be left out of the loops below.
constexpr int kEaseCount = static_cast<int>(Ease::Punch) + 1;

// Valid for 0 up to kEaseCount - 1.
Ease easeAt(int i) {
    return static_cast<Ease>(i);
}

struct Family {
    Ease in, out, inOut;
};
// Families whose out curve is the in curve turned about the centre: out(u) = 1 - in(1 - u).
const Family kMirrored[] = {
    {Ease::InQuad, Ease::OutQuad, Ease::InOutQuad},       {Ease::InCubic, Ease::OutCubic, Ease::InOutCubic},
    {Ease::InQuart, Ease::OutQuart, Ease::InOutQuart},    {Ease::InQuint, Ease::OutQuint, Ease::InOutQuint},
    {Ease::InSine, Ease::OutSine, Ease::InOutSine},       {Ease::InExpo, Ease::OutExpo, Ease::InOutExpo},
    {Ease::InCirc, Ease::OutCirc, Ease::InOutCirc},       {Ease::InBack, Ease::OutBack, Ease::InOutBack},
    {Ease::InBounce, Ease::OutBounce, Ease::InOutBounce},
};

TEST(EaseTest, EveryEaseStartsAndEndsExactlyAndHasNoJumps) {
    for (int i = 0; i < kEaseCount; ++i) {
        Ease e = easeAt(i);
        SCOPED_TRACE(std::string(easeName(e)));
        // Both ends are compared exactly, because a tween must land on its end value and not just
        // near it.
        EXPECT_EQ(evaluateEase(e, 0.0f), 0.0f);
        EXPECT_EQ(evaluateEase(e, 1.0f), 1.0f);
        // Input outside 0 to 1 is held to the nearer end.
        EXPECT_EQ(evaluateEase(e, -0.5f), 0.0f);
        EXPECT_EQ(evaluateEase(e, 1.5f), 1.0f);
        // prev starts at the value for u = 0, so the first step is measured as well.
        float prev = 0.0f, maxStep = 0.0f;
        for (int k = 1; k <= 1000; ++k) {
            float v = evaluateEase(e, k / 1000.0f);
            ASSERT_TRUE(std::isfinite(v));
            maxStep = std::max(maxStep, std::abs(v - prev));
            prev = v;
        }
        // The limit leaves room for the steepest plain curve: InCirc is vertical at its end, and
        // its last step, from u = 0.999 to 1, is sqrt(1 - 0.999 * 0.999), about 0.045.
        EXPECT_LT(maxStep, 0.05f);
    }
}

TEST(EaseTest, PlainCurvesRiseSteadilyAndOvershootingCurvesLeaveTheRange) {
    // The back, elastic, bounce, spring and punch eases are left out and are checked by range
    // further down. Bounce stays inside 0 to 1 but falls back between landings.
    const Ease steady[] = {
        Ease::Linear,     Ease::InQuad,  Ease::OutQuad,  Ease::InOutQuad,  Ease::InCubic, Ease::OutCubic,
        Ease::InOutCubic, Ease::InQuart, Ease::OutQuart, Ease::InOutQuart, Ease::InQuint, Ease::OutQuint,
        Ease::InOutQuint, Ease::InSine,  Ease::OutSine,  Ease::InOutSine,  Ease::InExpo,  Ease::OutExpo,
        Ease::InOutExpo,  Ease::InCirc,  Ease::OutCirc,  Ease::InOutCirc};
    for (Ease e : steady) {
        float prev = 0.0f;
        for (int k = 1; k <= 1000; ++k) {
            float v = evaluateEase(e, k / 1000.0f);
            // The small allowance absorbs float rounding where a curve is nearly flat.
            ASSERT_GE(v, prev - 1e-6f) << easeName(e) << " falls at " << k / 1000.0f;
            ASSERT_LE(v, 1.0f + 1e-6f) << easeName(e);
            prev = v;
        }
    }
    struct Range {
        Ease e;
        bool above, below;  // goes above 1 / below 0 somewhere
    };
    const Range ranges[] = {
        {Ease::InBack, false, true},     {Ease::OutBack, true, false},      {Ease::InOutBack, true, true},
        {Ease::InElastic, false, true},  {Ease::OutElastic, true, false},   {Ease::InOutElastic, true, true},
        {Ease::Spring, true, false},     {Ease::Punch, true, false},        {Ease::InBounce, false, false},
        {Ease::OutBounce, false, false}, {Ease::InOutBounce, false, false},
    };
    for (const Range& r : ranges) {
        // Starting hi low and lo high lets the first samples replace them. As u = 0 and u = 1 are
        // both sampled, hi ends at 1 or more and lo at 0 or less.
        float hi = 0, lo = 1;
        for (int k = 0; k <= 1000; ++k) {
            float v = evaluateEase(r.e, k / 1000.0f);
            hi = std::max(hi, v);
            lo = std::min(lo, v);
        }
        // The margin of 1e-4 keeps rounding at the ends from counting as an overshoot.
        EXPECT_EQ(hi > 1.0f + 1e-4f, r.above) << easeName(r.e) << " highest " << hi;
        EXPECT_EQ(lo < -1e-4f, r.below) << easeName(r.e) << " lowest " << lo;
    }
}

TEST(EaseTest, OutIsInTurnedAboutTheCentreAndInOutIsSymmetric) {
    for (const Family& f : kMirrored) {
        for (int k = 0; k <= 100; ++k) {
            float u = k / 100.0f;
            // For the quadratic pair at u = 0.5, out is 0.75 and 1 - in(0.5) is 1 - 0.25, the
            // same.
            EXPECT_NEAR(evaluateEase(f.out, u), 1.0f - evaluateEase(f.in, 1.0f - u), 1e-5f)
                << easeName(f.out) << " at " << u;
            // Symmetry about the centre means that the values at u and 1 - u add up to 1.
            EXPECT_NEAR(evaluateEase(f.inOut, u), 1.0f - evaluateEase(f.inOut, 1.0f - u), 1e-5f)
                << easeName(f.inOut) << " at " << u;
        }
        EXPECT_NEAR(evaluateEase(f.inOut, 0.5f), 0.5f, 1e-5f) << easeName(f.inOut);
    }
}

TEST(EaseTest, KnownValuesOfTheClosedForms) {
    struct Point {
        Ease e;
        float u, v;
    };
    // Worked by hand: InOutCubic at 0.25 is 4 * 0.25^3 = 0.0625, OutQuart at 0.5 is 1 - 0.5^4 =
    // 0.9375, and OutExpo at 0.5 is 1 - 2^-5 = 0.96875. OutBounce at 0.5 lies on its second arc,
    // 7.5625 * (0.5 - 1.5 / 2.75)^2 + 0.75 = 0.765625.
    const Point points[] = {
        {Ease::Linear, 0.3f, 0.3f},
        {Ease::InQuad, 0.5f, 0.25f},
        {Ease::OutQuad, 0.5f, 0.75f},
        {Ease::InCubic, 0.5f, 0.125f},
        {Ease::InOutCubic, 0.25f, 0.0625f},
        {Ease::OutQuart, 0.5f, 0.9375f},
        {Ease::InQuint, 0.5f, 0.03125f},
        {Ease::InSine, 0.5f, 1.0f - std::cos(kPi / 4.0f)},
        {Ease::OutExpo, 0.5f, 0.96875f},
        {Ease::InCirc, 0.5f, 1.0f - std::sqrt(0.75f)},
        {Ease::OutBounce, 0.5f, 0.765625f},
        {Ease::OutBounce, 1.0f / 2.75f, 1.0f},  // the first landing
        {Ease::InBack, 0.5f, 2.70158f * 0.125f - 1.70158f * 0.25f},
        {Ease::OutElastic, 0.075f, 1.0f},                         // crosses the end value
        {Ease::OutElastic, 0.15f, 1.0f + std::pow(2.0f, -1.5f)},  // the first crest
        {Ease::Punch, 0.1f, 1.0f},
    };
    for (const Point& p : points)
        EXPECT_NEAR(evaluateEase(p.e, p.u), p.v, 1e-5f) << easeName(p.e) << " at " << p.u;
}

TEST(EaseTest, TheSpringSettlesAndThePunchShakeRingsDownToZero) {
    // The spring may still overshoot before 0.8; from there on it has to stay within half a
    // percent of the end.
    for (int k = 80; k <= 100; ++k) EXPECT_NEAR(evaluateEase(Ease::Spring, k / 100.0f), 1.0f, 0.005f);

    // Unlike Ease::Punch, which ends at 1, punchShake ends where it began. Exact zeros at both
    // ends let a punched value return precisely to its start.
    EXPECT_EQ(punchShake(0.0f), 0.0f);
    EXPECT_EQ(punchShake(1.0f), 0.0f);
    float firstHalf = 0, secondHalf = 0;
    for (int k = 0; k <= 1000; ++k) {
        float u = k / 1000.0f, v = std::abs(punchShake(u));
        // Picks the running maximum for the half that u lies in; u = 0.5 counts to the second
        // half.
        float& half = u < 0.5f ? firstHalf : secondHalf;
        half = std::max(half, v);
        ASSERT_LE(v, 1.0f + 1e-5f);
    }
    EXPECT_NEAR(firstHalf, 1.0f, 1e-3f);  // the first swing reaches the amount
    EXPECT_LT(secondHalf, 0.5f * firstHalf);
    EXPECT_LT(std::abs(punchShake(0.99f)), 0.02f);
}

TEST(EaseTest, EasesAndLoopTypesAreReadFromDataByName) {
    for (int i = 0; i < kEaseCount; ++i) {
        // Starts from a fixed value so that a parse that left it untouched would show up for the
        // other eases.
        Ease back = Ease::Linear;
        ASSERT_TRUE(parseEase(easeName(easeAt(i)), back));
        EXPECT_EQ(back, easeAt(i));
    }
    EXPECT_EQ(easeName(Ease::InQuad), "easeInQuad");  // the first ease type
    // Pins the numeric value as well as the name: easeAt counts from 0, so the enumeration has to
    // begin here.
    EXPECT_EQ(static_cast<int>(Ease::InQuad), 0);

    struct Holder {
        Ease ease = Ease::Linear;
        LoopType loop = LoopType::None;
    } h;
    // Reading a field needs a context, but an ease or loop type refers to no object, so the one
    // required override can do nothing.
    struct NoObjects : FieldContext {
        void resolveObject(const std::string&, std::function<std::string(GameObject*)>) override {}
    } ctx;
    const std::pair<const char*, Ease> names[] = {
        {"easeOutBack", Ease::OutBack},     {"linear", Ease::Linear},
        {"spring", Ease::Spring},           {"punch", Ease::Punch},
        {"easeInOutSine", Ease::InOutSine}, {"easeOutBounce", Ease::OutBounce}};
    for (auto [name, ease] : names) {
        // read returns an error text, which is empty on success.
        EXPECT_EQ(FieldTraits<Ease>::read(DataValue(name), h.ease, ctx), "") << name;
        EXPECT_EQ(h.ease, ease) << name;
        EXPECT_EQ(FieldTraits<Ease>::write(ease), DataValue(name));
    }
    // An unknown name has to be reported with a text instead of passing silently.
    EXPECT_NE(FieldTraits<Ease>::read(DataValue("easeOutWobble"), h.ease, ctx), "");
    EXPECT_EQ(FieldTraits<LoopType>::read(DataValue("pingPong"), h.loop, ctx), "");
    EXPECT_EQ(h.loop, LoopType::PingPong);
    LoopType l = LoopType::None;
    EXPECT_TRUE(parseLoopType("loop", l));
    EXPECT_EQ(l, LoopType::Loop);
    // The whole name has to match; a similar beginning is not enough.
    EXPECT_FALSE(parseLoopType("ping-pong-ish", l));
    EXPECT_EQ(loopTypeName(LoopType::PingPong), "pingPong");
}

}  // namespace

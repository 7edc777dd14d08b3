// The lit surface's terms worked out on the CPU: the fade line must give the same weight as the
// fade it replaced, (end - d) / (end - start) clamped to 0–1, including a fade of no length.
#include <gtest/gtest.h>

#include <algorithm>

#include "platform/render/SurfaceTerms.h"

using namespace rw;

TEST(SurfaceTermsTest, AFadeLineFallsFromOneAtTheStartToZeroAtTheEnd) {
    struct Case {
        const char* name;
        float start, end, distance, weight;
    };
    const Case cases[] = {
        {"before the start", 40, 50, 10, 1},
        {"at the start", 40, 50, 40, 1},
        {"half way", 40, 50, 45, 0.5f},
        {"at the end", 40, 50, 50, 0},
        {"beyond the end", 40, 50, 80, 0},
        {"a fog from the camera", 0, 200, 50, 0.75f},
        {"no length: before it", 30, 30, 29, 1},
        {"no length: beyond it", 30, 30, 30.01f, 0},
        {"an end before the start", 50, 40, 45, 0},
    };
    for (const Case& c : cases) {
        const FadeLine f = fadeLine(c.start, c.end);
        const float w = std::clamp(f.perMetre * c.distance + f.at0, 0.0f, 1.0f);
        EXPECT_NEAR(w, c.weight, 1e-4f) << c.name;
    }
}

TEST(SurfaceTermsTest, GlossinessSetsTheHighlightsExponentAndScale) {
    EXPECT_FLOAT_EQ(specularTerms(0).exponent, 2);
    EXPECT_FLOAT_EQ(specularTerms(0).scale, 0.25f);
    EXPECT_FLOAT_EQ(specularTerms(0.5f).exponent, 64);
    EXPECT_FLOAT_EQ(specularTerms(1).exponent, 2048);
    EXPECT_FLOAT_EQ(specularTerms(1).scale, 1.25f);
    EXPECT_FLOAT_EQ(specularTerms(3).exponent, 2048) << "glossiness is clamped to 0–1";
    EXPECT_FLOAT_EQ(specularTerms(-1).scale, 0.25f);
}

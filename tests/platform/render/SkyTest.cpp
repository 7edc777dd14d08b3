// The sky's clouds in the frame: the material's cover sets how much of the sky is cloud, and its
// speed how far the clouds have drifted at a given time. The night sky's stars are few and small.
#include <cmath>

#include "RenderFixture.h"

using namespace rw;
using namespace rw::test;

namespace {

class SkyTest : public RenderFixture {
protected:
    std::shared_ptr<Material> sky = makeBuiltInMaterial("Sky_Sunny");

    void SetUp() override {
        RW_REQUIRE_GL();
        openWindow();
        // Looking up, so the clouds fill the frame.
        addCamera("Main Camera", {0, 1, 0}, {-40, 0, 0});
        // A plain blue sky with red clouds: the red in the frame is cloud.
        sky->skyTop = sky->skyHorizon = sky->groundColor = {0, 0, 1, 1};
        sky->cloudColor = {1, 0, 0, 1};
        sky->sunSize = 0;
        sky->haze = 0;
        sky->stars = 0;
        sky->cloudSpeed = 0;
        RenderSettings::current(engine).skybox = sky;
    }
    /// How much of the frame is cloud: the mean of the red channel (0 … 1; the sky has none).
    float cloudShare() const { return mean(0, 0, width, height).r; }
    static int largestDifference(const std::vector<uint8_t>& a, const std::vector<uint8_t>& b) {
        int d = 0;
        for (size_t i = 0; i < a.size() && i < b.size(); ++i) d = std::max(d, std::abs(a[i] - b[i]));
        return d;
    }
};

}  // namespace

TEST_F(SkyTest, TheCloudCoverSetsHowMuchOfTheSkyIsCloud) {
    float last = -1;
    for (float cover : {0.0f, 0.35f, 0.6f, 0.9f}) {
        sky->cloudCover = cover;
        draw();
        float share = cloudShare();
        if (cover == 0) {
            EXPECT_EQ(share, 0.0f) << "a sky without cover shows clouds";
        }
        EXPECT_GT(share, last) << "cover " << cover << " shows no more cloud than less cover";
        last = share;
    }
    EXPECT_GT(last, 0.5f) << "a cover of 0.9 leaves most of the sky clear";
}

TEST_F(SkyTest, TheCloudsDriftByTheMaterialsSpeedTimesTheTime) {
    sky->cloudCover = 0.5f;
    draw();
    std::vector<uint8_t> first = pixels;
    engine.runFor(0.5);
    draw();
    EXPECT_LE(largestDifference(first, pixels), 1) << "clouds without speed moved";

    // The same drift (speed × time) at two times shows the same clouds; another drift does not.
    const double dt = 1.0 / 60.0;
    auto drawWithDrift = [&](double drift) {
        double at = engine.time().timeExact() + dt;  // the time the next frame draws at
        sky->cloudSpeed = static_cast<float>(drift / at);
        draw();
    };
    drawWithDrift(1.5);
    std::vector<uint8_t> drifted = pixels;
    engine.runFor(2.0);
    drawWithDrift(1.5);
    EXPECT_LE(largestDifference(drifted, pixels), 2) << "the same drift at another time shows other clouds";
    drawWithDrift(1.8);
    EXPECT_GT(largestDifference(drifted, pixels), 40) << "the clouds did not move with the drift";
}

TEST_F(SkyTest, ANightSkyShowsFewSmallStarsAndADaySkyNone) {
    sky->skyTop = sky->skyHorizon = sky->groundColor = {0, 0, 0.1f, 1};
    sky->cloudCover = 0;
    // A star is white on the dark blue sky: its pixels are the ones with red in them.
    auto starPixels = [&] {
        int lit = 0;
        for (size_t i = 0; i + 3 < pixels.size(); i += 4) lit += pixels[i] > 12 ? 1 : 0;
        return lit;
    };
    draw();
    EXPECT_EQ(starPixels(), 0) << "a sky without stars shows some";
    sky->stars = 1;
    draw();
    const int lit = starPixels();
    EXPECT_GT(lit, 3) << "the night sky shows no stars";
    EXPECT_LT(lit, width * height / 50) << "more than one pixel in fifty is a star";
    // The stars are the same from frame to frame (they twinkle in place).
    std::vector<uint8_t> first = pixels;
    draw();
    int moved = 0;
    for (size_t i = 0; i + 3 < pixels.size(); i += 4) moved += (first[i] > 12) != (pixels[i] > 12) ? 1 : 0;
    EXPECT_LE(moved, lit / 4) << "the stars moved between two frames";
}

// The clouds' baked noise: a tile that repeats without a seam, holds the noise it is made from,
// and keeps the character of the clouds (a broad cover, a finer shading).
#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <cstdlib>

#include "platform/render/CloudNoise.h"

using namespace rw;

namespace {

constexpr int kSize = CloudNoise::kSize;

// Reads one channel as 0 to 1, wrapping coordinates round the tile. The second modulo is there for
// negative input, as % keeps the sign in C++: x = -1 gives -1, then kSize - 1. Texels lie row by
// row with two bytes each, so channel has to be 0 or 1.
float texel(const std::vector<uint8_t>& tile, int x, int y, int channel) {
    x = (x % kSize + kSize) % kSize;
    y = (y % kSize + kSize) % kSize;
    return tile[(static_cast<size_t>(y) * kSize + x) * 2 + channel] / 255.0f;
}

// Bakes on the first call and hands the same tile to every later one, so the tests share a single
// bake and must not depend on changing it.
const std::vector<uint8_t>& tile() {
    static const std::vector<uint8_t> t = CloudNoise::bake();
    return t;
}

// Ties a byte position within the texel to the function that byte is baked from; index and at have
// to belong together, or the texel comparison fails.
struct Channel {
    const char* name;
    int index;
    float (*at)(float, float);
};

class CloudNoiseChannelTest : public ::testing::TestWithParam<Channel> {};

}  // namespace

TEST_P(CloudNoiseChannelTest, TheTileHoldsTheNoiseAtItsTexelCentres) {
    const Channel& c = GetParam();
    ASSERT_EQ(tile().size(), static_cast<size_t>(kSize) * kSize * 2);
    const float texelUnits = CloudNoise::kPeriod / kSize;
    // The uneven strides sample a sparse grid across the whole tile, which keeps the test short
    // without checking only neighbouring texels.
    for (int y = 0; y < kSize; y += 37)
        for (int x = 0; x < kSize; x += 41) {
            float expected = c.at((x + 0.5f) * texelUnits, (y + 0.5f) * texelUnits);
            // Rounding to a byte moves a value by at most half a step, 0.5 / 255; the extra 1e-4
            // is for float error.
            ASSERT_NEAR(texel(tile(), x, y, c.index), expected, 0.5f / 255 + 1e-4f)
                << c.name << " at " << x << "," << y;
        }
}

TEST_P(CloudNoiseChannelTest, RepeatsEveryPeriodWithoutASeam) {
    const Channel& c = GetParam();
    const float p = CloudNoise::kPeriod;
    for (float x : {0.1f, 1.3f, 4.7f, 7.9f})
        for (float y : {0.2f, 3.3f, 6.1f}) {
            EXPECT_NEAR(c.at(x, y), c.at(x + p, y), 1e-4f) << c.name;
            // Going back two periods also brings negative coordinates into the check, where a
            // plain modulo would break the repeat.
            EXPECT_NEAR(c.at(x, y), c.at(x, y - 2 * p), 1e-4f) << c.name;
        }
    // Across the tile's edge neighbours differ no more than the largest step inside it.
    float inside = 0, across = 0;
    for (int i = 0; i < kSize; ++i) {
        for (int k = 1; k < kSize; ++k) {
            inside =
                std::max(inside, std::fabs(texel(tile(), k, i, c.index) - texel(tile(), k - 1, i, c.index)));
            inside =
                std::max(inside, std::fabs(texel(tile(), i, k, c.index) - texel(tile(), i, k - 1, c.index)));
        }
        // The first and last columns, and below them the first and last rows, become neighbours
        // once the tile repeats, so their difference is the step a viewer would see at the edge.
        across =
            std::max(across, std::fabs(texel(tile(), 0, i, c.index) - texel(tile(), kSize - 1, i, c.index)));
        across =
            std::max(across, std::fabs(texel(tile(), i, 0, c.index) - texel(tile(), i, kSize - 1, c.index)));
    }
    EXPECT_GT(inside, 0.0f) << c.name << " is flat";
    EXPECT_LE(across, inside) << c.name << " shows a seam at the tile's edge";
}

TEST_P(CloudNoiseChannelTest, SpreadsOverTheRangeAroundTheMiddle) {
    const Channel& c = GetParam();
    double sum = 0;
    // Both start at the opposite end of the range, so the first texel already replaces them.
    float lo = 1, hi = 0;
    for (int y = 0; y < kSize; ++y)
        for (int x = 0; x < kSize; ++x) {
            float v = texel(tile(), x, y, c.index);
            sum += v;
            lo = std::min(lo, v);
            hi = std::max(hi, v);
        }
    double mean = sum / (static_cast<double>(kSize) * kSize);
    EXPECT_NEAR(mean, 0.5, 0.1) << c.name;
    EXPECT_LT(lo, 0.25f) << c.name;
    EXPECT_GT(hi, 0.75f) << c.name;
}

INSTANTIATE_TEST_SUITE_P(Channels, CloudNoiseChannelTest,
                         ::testing::Values(Channel{"cover", 0, &CloudNoise::cover},
                                           Channel{"shade", 1, &CloudNoise::shade}),
                         [](const auto& info) { return std::string(info.param.name); });

TEST(CloudNoiseTest, TheShadingIsFinerThanTheCover) {
    // The mean step between neighbouring texels: the shade's noise starts 2.1 times finer.
    double cover = 0, shade = 0;
    for (int y = 0; y < kSize; ++y)
        for (int x = 1; x < kSize; ++x) {
            // Starting at x = 1 gives each texel a left neighbour. Both sums have the same number
            // of terms, so they compare like the means without a division.
            cover += std::fabs(texel(tile(), x, y, 0) - texel(tile(), x - 1, y, 0));
            shade += std::fabs(texel(tile(), x, y, 1) - texel(tile(), x - 1, y, 1));
        }
    // The factor 1.5 stays well under the 2.1 between the two scales, because step size does not
    // grow strictly in line with fineness.
    EXPECT_GT(shade, cover * 1.5);
}

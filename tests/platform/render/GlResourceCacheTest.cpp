// The GPU copies' own work on the CPU: the smaller mipmap levels of a painted texture.
#include <gtest/gtest.h>

#include <cstdint>
#include <vector>

#include "platform/render/GlResourceCache.h"

using namespace rw;

TEST(GlResourceCache, EachSmallerLevelIsTheMeanOfTheTexelsUnderIt) {
    struct Case {
        const char* name;
        int width, height;
        std::vector<uint8_t> image;
        int expectWidth, expectHeight;
        std::vector<uint8_t> expect;
    };
    // In the first case the four reds 0, 100, 200 and 1 sum to 301, a mean of 75.25 that becomes
    // 75, while blue has 510 / 4 = 127.5, which rounds up to 128. In the second, the left half
    // averages 10, 30, 10, 30 to 20 and the right half 200, 200, 100, 100 to 150.
    const Case cases[] = {
        {"2 × 2 to one texel, every channel, rounded",
         2,
         2,
         {0, 10, 255, 255, 100, 20, 255, 0, 200, 30, 0, 255, 1, 41, 0, 0},
         1,
         1,
         {75, 25, 128, 128}},
        {"4 × 2: left and right halves apart",
         4,
         2,
         {10, 10, 10, 10, 30, 30, 30, 30, 200, 200, 200, 200, 200, 200, 200, 200,
          10, 10, 10, 10, 30, 30, 30, 30, 100, 100, 100, 100, 100, 100, 100, 100},
         2,
         1,
         {20, 20, 20, 20, 150, 150, 150, 150}},
        {"one texel high: pairs along the row", 4, 1, {0, 0, 0, 0, 100, 100, 100, 100, 8, 8, 8, 8, 8, 8, 8, 8},
         2, 1, {50, 50, 50, 50, 8, 8, 8, 8}},
    };
    for (const Case& c : cases) {
        std::vector<uint8_t> out;
        // The output starts empty, so halveImage has to size it itself, at four bytes a texel.
        halveImage(c.image.data(), c.width, c.height, out);
        EXPECT_EQ(out.size(), static_cast<size_t>(c.expectWidth * c.expectHeight * 4)) << c.name;
        EXPECT_EQ(out, c.expect) << c.name;
    }
}

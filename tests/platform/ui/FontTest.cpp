// The glyph atlas that every pixel size shares: packing, the limit on pages kept across frames,
// and the stepped sizes of a text whose scale is being animated.
#include <gtest/gtest.h>

#include <cmath>
#include <map>
#include <set>
#include <string>

#include "platform/core/Engine.h"
#include "platform/ui/Font.h"
#include "platform/ui/RectTransform.h"
#include "platform/ui/Text.h"
#include "platform/ui/UiDrawList.h"
#include "platform/ui/UiFactory.h"
#include "platform/ui/UiSystem.h"

using namespace rw;

namespace {

std::unique_ptr<Font> loadFont() {
    std::string error;
    auto font = Font::loadDefault("", error);
    EXPECT_NE(font, nullptr) << error;
    return font;
}

const std::string kAscii = [] {
    std::string s;
    for (char c = '!'; c <= '~'; ++c) s += c;
    return s;
}();

struct Placed {
    uint32_t codepoint;
    int size;
    GlyphBitmap bitmap;
};

// Every glyph of kAscii at each size in [from, to].
std::vector<Placed> rasteriseSizes(Font& font, int from, int to) {
    std::vector<Placed> out;
    for (int size = from; size <= to; ++size)
        for (char c : kAscii) {
            const GlyphBitmap* g = font.glyph(static_cast<unsigned char>(c), size);
            EXPECT_NE(g, nullptr) << c << " at " << size;
            if (g && g->page) out.push_back({static_cast<unsigned char>(c), size, *g});
        }
    return out;
}

uint8_t at(const GlyphPage& page, int x, int y) {
    return page.pixels()[static_cast<size_t>(y) * GlyphPage::kSize + static_cast<size_t>(x)];
}

// The bitmap's pixels, row by row.
std::vector<uint8_t> pixelsOf(const GlyphBitmap& g) {
    std::vector<uint8_t> out;
    for (int y = 0; y < g.height; ++y)
        for (int x = 0; x < g.width; ++x) out.push_back(at(*g.page, g.atlasX + x, g.atlasY + y));
    return out;
}

TEST(GlyphAtlasTest, GlyphsOfManySizesShareAFewPagesWithoutTouching) {
    auto font = loadFont();
    ASSERT_TRUE(font);
    // 41 pixel sizes of 94 glyphs: one page a size would be 41 pages.
    std::vector<Placed> placed = rasteriseSizes(*font, 8, 48);
    ASSERT_EQ(font->glyphCount(), 41u * kAscii.size());
    EXPECT_LE(font->pages().size(), 2u);

    // The glyphs with their gaps would fill this many pages packed perfectly; shelves of glyphs of
    // about one height lose at most a quarter of that.
    double area = 0;
    std::map<const GlyphPage*, std::vector<const Placed*>> byPage;
    for (const Placed& p : placed) {
        area += (p.bitmap.width + 1.0) * (p.bitmap.height + 1.0);
        byPage[p.bitmap.page].push_back(&p);
    }
    const double pageArea = static_cast<double>(GlyphPage::kSize) * GlyphPage::kSize;
    EXPECT_LE(static_cast<double>(font->pages().size()), std::ceil(area / (0.75 * pageArea)))
        << "glyphs of different sizes fill the shelves of a page";

    for (auto& [page, glyphs] : byPage) {
        // No two rectangles overlap, nor touch: each keeps a blank pixel to its right and below.
        std::vector<uint8_t> owner(static_cast<size_t>(GlyphPage::kSize) * GlyphPage::kSize, 0);
        for (const Placed* p : glyphs) {
            const GlyphBitmap& g = p->bitmap;
            ASSERT_GE(g.atlasX, 1);
            ASSERT_GE(g.atlasY, 1);
            ASSERT_LT(g.atlasX + g.width, GlyphPage::kSize);
            ASSERT_LT(g.atlasY + g.height, GlyphPage::kSize);
            for (int y = g.atlasY; y <= g.atlasY + g.height; ++y)
                for (int x = g.atlasX; x <= g.atlasX + g.width; ++x) {
                    uint8_t& o = owner[static_cast<size_t>(y) * GlyphPage::kSize + static_cast<size_t>(x)];
                    ASSERT_EQ(o, 0) << static_cast<char>(p->codepoint) << " at " << p->size
                                    << " overlaps another glyph at " << x << ", " << y;
                    o = 1;
                }
            for (int y = g.atlasY; y <= g.atlasY + g.height; ++y)
                ASSERT_EQ(at(*page, g.atlasX + g.width, y), 0) << "the gap right of a glyph stays blank";
            for (int x = g.atlasX; x <= g.atlasX + g.width; ++x)
                ASSERT_EQ(at(*page, x, g.atlasY + g.height), 0) << "the gap below a glyph stays blank";
        }
    }

    // A glyph asked for again is the same bitmap, with the same pixels as in a font that holds
    // only it: packing neither moves nor spoils what is there.
    const GlyphBitmap* again = font->glyph('g', 31);
    auto alone = loadFont();
    const GlyphBitmap* single = alone->glyph('g', 31);
    ASSERT_TRUE(again && single);
    EXPECT_EQ(font->glyphCount(), 41u * kAscii.size());
    EXPECT_EQ(pixelsOf(*again), pixelsOf(*single));
    EXPECT_EQ(font->glyph(' ', 31)->page, nullptr) << "a space has no pixels to keep";
}

TEST(GlyphAtlasTest, PagesPastTheLimitAreEmptiedAtTheNextFrameStartOnly) {
    auto font = loadFont();
    ASSERT_TRUE(font);
    font->setPageLimit(1);
    std::vector<Placed> frame = rasteriseSizes(*font, 20, 70);
    ASSERT_GT(font->pages().size(), 1u) << "one frame may need more pages than the limit";
    // Everything this frame placed is still where it was put (a draw list made of it stays valid).
    const Placed& first = frame.front();
    auto alone = loadFont();
    EXPECT_EQ(pixelsOf(first.bitmap), pixelsOf(*alone->glyph(first.codepoint, first.size)));
    EXPECT_EQ(font->clears(), 0);

    font->beginFrame();
    EXPECT_EQ(font->clears(), 1);
    EXPECT_EQ(font->pages().size(), 1u);
    EXPECT_EQ(font->glyphCount(), 0u);
    EXPECT_FALSE(font->hasGlyph(first.codepoint, first.size));
    const GlyphBitmap* refilled = font->glyph(first.codepoint, first.size);
    ASSERT_NE(refilled, nullptr);
    EXPECT_EQ(pixelsOf(*refilled), pixelsOf(first.bitmap)) << "rasterised again as it was";

    // Frames within the limit keep their glyphs.
    font->beginFrame();
    font->beginFrame();
    EXPECT_EQ(font->clears(), 1);
    EXPECT_TRUE(font->hasGlyph(first.codepoint, first.size));
}

TEST(GlyphAtlasTest, AFrameThatAloneNeedsMorePagesRaisesTheLimitInsteadOfEmptyingEveryFrame) {
    auto font = loadFont();
    ASSERT_TRUE(font);
    font->setPageLimit(1);
    rasteriseSizes(*font, 20, 70);
    font->beginFrame();             // emptied
    rasteriseSizes(*font, 20, 70);  // the same text again needs the same pages
    const size_t needed = font->pages().size();
    ASSERT_GT(needed, 1u);
    font->beginFrame();
    EXPECT_EQ(font->clears(), 1) << "not emptied twice in a row";
    EXPECT_EQ(font->pageLimit(), static_cast<int>(needed));
    EXPECT_EQ(font->pages().size(), needed);
}

TEST(GlyphAtlasTest, ChangedPixelsAreReportedOnceAsOneRectangle) {
    auto font = loadFont();
    ASSERT_TRUE(font);
    const GlyphBitmap* a = font->glyph('A', 40);
    ASSERT_TRUE(a && a->page);
    GlyphPage& page = *a->page;
    EXPECT_EQ(page.takeChanged(), (PixelRect{0, 0, GlyphPage::kSize, GlyphPage::kSize}))
        << "a new page is sent whole";
    EXPECT_TRUE(page.takeChanged().empty()) << "nothing changed since";
    const uint64_t version = page.version();
    const GlyphBitmap* b = font->glyph('B', 40);
    const GlyphBitmap* c = font->glyph('C', 40);
    font->glyph('A', 40);  // already there: changes nothing
    EXPECT_GT(page.version(), version);
    PixelRect changed = page.takeChanged();
    PixelRect expected{b->atlasX, b->atlasY, b->width, b->height};
    expected.add({c->atlasX, c->atlasY, c->width, c->height});
    EXPECT_EQ(changed, expected);
    EXPECT_LT(changed.width * changed.height, GlyphPage::kSize * GlyphPage::kSize / 100);
}

struct RasterSizeCase {
    const char* name;
    int screenSize;
    bool scaleChanging;
    int expected;
};

class RasterSizeTest : public ::testing::TestWithParam<RasterSizeCase> {};

TEST_P(RasterSizeTest, IsTheScreenSizeAtRestAndAStepWhileTheScaleChanges) {
    const RasterSizeCase& c = GetParam();
    EXPECT_EQ(Text::rasterSize(c.screenSize, c.scaleChanging), c.expected);
}

INSTANTIATE_TEST_SUITE_P(Sizes, RasterSizeTest,
                         ::testing::Values(RasterSizeCase{"AtRestExact", 50, false, 50},
                                           RasterSizeCase{"AtRestLargest", 300, false, 256},
                                           RasterSizeCase{"AtRestSmallest", 0, false, 1},
                                           RasterSizeCase{"ChangingSmallIsExact", 12, true, 12},
                                           RasterSizeCase{"ChangingJustAboveTheFirstStep", 13, true, 15},
                                           RasterSizeCase{"ChangingOnAStep", 24, true, 24},
                                           RasterSizeCase{"ChangingJustAboveAStep", 25, true, 29},
                                           RasterSizeCase{"ChangingLarge", 200, true, 229},
                                           RasterSizeCase{"ChangingLargest", 256, true, 256}),
                         [](const auto& info) { return std::string(info.param.name); });

TEST(RasterSizeSteps, NeverSmallerThanTheScreenAndAtMostASixthLarger) {
    std::set<int> steps;
    for (int s = 1; s <= 256; ++s) {
        int r = Text::rasterSize(s, true);
        EXPECT_GE(r, s);
        EXPECT_LE(r, s * 1.19 + 1) << s;
        EXPECT_EQ(Text::rasterSize(r, true), r) << "a step is its own step";
        steps.insert(r);
    }
    EXPECT_LE(steps.size(), 12u + 19u) << "a pop-in from nothing to full size uses few sizes";
}

TEST(AnimatedTextTest, APopInRasterisesAFewSteppedSizesThenItsOwnSizeAtRest) {
    Engine engine;
    std::string error;
    ASSERT_TRUE(UiSystem::of(engine).loadFont(error)) << error;
    Font& font = *UiSystem::of(engine).font();
    GameObject* canvas = createCanvas(engine);  // 1280 × 720: scale 1
    GameObject* o = createUiObject(engine, "Play", canvas);
    rectTransformOf(o)->sizeDelta = {400, 120};
    Text* t = o->addComponent<Text>();
    t->text = "P";
    t->fontSize = 50;
    UiDrawList list;
    auto widthOfP = [&] {
        UiSystem::of(engine).buildDrawList(list);
        EXPECT_EQ(list.vertices.size(), 6u);
        return list.vertices.empty() ? 0.0f : list.vertices[2].x - list.vertices[0].x;
    };
    widthOfP();
    const float restWidth = widthOfP();
    // Scale 0.02 → 1.2 → 1 over 60 frames, as a pop-in with an overshoot does. Each frame's P is
    // as wide as a P rasterised at that frame's own size (within the bitmaps' rounding).
    auto reference = loadFont();
    float largestError = 0;
    for (int f = 1; f <= 60; ++f) {
        float k = f <= 40 ? 0.02f + 1.18f * static_cast<float>(f) / 40.0f
                          : 1.2f - 0.2f * static_cast<float>(f - 40) / 20.0f;
        o->transform().setLocalScale({k, k, 1});
        float w = widthOfP();
        const GlyphBitmap* own = reference->glyph('P', static_cast<int>(std::lround(50 * k)));
        largestError = std::max(largestError, std::fabs(w - static_cast<float>(own->width)));
    }
    EXPECT_LT(largestError, 2.5f) << "a glyph made at a step is drawn at the text's own size";
    // Above the smallest sizes, only the steps (and the size at rest) were rasterised.
    int sizes = 0;
    for (int s = Text::kFirstRasterStep + 1; s <= 256; ++s) {
        if (!font.hasGlyph('P', s)) continue;
        ++sizes;
        EXPECT_TRUE(s == 50 || Text::rasterSize(s, true) == s) << s << " is not a step";
    }
    EXPECT_LE(sizes, 11) << "not one size a frame";
    EXPECT_TRUE(font.hasGlyph('P', 50));
    EXPECT_FALSE(font.hasGlyph('P', 55)) << "55 is passed through but not a step";

    // At rest again, the glyph is its exact size: drawn as before the animation, from the bitmap
    // made at 50 pixels.
    widthOfP();
    EXPECT_FLOAT_EQ(widthOfP(), restWidth);
    const GlyphBitmap* exact = font.glyph('P', 50);
    EXPECT_FLOAT_EQ(list.vertices[0].u, static_cast<float>(exact->atlasX) / GlyphPage::kSize);
}

}  // namespace

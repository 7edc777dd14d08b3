// Text layout (wrapping, alignment, best fit), crisp rasterisation and the font's start-up check.
#include <gtest/gtest.h>

#include <cmath>

#include "platform/core/Engine.h"
#include "platform/ui/Font.h"
#include "platform/ui/RectTransform.h"
#include "platform/ui/Text.h"
#include "platform/ui/UiDrawList.h"
#include "platform/ui/UiFactory.h"
#include "platform/ui/UiSystem.h"

using namespace rw;

namespace {

// Each test gets its own engine with the font loaded in SetUp. The helpers lay text out straight
// from the font, with no canvas or game object, so expected numbers come from the font's own
// measurements.
class TextTest : public ::testing::Test {
protected:
    Engine engine;
    Font* font = nullptr;
    void SetUp() override {
        std::string error;
        ASSERT_TRUE(UiSystem::of(engine).loadFont(error)) << error;
        font = UiSystem::of(engine).font();
    }
    TextLayout lay(const std::string& s, float size, Rect r, TextAlignment a, bool wrap = true) {
        std::vector<uint32_t> cps;
        decodeUtf8(s, cps);
        TextLayout out;
        Text::layoutText(*font, cps, size, r, a, wrap, 1.0f, out);
        return out;
    }
    // A rectangle a million units wide keeps the text from wrapping, so this is its natural width.
    // Tests size their boxes from it instead of hard-coding glyph widths.
    float widthOf(const std::string& s, float size) {
        return lay(s, size, {0, 0, 1e6f, 1e6f}, TextAlignment::UpperLeft).width;
    }
};

TEST_F(TextTest, MissingFontNamesEveryPlaceItLooked) {
    std::string error;
    EXPECT_EQ(Font::loadFirst({"nowhere/a.ttf", "elsewhere/DejaVuSans.ttf"}, error), nullptr);
    EXPECT_NE(error.find("nowhere/a.ttf"), std::string::npos) << error;
    EXPECT_NE(error.find("elsewhere/DejaVuSans.ttf"), std::string::npos) << error;
    EXPECT_NE(error.find("fonts-dejavu-core"), std::string::npos) << error;
    auto paths = Font::searchPaths("game/assets");
    ASSERT_FALSE(paths.empty());
    EXPECT_EQ(paths.front(), "game/assets/fonts/DejaVuSans.ttf") << "the assets folder is looked in first";
}

TEST_F(TextTest, WrapsAtSpacesAndAlignsEachLine) {
    // "three" is the widest of the words, and two spare units leave no room for a second word, so
    // each word gets its own line.
    float wordW = widthOf("three", 20);
    Rect r{100, 100, wordW + 2, 200};
    TextLayout l = lay("one two three", 20, r, TextAlignment::UpperLeft);
    EXPECT_EQ(l.lineCount, 3);
    // Thirteen characters less the two break spaces leave 3 + 3 + 5 = 11 glyphs.
    ASSERT_EQ(l.glyphs.size(), 11u) << "the spaces where lines break are dropped";
    EXPECT_FLOAT_EQ(l.glyphs[0].x, 100);
    // y grows upwards: the rectangle's top is 100 + 200 = 300, and the baseline lies one ascent
    // below it.
    EXPECT_NEAR(l.glyphs[0].baseline, 300 - font->ascent(20), 1e-3) << "first line hangs from the top";
    // Glyph 3 is the "t" of "two", the first on the second line.
    EXPECT_GT(l.glyphs[0].baseline, l.glyphs[3].baseline);
    EXPECT_TRUE(l.fits);

    TextLayout right = lay("one two three", 20, r, TextAlignment::UpperRight);
    const auto& lastOfFirstLine = right.glyphs[2];  // "e" of "one"
    EXPECT_NEAR(lastOfFirstLine.x + font->advance('e', 20), r.xMax(), 1e-3);

    TextLayout mid = lay("one", 20, r, TextAlignment::MiddleCenter);
    float lineW = widthOf("one", 20);
    EXPECT_NEAR(mid.glyphs[0].x, r.center().x - lineW / 2, 1e-3);
    float blockTop = mid.glyphs[0].baseline + font->ascent(20);
    // The descent is added, not subtracted: it is an offset on the same upward axis as the ascent.
    float blockBottom = mid.glyphs[0].baseline + font->descent(20);
    EXPECT_NEAR((blockTop + blockBottom) / 2, r.center().y, 1e-3);

    TextLayout noWrap = lay("one two three", 20, r, TextAlignment::UpperLeft, false);
    EXPECT_EQ(noWrap.lineCount, 1);
    EXPECT_FALSE(noWrap.fits);
    EXPECT_EQ(lay("a\nb", 20, r, TextAlignment::UpperLeft).lineCount, 2);
    // Sixteen letters go into lines as wide as "abcd" plus one unit. Letters differ in width, so
    // the lines need not hold four each; only the count of lines is checked.
    EXPECT_EQ(
        lay("abcdefghijklmnop", 20, {0, 0, widthOf("abcd", 20) + 1, 500}, TextAlignment::UpperLeft).lineCount,
        4)
        << "a word longer than a line is broken";
}

TEST_F(TextTest, BestFitPicksTheLargestSizeThatFits) {
    GameObject* canvas = createCanvas(engine);
    GameObject* o = createUiObject(engine, "Label", canvas);
    rectTransformOf(o)->sizeDelta = {300, 40};
    Text* t = o->addComponent<Text>();
    t->text = "Not Enough Money";
    t->bestFit = true;
    t->minSize = 8;
    t->maxSize = 60;
    const TextLayout* l = t->layout();
    ASSERT_NE(l, nullptr);
    EXPECT_TRUE(l->fits);
    EXPECT_LT(l->size, 60);
    EXPECT_GE(l->size, 8);
    // One size larger would not fit.
    TextLayout bigger = lay(t->text, l->size + 1, rectTransformOf(o)->rect(), t->alignment);
    EXPECT_FALSE(bigger.fits);

    rectTransformOf(o)->sizeDelta = {2000, 400};
    EXPECT_EQ(t->layout()->size, 60) << "the layout is redone when the rectangle changes";
}

TEST_F(TextTest, GlyphsAreRasterisedAtTheirScreenSizeOnWholePixels) {
    GameObject* canvas = createCanvas(engine);
    GameObject* o = createUiObject(engine, "Timer", canvas);
    rectTransformOf(o)->sizeDelta = {300, 60};
    Text* t = o->addComponent<Text>();
    t->text = "1:30";
    t->fontSize = 20;
    // Set by hand, as no window is open. It must come before localToScreen(), whose result carries
    // the canvas scale into populate().
    engine.screen() = Screen{2560, 1440, 1};  // canvas scale 2
    UiDrawList list;
    RectTransform* rt = rectTransformOf(o);
    t->populate(list, rt->localToScreen(), rt->rect());
    // Four characters, each a quad of two triangles with six vertices.
    ASSERT_EQ(list.vertices.size(), 4u * 6u);
    EXPECT_TRUE(font->hasGlyph('1', 40)) << "20 units at scale 2 is a 40-pixel font";
    for (const UiVertex& v : list.vertices) {
        EXPECT_FLOAT_EQ(v.x, std::round(v.x));
        EXPECT_FLOAT_EQ(v.y, std::round(v.y));
    }
    // The outline draws four copies behind, the shadow one more.
    t->outline = true;
    t->shadow = true;
    list.clear();
    t->populate(list, rt->localToScreen(), rt->rect());
    // The text, four outline copies and one shadow make six layers: 6 × 4 glyphs × 6 vertices =
    // 144.
    EXPECT_EQ(list.vertices.size(), 6u * 4u * 6u);
}

TEST(Utf8Test, DecodesMultiByteAndReplacesInvalidBytes) {
    std::vector<uint32_t> cps;
    decodeUtf8("a\xC3\xA9\xE2\x80\xA6\xF0\x9F\x9A\x97", cps);
    EXPECT_EQ(cps, (std::vector<uint32_t>{'a', 0xE9, 0x2026, 0x1F697}));
    // 0xFF cannot begin a UTF-8 sequence, and the closing 0xC3 lacks its second byte. The literal
    // is split because "b" is a hex digit and would otherwise join the \xFF escape. The result
    // also shows that decoding replaces what the vector held.
    decodeUtf8(
        "\xFF"
        "b\xC3",
        cps);
    EXPECT_EQ(cps, (std::vector<uint32_t>{0xFFFD, 'b', 0xFFFD}));
}

}  // namespace

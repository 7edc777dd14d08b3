// Image geometry (fills, slicing) and the display-alpha fade.
#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>

#include "platform/core/Engine.h"
#include "platform/ui/Image.h"
#include "platform/ui/RectTransform.h"
#include "platform/ui/Sprite.h"
#include "platform/ui/UiDrawList.h"
#include "platform/ui/UiFactory.h"
#include "platform/ui/UiSystem.h"

using namespace rw;

namespace {

// True when the point lies inside one of the list's triangles.
bool covers(const UiDrawList& list, Vector2 p) {
    // The list holds separate triangles, three vertices each with no shared indices. Writing the
    // bound as i + 2 < size keeps an empty list from underflowing the unsigned size.
    for (size_t i = 0; i + 2 < list.vertices.size(); i += 3) {
        const UiVertex &a = list.vertices[i], &b = list.vertices[i + 1], &c = list.vertices[i + 2];
        // Twice the signed area of the triangle u, v, q: positive when q lies to the left of the
        // line from u to v, negative to its right and zero on the line.
        auto side = [](const UiVertex& u, const UiVertex& v, Vector2 q) {
            return (v.x - u.x) * (q.y - u.y) - (v.y - u.y) * (q.x - u.x);
        };
        float d1 = side(a, b, p), d2 = side(b, c, p), d3 = side(c, a, p);
        // The point is outside when the three signs disagree, so triangles of either winding are
        // accepted. Zero counts as neither sign, so a point on an edge is covered; a point that a
        // test expects to be outside must keep clear of the edges.
        bool neg = d1 < 0 || d2 < 0 || d3<0, pos = d1> 0 || d2 > 0 || d3 > 0;
        if (!(neg && pos)) return true;
    }
    return false;
}

class ImageTest : public ::testing::Test {
protected:
    Engine engine;
    // Built by a member initializer from the engine, so the engine has to stay declared above it.
    GameObject* canvas = createCanvas(engine);
    Image* image = nullptr;
    UiDrawList list;

    void SetUp() override {
        GameObject* o = createUiObject(engine, "Img", canvas);
        RectTransform* rt = rectTransformOf(o);
        rt->sizeDelta = {200, 100};  // centred on the screen: (540, 310) – (740, 410)
        image = o->addComponent<Image>();
    }
    // Fills the list straight from the image's current fields, without running a frame, so a test
    // can change a field and look at the result at once. Clearing first matters because area() and
    // covers() would otherwise also see the triangles of the previous draw.
    void draw() {
        list.clear();
        image->populate(list, rectTransformOf(&image->gameObject())->localToScreen(),
                        rectTransformOf(&image->gameObject())->rect());
    }
};

TEST_F(ImageTest, RadialFillGrowsClockwiseFromTheTop) {
    image->imageType = ImageType::Filled;
    image->fillMethod = FillMethod::Radial360;
    struct Case {
        float amount;
        float areaShare;  // of the rectangle
        std::vector<Vector2> inside, outside;
    };
    // Centre (640, 360); the top-right quadrant is x > 640, y > 360.
    const std::vector<Case> cases = {
        {0.0f, 0.0f, {}, {{645, 400}, {600, 400}}},
        {0.125f, 0.125f, {{650, 405}}, {{735, 365}, {630, 400}}},  // top centre to the top-right corner
        {0.25f, 0.25f, {{700, 400}, {735, 365}}, {{700, 320}, {600, 400}}},
        {0.5f, 0.5f, {{700, 320}, {645, 315}}, {{635, 315}, {600, 400}}},  // the whole right half
        {0.75f, 0.75f, {{600, 320}}, {{600, 400}}},
        {1.0f, 1.0f, {{545, 405}, {735, 315}}, {}},
    };
    for (const Case& c : cases) {
        image->fillAmount = c.amount;
        draw();
        // At 0.125 the edge of the fill reaches the top-right corner and the piece is 100 · 50 / 2
        // = 2500 px², an eighth of 20000. The turn is therefore measured in the rectangle
        // stretched to a square; a true 45° on the screen would cover just 1250 px².
        EXPECT_NEAR(list.area(), c.areaShare * 200 * 100, 1.0f) << "fill " << c.amount;
        for (Vector2 p : c.inside)
            EXPECT_TRUE(covers(list, p)) << "fill " << c.amount << " at " << p.x << "," << p.y;
        for (Vector2 p : c.outside)
            EXPECT_FALSE(covers(list, p)) << "fill " << c.amount << " at " << p.x << "," << p.y;
    }

    // Counter-clockwise, a quarter covers the top-left quadrant instead.
    image->fillClockwise = false;
    // The loop above ended with an amount of 1, which would cover both points below, so the amount
    // has to be set again.
    image->fillAmount = 0.25f;
    draw();
    EXPECT_TRUE(covers(list, {600, 400}));
    EXPECT_FALSE(covers(list, {700, 400}));
}

TEST_F(ImageTest, RadialFillTextureCoordinatesFollowThePositions) {
    std::vector<Image::FillPoint> fan;
    Image::radialFill({0, 0, 200, 100}, 0.3f, 0, true, fan);
    // At 0.3 the fill has passed the top-right corner (0.125) but not the bottom-right one
    // (0.375), so the fan needs at least its hub, the start, that one corner and the end point.
    // The assertion also guards the access to fan[1].
    ASSERT_GE(fan.size(), 4u);
    for (const auto& p : fan) {
        EXPECT_NEAR(p.uv.x, p.position.x / 200.0f, 1e-5);
        // Positions grow upwards and v grows downwards: a point on the top edge, y = 100, has v =
        // 0, and one on the bottom edge has v = 1.
        EXPECT_NEAR(p.uv.y, 1.0f - p.position.y / 100.0f, 1e-5) << "v runs from the top of the picture";
    }
    EXPECT_EQ(fan[1].position, Vector2(100, 100)) << "starts at the top centre";
}

TEST_F(ImageTest, LinearFillsCutFromTheirOrigin) {
    image->imageType = ImageType::Filled;
    image->fillAmount = 0.25f;
    struct Case {
        FillMethod method;
        int origin;
        Vector2 in, out;
    };
    // A quarter of the rectangle is a strip 50 wide or 25 high. Origin 0 starts at the left or
    // bottom (x 540 – 590, y 310 – 335), origin 1 at the right or top (x 690 – 740, y 385 – 410).
    // Each case probes one point in its strip and one just beyond it.
    const Case cases[] = {
        {FillMethod::Horizontal, 0, {560, 360}, {600, 360}},
        {FillMethod::Horizontal, 1, {720, 360}, {680, 360}},
        {FillMethod::Vertical, 0, {640, 320}, {640, 340}},
        {FillMethod::Vertical, 1, {640, 400}, {640, 380}},
    };
    for (const Case& c : cases) {
        image->fillMethod = c.method;
        image->fillOrigin = c.origin;
        draw();
        EXPECT_NEAR(list.area(), 5000.0f, 0.5f);
        EXPECT_TRUE(covers(list, c.in));
        EXPECT_FALSE(covers(list, c.out));
    }
    image->setFillAmount(3.0f);
    EXPECT_EQ(image->fillAmount, 1.0f) << "fill amounts stay within 0 … 1";
}

TEST_F(ImageTest, SlicedImageKeepsItsBordersUnscaled) {
    image->sprite = "RoundedRect";  // 64 px with 24 px borders
    image->imageType = ImageType::Sliced;
    draw();
    // Three columns by three rows, with two triangles of three vertices for each piece. The pieces
    // are 24, 152 and 24 wide and 24, 52 and 24 high. It is an assertion because the vertices are
    // indexed below.
    ASSERT_EQ(list.vertices.size(), 9u * 6u);
    // The lower-left corner piece is exactly 24 × 24 and shows the sprite's own corner.
    const UiVertex& a = list.vertices[0];
    // Vertices 0 and 2 are opposite corners of the first piece, so their difference gives its
    // width and height.
    const UiVertex& c = list.vertices[2];
    EXPECT_NEAR(c.x - a.x, 24, 1e-4);
    EXPECT_NEAR(c.y - a.y, 24, 1e-4);
    EXPECT_NEAR(c.u, 24.0f / 64.0f, 1e-5);
    // The nine pieces together still fill the rectangle, the middle one included.
    EXPECT_NEAR(list.area(), 200 * 100, 0.5f);
}

TEST_F(ImageTest, DisplayAlphaMultipliesTheColour) {
    image->color = {1, 0.5f, 0.25f, 0.5f};
    image->setDisplayAlpha(0.5f);
    draw();
    ASSERT_FALSE(list.vertices.empty());
    // The image's own alpha times the display alpha: 0.5 · 0.5 = 0.25. Green stays at 0.5 in the
    // next check, so the colour channels are not multiplied by alpha.
    EXPECT_FLOAT_EQ(list.vertices[0].color.a, 0.25f);
    EXPECT_FLOAT_EQ(list.vertices[0].color.g, 0.5f);
    image->setDisplayAlpha(0);
    draw();
    EXPECT_TRUE(list.vertices.empty()) << "a fully faded image draws nothing";
}

class FadeTest : public ImageTest, public ::testing::WithParamInterface<float> {};

TEST_P(FadeTest, FadeRunsInRealTimeWhateverTheTimeScale) {
    engine.time().setTimeScale(GetParam());
    image->setDisplayAlpha(0);
    image->crossFadeAlpha(1, 0.5f);
    // Five steps of 0.05 s make half of the 0.5 s fade, so the alpha is halfway from 0 to 1 even
    // with the time scale at 0. The fade moves on with the frames, so it needs them to run.
    engine.runFor(0.25, 0.05);
    EXPECT_NEAR(image->displayAlpha(), 0.5f, 1e-4);
    EXPECT_TRUE(image->isFading());
    engine.runFor(0.25, 0.05);
    // The end is compared as an exact float, unlike the halfway value: the fade has to land on its
    // target instead of stopping a rounding error short of it.
    EXPECT_FLOAT_EQ(image->displayAlpha(), 1.0f);
    EXPECT_FALSE(image->isFading());
}

// Test names may not contain a dot, so the scale is written in percent: 0.2 becomes
// Scale20Percent.
INSTANTIATE_TEST_SUITE_P(TimeScales, FadeTest, ::testing::Values(1.0f, 0.2f, 0.0f), [](const auto& info) {
    return "Scale" + std::to_string(static_cast<int>(info.param * 100)) + "Percent";
});

TEST_F(ImageTest, FadeInGameTimeFollowsTheTimeScaleWhenAsked) {
    engine.time().setTimeScale(0.2f);
    // The last argument, false, makes the fade count game time. At scale 0.2 one real second is a
    // fifth of the one-second fade from 1 to 0, which leaves 0.8.
    image->crossFadeAlpha(0, 1.0f, false);
    engine.runFor(1.0, 0.05);  // 0.2 s of game time
    EXPECT_NEAR(image->displayAlpha(), 0.8f, 1e-3);
    engine.time().setTimeScale(0);
    engine.runFor(1.0, 0.05);
    EXPECT_NEAR(image->displayAlpha(), 0.8f, 1e-3) << "a stopped clock holds a game-time fade";
    // A new fade starts from wherever the alpha is; duration 0 sets it at once.
    image->crossFadeAlpha(0.3f, 0);
    EXPECT_FLOAT_EQ(image->displayAlpha(), 0.3f);
    EXPECT_FALSE(image->isFading());
}

// A simple image leaves out the cells of its picture that are fully transparent (they change no
// pixel when blended) and draws every part that shows: wherever a filtered sample can see a texel
// that is not fully transparent, a triangle covers the pixel.
class PictureCellsTest : public ImageTest, public ::testing::WithParamInterface<std::string> {};

TEST_P(PictureCellsTest, ASimpleImageDrawsEveryPartOfItsPictureThatShows) {
    image->sprite = GetParam();
    draw();
    const Sprite* s = UiSystem::of(engine).sprites().get(GetParam());
    ASSERT_NE(s, nullptr);
    // Texels beyond the border repeat the edge texel, as a clamped sample would read them.
    auto alpha = [&](int x, int y) {
        x = std::clamp(x, 0, s->width - 1);
        y = std::clamp(y, 0, s->height - 1);
        return s->alphaAt(x, y);
    };
    int missing = 0;
    for (float y = 310.5f; y < 410; y += 1)
        for (float x = 540.5f; x < 740; x += 1) {
            // The texels a bilinear sample at this pixel reads (the picture's row 0 at the top).
            float px = (x - 540) / 200 * s->width - 0.5f, py = (410 - y) / 100 * s->height - 0.5f;
            // Floor and not a plain cast, because the first pixels fall left of or above the first
            // texel centre. For a 64 px wide sprite, x = 540.5 gives px = -0.34: floor yields -1,
            // where a cast would round towards zero and pick texel 0.
            int x0 = static_cast<int>(std::floor(px)), y0 = static_cast<int>(std::floor(py));
            bool shows = alpha(x0, y0) || alpha(x0 + 1, y0) || alpha(x0, y0 + 1) || alpha(x0 + 1, y0 + 1);
            // Misses are counted and reported once, since the loop looks at 20000 pixel centres.
            if (shows && !covers(list, {x, y})) ++missing;
        }
    EXPECT_EQ(missing, 0) << GetParam() << ": pixels of the picture left out";
    // This bounds the triangles' summed area from above, so cells that overlapped much would show
    // up here. That less than the full rectangle is drawn is checked for the ring further down.
    EXPECT_LE(list.area(), 200 * 100 + 0.5f);
}

// The names come from the library, so a picture added to its list is tested without a change here.
// They also serve as test names and so must consist of letters, digits and underscores.
INSTANTIATE_TEST_SUITE_P(ProceduralPictures, PictureCellsTest,
                         ::testing::ValuesIn(SpriteLibrary::proceduralNames()),
                         [](const auto& info) { return info.param; });

TEST_F(ImageTest, APictureWithTransparentPartsIsDrawnSmallerAndAnOpaqueOneAsOneQuad) {
    image->sprite = "Ring";
    draw();
    EXPECT_LT(list.area(), 0.65f * 200 * 100) << "the ring's hole and corners are drawn";
    image->sprite = "White";
    draw();
    // Two triangles: an opaque picture is not split into cells.
    EXPECT_EQ(list.vertices.size(), 6u);
    EXPECT_NEAR(list.area(), 200 * 100, 0.5f);
    // Without a picture (plain colour) the rectangle stays one quad too.
    image->sprite.clear();
    draw();
    EXPECT_EQ(list.vertices.size(), 6u);
}

}  // namespace

// Screen widgets drawn over the 3D view in a hidden window (SDL_VIDEODRIVER=offscreen in CI):
// colours, fills, text and the immediate-mode boxes land where the layout puts them.
#include <gtest/gtest.h>

#include <cstdlib>
#include <new>

#include "platform/core/Engine.h"
#include "platform/core/Transform.h"
#include "platform/input/InputSystem.h"
#include "platform/render/Camera.h"
#include "platform/render/RenderSystem.h"
#include "platform/ui/Canvas.h"
#include "platform/ui/Font.h"
#include "platform/ui/Image.h"
#include "platform/ui/ImmediateGui.h"
#include "platform/ui/RectTransform.h"
#include "platform/ui/SceneBrowser.h"
#include "platform/ui/Sprite.h"
#include "platform/ui/Text.h"
#include "platform/ui/UiFactory.h"
#include "platform/ui/UiRenderer.h"
#include "platform/ui/UiSystem.h"

using namespace rw;

namespace {

// A mean colour with channels from 0 to 1; the frame's alpha is left out.
struct Rgb {
    float r = 0, g = 0, b = 0;
};

class Overlay : public Component {
public:
    void onImmediateGui() override { Gui::Box({10, 10, 140, 40}, "MPH: 42"); }
};

// Draws a sprite it is handed over its whole rectangle (not through the sprite library, so a test
// decides where the sprite lives).
class RawSprite : public Graphic {
public:
    // Borrowed, not owned: the test must keep the sprite alive for as long as frames are drawn
    // with it.
    const Sprite* sprite = nullptr;
    Color tint = Color::white();
    void populate(UiDrawList& out, const Affine2& toScreen, const Rect& r) override {
        Color c = tint;
        // Only two opposite corners are transformed and the other two are built from them, which
        // holds for rectangles that are moved and scaled but not rotated. The v coordinate is 0 at
        // the top edge, since sprite rows are stored from the top.
        Vector2 bl = toScreen.apply({r.x, r.y}), tr = toScreen.apply({r.xMax(), r.yMax()});
        out.quad({sprite, nullptr}, {bl.x, bl.y, 0, 1, c}, {bl.x, tr.y, 0, 0, c}, {tr.x, tr.y, 1, 0, c},
                 {tr.x, bl.y, 1, 1, c});
    }
};

// Tests call open() first and skip themselves if it fails, then build widgets, call draw() and
// check areas of the frame that it left in pixels.
class UiDrawTest : public ::testing::Test {
protected:
    static constexpr int kW = 640, kH = 360;  // canvas scale 0.5
    Engine engine;
    std::vector<uint8_t> pixels;
    int width = 0, height = 0;

    // Returns false with the reason in why, so that a machine without a usable OpenGL context
    // skips the test instead of failing it. The camera clears to black, so any light measured
    // later comes from the widgets.
    bool open(std::string& why) {
        if (!RenderSystem::glAvailable(&why)) return false;
        WindowOptions o;
        o.width = kW;
        o.height = kH;
        o.hidden = true;
        o.vsync = false;
        if (!engine.system<RenderSystem>().openWindow(o, &why)) return false;
        GameObject* cam = engine.createObject("Main Camera");
        cam->setTag("MainCamera");
        auto* c = cam->addComponent<Camera>();
        c->clearFlags = CameraClear::SolidColor;
        c->backgroundColor = Color::black();
        return true;
    }
    // With a sizeDelta of zero the rectangle is exactly the area between the anchors, which are
    // fractions of the parent: {0, 0} to {0.5, 1} is its left half.
    Image* image(GameObject* parent, const char* name, Vector2 aMin, Vector2 aMax, Color color) {
        GameObject* o = createUiObject(engine, name, parent);
        RectTransform* rt = rectTransformOf(o);
        rt->anchorMin = aMin;
        rt->anchorMax = aMax;
        rt->sizeDelta = {0, 0};
        auto* img = o->addComponent<Image>();
        img->color = color;
        return img;
    }
    // Runs one whole engine frame, then reads it back into pixels, overwriting the frame before; a
    // test that compares two frames must copy the first. It returns void because ASSERT_TRUE needs
    // that.
    void draw() {
        engine.frame(1.0 / 60);
        ASSERT_TRUE(engine.system<RenderSystem>().readFramePixels(pixels, width, height));
    }
    // The rectangle covers the whole parent, so the alignment alone decides where the text lands;
    // callers change it on the returned component.
    Text* text(GameObject* parent, const char* name, const std::string& s, int size) {
        GameObject* o = createUiObject(engine, name, parent);
        RectTransform* rt = rectTransformOf(o);
        rt->anchorMin = {0, 0};
        rt->anchorMax = {1, 1};
        rt->sizeDelta = {0, 0};
        Text* t = o->addComponent<Text>();
        t->text = s;
        t->fontSize = size;
        t->alignment = TextAlignment::MiddleCenter;
        return t;
    }
    // A canvas with a RawSprite over the whole window.
    RawSprite* rawSpriteOverTheWindow() {
        GameObject* o = createUiObject(engine, "Picture", createCanvas(engine));
        RectTransform* rt = rectTransformOf(o);
        rt->anchorMin = {0, 0};
        rt->anchorMax = {1, 1};
        rt->sizeDelta = {0, 0};
        return o->addComponent<RawSprite>();
    }
    const UiRenderer& uiRenderer() {
        const UiRenderer* r = UiSystem::of(engine).renderer();
        // EXPECT rather than ASSERT, because this function returns a value.
        EXPECT_NE(r, nullptr);
        return *r;
    }
    // The largest difference of any channel between two frames' pixels.
    static int largestDifference(const std::vector<uint8_t>& a, const std::vector<uint8_t>& b) {
        // 256 is more than two bytes can differ by (255), so frames of different sizes fail
        // whatever the tolerance.
        if (a.size() != b.size()) return 256;
        int most = 0;
        for (size_t i = 0; i < a.size(); ++i) most = std::max(most, std::abs(int{a[i]} - int{b[i]}));
        return most;
    }
    // Mean colour of [x0, x1) × [y0, y1) in pixels, y from the bottom.
    Rgb mean(int x0, int y0, int x1, int y1) const {
        Rgb s;
        int n = 0;
        for (int y = y0; y < y1; ++y)
            for (int x = x0; x < x1; ++x) {
                // Four bytes per pixel, rows from the bottom of the window; the cast makes the
                // index arithmetic size_t.
                const uint8_t* p = &pixels[(static_cast<size_t>(y) * width + x) * 4];
                s.r += p[0] / 255.0f;
                s.g += p[1] / 255.0f;
                s.b += p[2] / 255.0f;
                ++n;
            }
        return n ? Rgb{s.r / n, s.g / n, s.b / n} : s;
    }
};

TEST_F(UiDrawTest, WidgetsAreDrawnWhereTheLayoutPutsThem) {
    std::string why;
    if (!open(why)) GTEST_SKIP() << "no OpenGL 3.3 context can be made here: " << why;
    // The pixel coordinates below are worked out for this window size.
    ASSERT_EQ(engine.screen().width, kW);
    GameObject* canvas = createCanvas(engine);
    image(canvas, "LeftHalf", {0, 0}, {0.5f, 1}, {0.9f, 0.1f, 0.1f, 1});
    // A radial fill of a quarter over the right half's lower part: only its upper-right quadrant shows.
    Image* dial = image(canvas, "Dial", {0.5f, 0}, {1, 0.5f}, {0.1f, 0.9f, 0.1f, 1});
    dial->imageType = ImageType::Filled;
    dial->fillMethod = FillMethod::Radial360;
    dial->fillAmount = 0.25f;
    GameObject* label = createUiObject(engine, "Label", canvas);
    RectTransform* lrt = rectTransformOf(label);
    lrt->anchorMin = {0.5f, 0.5f};
    lrt->anchorMax = {1, 1};
    lrt->sizeDelta = {0, 0};
    Text* t = label->addComponent<Text>();
    t->text = "Hello";
    t->fontSize = 120;
    t->alignment = TextAlignment::MiddleCenter;
    // The immediate-mode box needs no canvas, so its component sits on a plain object.
    engine.createObject("Speedo")->addComponent<Overlay>();

    draw();
    // The box at the top left covers about 130 × 30 of these 280 × 320 pixels, some 4%, so the
    // mean red stays well above 0.8.
    Rgb left = mean(20, 20, 300, 340);
    EXPECT_GT(left.r, 0.8f);
    EXPECT_LT(left.g, 0.2f);
    // The dial covers x 320 … 640, y 0 … 180; its centre is (480, 90).
    Rgb quadrant = mean(490, 100, 630, 170);
    EXPECT_GT(quadrant.g, 0.8f) << "the filled quarter";
    Rgb empty = mean(330, 10, 470, 80);
    EXPECT_LT(empty.g, 0.05f) << "the rest of the dial stays clear";
    // White text centred in the upper-right quarter, (480, 270): a good share of its middle is lit.
    Rgb text = mean(420, 250, 545, 290);
    EXPECT_GT(text.r, 0.2f);
    EXPECT_LT(mean(330, 190, 400, 230).r, 0.02f) << "nothing outside the text";
    EXPECT_NEAR(text.r, text.b, 0.02f);
    // The immediate-mode box at (10, 10) from the top-left is a dark grey over the red half.
    Rgb box = mean(12, kH - 48, 30, kH - 42);
    EXPECT_LT(box.r, 0.45f) << "the box darkens the red under it";

    // When the variable names a folder, the frame is also saved there for looking at; the checks
    // do not depend on it.
    if (const char* dir = std::getenv("RAMPWAY_UI_SHOTS"))
        engine.system<RenderSystem>().saveScreenshot(std::string(dir) + "/ui-draw.png");

    // A fade to 0 leaves the left half black.
    engine.find("Canvas/LeftHalf")->getComponent<Image>()->setDisplayAlpha(0);
    draw();
    // Only the lower rows are sampled, because the immediate-mode box is still drawn at the top of
    // this half.
    EXPECT_LT(mean(20, 20, 300, 160).r, 0.05f);
}

TEST_F(UiDrawTest, F1ShowsTheDeveloperInspectorOverTheFrame) {
    std::string why;
    if (!open(why)) GTEST_SKIP() << "no OpenGL 3.3 context can be made here: " << why;
    UiSystem& ui = UiSystem::of(engine);
    engine.createObject("Player")->addComponent<Overlay>();
    // The inspector exists only once a renderer does, so a frame must be drawn before it is asked
    // for.
    draw();
    ASSERT_NE(ui.inspector(), nullptr) << "made once a renderer exists";
    EXPECT_FALSE(ui.inspector()->visible());
    Rgb hidden = mean(200, 100, 400, 300);  // where the inspector's window opens (10, 10 from the top left)
    // Press and release are both injected before the next frame. Two frames follow, so the key
    // press and the window's appearance need not fall in the same one.
    InputSystem::of(engine).injectKey("F1", true);
    InputSystem::of(engine).injectKey("F1", false);
    draw();
    draw();
    EXPECT_TRUE(ui.inspector()->visible());
    Rgb shown = mean(200, 100, 400, 300);
    // The three channels are summed, so the check asks for more light and not for a particular
    // colour.
    EXPECT_GT(shown.r + shown.g + shown.b, hidden.r + hidden.g + hidden.b + 0.1f)
        << "the inspector's window is drawn";
    if (const char* dir = std::getenv("RAMPWAY_UI_SHOTS"))
        engine.system<RenderSystem>().saveScreenshot(std::string(dir) + "/ui-inspector.png");
    // The same key closes the window again.
    InputSystem::of(engine).injectKey("F1", true);
    InputSystem::of(engine).injectKey("F1", false);
    draw();
    draw();
    EXPECT_FALSE(ui.inspector()->visible());
}

TEST_F(UiDrawTest, EverySpriteShowsInItsCell) {
    std::string why;
    if (!open(why)) GTEST_SKIP() << "no OpenGL 3.3 context can be made here: " << why;
    GameObject* canvas = createCanvas(engine);
    const auto& names = SpriteLibrary::proceduralNames();
    // A grid of 160-unit cells (80 pixels at this window's scale), 8 to a row, from the top left.
    for (size_t i = 0; i < names.size(); ++i) {
        GameObject* o = createUiObject(engine, names[i], canvas);
        RectTransform* rt = rectTransformOf(o);
        // Anchor and pivot are both the top-left corner, so the position below is that of the
        // sprite's own top-left corner, with negative y going down. Sprite 9, for example, is in
        // column 1 of row 1, at (170, -170).
        rt->anchorMin = rt->anchorMax = {0, 1};
        rt->pivot = {0, 1};
        rt->sizeDelta = {140, 140};
        rt->setAnchoredPosition(
            {10.0f + 160.0f * static_cast<float>(i % 8), -10.0f - 160.0f * static_cast<float>(i / 8)});
        auto* img = o->addComponent<Image>();
        img->sprite = names[i];
        if (names[i] == "RoundedRect") img->imageType = ImageType::Sliced;
    }
    GameObject* label = createUiObject(engine, "Caption", canvas);
    RectTransform* lrt = rectTransformOf(label);
    lrt->anchorMin = {0, 0};
    lrt->anchorMax = {1, 0};
    lrt->pivot = {0.5f, 0};
    // A strip 80 units high is 40 pixels here; the check below samples rows 5 to 35 of it.
    lrt->sizeDelta = {0, 80};
    Text* t = label->addComponent<Text>();
    t->text = "Level 24 · 1:30 · Not Enough Money";
    t->fontSize = 40;
    t->alignment = TextAlignment::MiddleCenter;
    t->color = {1, 0.85f, 0.2f, 1};
    t->outline = true;
    t->outlineDistance = {2, -2};
    t->outlineColor = {0.3f, 0.1f, 0, 1};
    draw();
    for (size_t i = 0; i < names.size(); ++i) {
        // The cell's place again, in pixels from the bottom left: sprite 9 starts at x 85 with its
        // top at 360 - 5 - 80 = 275, and its 140 units are 70 pixels.
        int x0 = 5 + 80 * static_cast<int>(i % 8), yTop = kH - 5 - 80 * static_cast<int>(i / 8);
        Rgb cell = mean(x0, yTop - 70, x0 + 70, yTop);
        // A sum of 0.15 is a mean of 0.05 per channel, low enough for icons that cover little of
        // their cell.
        EXPECT_GT(cell.r + cell.g + cell.b, 0.15f) << names[i] << " does not show";
    }
    EXPECT_GT(mean(100, 5, 540, 35).r, 0.1f) << "the caption shows";
    if (const char* dir = std::getenv("RAMPWAY_UI_SHOTS"))
        engine.system<RenderSystem>().saveScreenshot(std::string(dir) + "/ui-sprites.png");
}

TEST_F(UiDrawTest, TextDrawsTheSameWhenTheGlyphPagesAreEmptiedAndRefilled) {
    std::string why;
    if (!open(why)) GTEST_SKIP() << "no OpenGL 3.3 context can be made here: " << why;
    Font& font = *UiSystem::of(engine).font();
    // With a limit of one page, the second page that the first frame needs already exceeds it.
    font.setPageLimit(1);
    GameObject* canvas = createCanvas(engine);
    // Forty sizes of one line each, on top of each other: one frame needs more than one page.
    for (int size = 40; size < 200; size += 4) {
        Text* line = text(canvas, "Line", "Quick brown fox, lazy dogs: 0123456789", size);
        // Faint lines keep the overlapping text from being just a solid white block, so a
        // misplaced glyph can still change the pixels.
        line->color = {1, 1, 1, 0.1f};
        line->alignment = TextAlignment::UpperCenter;
    }
    text(canvas, "Hello", "Hello", 200)->alignment = TextAlignment::LowerCenter;
    draw();
    const std::vector<uint8_t> first = pixels;
    // The limit gives way while a frame is being built: pages are added, and the emptying waits
    // for the start of the next frame.
    ASSERT_GT(font.pages().size(), 1u);
    EXPECT_GT(mean(170, 20, 470, 80).r, 0.2f) << "the text shows";
    EXPECT_GT(mean(0, 300, 640, 360).r, 0.02f) << "and the lines";
    EXPECT_EQ(font.clears(), 0) << "never emptied in the middle of a frame";

    draw();  // starts by emptying the pages; the frame rasterises its text again
    EXPECT_EQ(font.clears(), 1);
    // Glyphs are rasterised afresh after the emptying, so the frame must match to within one step
    // in 255.
    EXPECT_LE(largestDifference(pixels, first), 1);
    draw();  // needs as many pages again right after emptying them: the limit grows
    EXPECT_EQ(font.clears(), 1);
    // The limit rises to the number of pages the frame really uses; otherwise the same text would
    // empty and refill them again and again.
    EXPECT_EQ(font.pageLimit(), static_cast<int>(font.pages().size()));
    EXPECT_LE(largestDifference(pixels, first), 1);
}

TEST_F(UiDrawTest, AGlyphPageSendsOnlyWhatChangedToTheDriver) {
    std::string why;
    if (!open(why)) GTEST_SKIP() << "no OpenGL 3.3 context can be made here: " << why;
    GameObject* canvas = createCanvas(engine);
    text(canvas, "Left", "A", 200)->alignment = TextAlignment::MiddleLeft;
    draw();
    // The upload is counted in texels, so a whole page is its side squared.
    const size_t page = static_cast<size_t>(GlyphPage::kSize) * GlyphPage::kSize;
    EXPECT_EQ(uiRenderer().lastUploadedTexels(), page) << "a new page is sent whole";
    draw();
    EXPECT_EQ(uiRenderer().lastUploadedTexels(), 0u) << "nothing new, nothing sent";
    // The right side is still dark, so light found there later can come only from the "W".
    EXPECT_LT(mean(500, 150, 600, 210).r, 0.02f);

    text(canvas, "Right", "W", 200)->alignment = TextAlignment::MiddleRight;
    draw();
    // 200 units at scale 0.5 is a 100-pixel glyph, the size the frame has just rasterised.
    const GlyphBitmap* w = UiSystem::of(engine).font()->glyph('W', 100);
    ASSERT_NE(w, nullptr);
    // "A" is already on the page and is not sent again; the count is exactly the bitmap's width
    // times height.
    EXPECT_EQ(uiRenderer().lastUploadedTexels(), static_cast<size_t>(w->width * w->height))
        << "only the new glyph's rectangle";
    EXPECT_GT(mean(540, 150, 630, 210).r, 0.2f) << "and the new glyph shows";
}

TEST_F(UiDrawTest, ASpriteMadeWhereAFreedOneWasShowsItsOwnPicture) {
    std::string why;
    if (!open(why)) GTEST_SKIP() << "no OpenGL 3.3 context can be made here: " << why;
    RawSprite* raw = rawSpriteOverTheWindow();
    // Builds an opaque 4 × 4 sprite of one colour in memory supplied by the caller, who must run
    // the destructor by hand.
    auto make = [](void* where, uint8_t r, uint8_t g) {
        Sprite* s = new (where) Sprite;
        s->width = s->height = 4;
        for (int i = 0; i < 16; ++i) s->pixels.insert(s->pixels.end(), {r, g, 0, 255});
        return s;
    };
    // Raw, suitably aligned bytes let two sprites live one after the other at exactly the same
    // address, which separate heap allocations could not promise.
    alignas(Sprite) unsigned char storage[sizeof(Sprite)];
    Sprite* red = make(storage, 230, 0);
    raw->sprite = red;
    draw();
    EXPECT_GT(mean(100, 100, 500, 260).r, 0.8f);
    // From here until the new sprite is assigned, raw->sprite points at a destroyed object, so no
    // frame may be drawn in between.
    red->~Sprite();

    Sprite* green = make(storage, 0, 230);  // the same address
    raw->sprite = green;
    // A texture looked up by the sprite's address alone would still be the red one here.
    draw();
    Rgb now = mean(100, 100, 500, 260);
    EXPECT_GT(now.g, 0.8f) << "not the old picture";
    EXPECT_LT(now.r, 0.1f);

    // The freed sprite's texture goes once no draw has used it for a while; the shown one stays.
    for (uint64_t i = 0; i <= UiRenderer::kKeepUnusedDraws + UiRenderer::kSweepEvery; ++i)
        engine.frame(1.0 / 60);
    // Just the green sprite's texture is left.
    EXPECT_EQ(uiRenderer().textureCount(), 1u);
    draw();
    EXPECT_GT(mean(100, 100, 500, 260).g, 0.8f);
    // The storage does not destroy its sprite by itself, and no frame is drawn after this.
    green->~Sprite();
}

TEST_F(UiDrawTest, AWhitePictureKeptAsItsAlphaDrawsAsItsColouredCopyDoes) {
    std::string why;
    if (!open(why)) GTEST_SKIP() << "no OpenGL 3.3 context can be made here: " << why;
    RawSprite* raw = rawSpriteOverTheWindow();
    // Unequal channels and an alpha below 1, so that a tint applied differently to the two kinds
    // of sprite would show.
    raw->tint = {0.9f, 0.5f, 0.2f, 0.8f};
    // White, with an alpha that runs across the picture and down it.
    Sprite rgba;
    rgba.width = rgba.height = 16;
    for (int y = 0; y < 16; ++y)
        for (int x = 0; x < 16; ++x)
            rgba.pixels.insert(rgba.pixels.end(), {255, 255, 255, static_cast<uint8_t>(x * 16 + y)});
    // A copy, so that rgba keeps its four channels for the comparison.
    Sprite alpha = rgba;
    alpha.keepAlphaIfWhite();
    ASSERT_EQ(alpha.channels, 1);
    // 16 × 16 pixels at one byte each. The alpha x * 16 + y takes every value from 0 to 255
    // exactly once.
    ASSERT_EQ(alpha.pixels.size(), 256u);

    raw->sprite = &rgba;
    draw();
    const std::vector<uint8_t> coloured = pixels;
    raw->sprite = &alpha;
    draw();
    // The two kinds of texture may differ by rounding, but by no more than one step.
    EXPECT_LE(largestDifference(coloured, pixels), 1);
    // Two blank frames would also match, so this makes sure something was drawn. The area lies in
    // the picture's right-hand columns, where the alpha is 192 or more.
    EXPECT_GT(mean(500, 100, 620, 260).r, 0.4f) << "the tinted picture shows";
}

}  // namespace

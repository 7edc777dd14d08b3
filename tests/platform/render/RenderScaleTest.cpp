// The render scale (the 3D view drawn smaller and stretched, the overlays at full resolution), its
// automatic choice on a software rasterizer, and the warm-up that paints and uploads the textures
// and draws every state combination before a scene needs them.
#include <gtest/gtest.h>

#include <epoxy/gl.h>

#include <cmath>

#include "RenderFixture.h"
#include "platform/render/ProceduralTextures.h"

using namespace rw;
using namespace rw::test;

namespace {
class RenderScaleTest : public RenderFixture {};
}  // namespace

TEST_F(RenderScaleTest, TheSettingIsClampedAndZeroOrNonsenseMeansAutomatic) {
    struct Case {
        float set;
        float expect;
    };
    const Case cases[] = {{0.5f, 0.5f},         {1.0f, 1.0f}, {0.1f, RenderSystem::kMinRenderScale},
                          {3.0f, 1.0f},         {0.0f, 0.0f}, {-1.0f, 0.0f},
                          {std::nanf(""), 0.0f}};
    for (const Case& c : cases) {
        render().setRenderScale(c.set);
        EXPECT_FLOAT_EQ(render().renderScale(), c.expect) << "set " << c.set;
    }
    // A chosen scale is what the frame uses, whatever the machine.
    render().setRenderScale(0.6f);
    EXPECT_FLOAT_EQ(render().effectiveRenderScale(2400, 1080), 0.6f);
}

TEST_F(RenderScaleTest, AutomaticScaleKeepsTheViewWithinTheSoftwareBudget) {
    RW_REQUIRE_GL();
    openWindow();
    struct Case {
        int width, height;
        float software;  // the scale on a software rasterizer (a graphics card always draws at 1)
    };
    const Case cases[] = {
        {160, 120, 1.0f}, {960, 540, 1.0f}, {1280, 720, 0.75f}, {1920, 1080, 0.5f}, {2400, 1080, 0.5f}};
    for (const Case& c : cases) {
        float expect = render().softwareRasterizer() ? c.software : 1.0f;
        EXPECT_FLOAT_EQ(render().effectiveRenderScale(c.width, c.height), expect)
            << c.width << "×" << c.height;
        // Within the budget, unless the lowest automatic scale is reached (a phone-sized window).
        if (render().softwareRasterizer() && expect > RenderSystem::kMinAutomaticRenderScale) {
            EXPECT_LE(c.width * c.height * expect * expect, RenderSystem::kSoftwareViewPixels * 1.0001f);
        }
    }
}

TEST_F(RenderScaleTest, AScaledViewIsStretchedOverTheFrameAndOverlaysStayAtFullResolution) {
    RW_REQUIRE_GL();
    openWindow();
    render().setRenderScale(0.5f);
    // Red on the left half of the view, the camera's green background on the right.
    Camera* cam = addCamera("Main Camera", {0, 0, -5});
    cam->clearFlags = CameraClear::SolidColor;
    cam->backgroundColor = {0, 1, 0, 1};
    addMesh("Red", "box", unlit({1, 0, 0, 1}), {-2.5f, 0, 0})->transform().setLocalScale({5, 20, 1});
    // A one-pixel white column drawn by an overlay at x = 100.
    render().addOverlay(0, [](int, int h) {
        glEnable(GL_SCISSOR_TEST);
        glScissor(100, 0, 1, h);
        glClearColor(1, 1, 1, 1);
        glClear(GL_COLOR_BUFFER_BIT);
        glDisable(GL_SCISSOR_TEST);
    });
    draw();
    ASSERT_EQ(width, kWidth);
    ASSERT_EQ(height, kHeight);
    Rgb left = mean(10, 40, 50, 80), right = mean(110, 40, 150, 80);
    EXPECT_GT(left.r, 0.9f);
    EXPECT_LT(left.g, 0.1f);
    EXPECT_GT(right.g, 0.9f);
    EXPECT_LT(right.r, 0.1f);
    // The overlay's column is exactly one pixel wide and sharp: its neighbours are the view's green.
    Rgb column = mean(100, 40, 101, 80), beside = mean(102, 40, 103, 80);
    EXPECT_GT(column.r + column.g + column.b, 2.9f);
    EXPECT_LT(beside.r, 0.1f);
    EXPECT_GT(beside.g, 0.9f);
}

TEST_F(RenderScaleTest, TheWarmUpUploadsEveryTextureAndDrawsEveryCombinationAFrameAtATime) {
    RW_REQUIRE_GL();
    openWindow();
    // Once the painter is through (asking for its last texture waits for it), each frame uploads at
    // least one texture and draws at least one combination: a frame for each at most.
    ASSERT_NE(resources().texture(textureNames().back()), nullptr);
    const int bound = static_cast<int>(textureNames().size() + render().warmUpCombinations().size()) + 1;
    int frames = 0;
    while (!render().warmedUp() && frames < bound) {
        engine.frame(1.0 / 60.0);
        ++frames;
    }
    ASSERT_TRUE(render().warmedUp()) << "still warming up after " << frames << " frames";
    // The GPU has every texture: the painted images are not kept beside it.
    for (std::string_view name : textureNames())
        EXPECT_EQ(resources().textureIfReady(name), nullptr) << name << " is still held";
}

TEST(RenderResourcesPainter, ThePaintersImagesAreTheOnesADirectPaintGives) {
    Engine engine;
    RenderResources& resources = engine.system<RenderResources>();
    resources.paintTexturesInBackground();
    ASSERT_NE(resources.texture(textureNames().back()), nullptr);  // waits for the painter
    for (std::string_view name : textureNames()) {
        auto painted = resources.textureIfReady(name);
        ASSERT_NE(painted, nullptr) << name;
        std::string error;
        auto direct = generateTexture(name, error);
        ASSERT_NE(direct, nullptr) << error;
        EXPECT_EQ(painted->rgba, direct->rgba) << name;
    }
    // Released (the GPU has a copy), an image is painted again when asked for.
    resources.releaseTextureImage("checker");
    EXPECT_EQ(resources.textureIfReady("checker"), nullptr);
    auto again = resources.texture("checker");
    ASSERT_NE(again, nullptr);
    std::string error;
    EXPECT_EQ(again->rgba, generateTexture("checker", error)->rgba);
}

TEST(RenderResourcesPainter, ATextureAskedForWhileThePainterWorksWaitsForTheSameImage) {
    Engine engine;
    RenderResources& resources = engine.system<RenderResources>();
    resources.paintTexturesInBackground();
    std::string_view last = textureNames().back();  // the painter reaches it last
    auto image = resources.texture(last);
    ASSERT_NE(image, nullptr);
    EXPECT_EQ(resources.textureIfReady(last), image) << "one image, not a second paint";
    std::string error;
    EXPECT_EQ(resources.texture("no-such-texture", &error), nullptr);
    EXPECT_FALSE(error.empty());
}

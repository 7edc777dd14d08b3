// Frames read back from a hidden window: screenshots as PNG files of the window's size holding the
// overlays over the 3D view at every render scale, and a frame shown at once that cannot be read.
#include <epoxy/gl.h>
#include <gtest/gtest.h>

#include <cstdio>
#include <fstream>

#define STB_IMAGE_STATIC
#define STB_IMAGE_IMPLEMENTATION
#include <stb/stb_image.h>

#include "RenderFixture.h"
#include "support/TempDir.h"

using namespace rw;
using namespace rw::test;

namespace {

class FrameReadBackTest : public RenderFixture {
protected:
    /// The main camera at the origin, clearing to `background`.
    Camera* addSolidColourCamera(Color background) {
        Camera* cam = addCamera("Main Camera", {0, 0, 0});
        cam->clearFlags = CameraClear::SolidColor;
        cam->backgroundColor = background;
        return cam;
    }
};

}  // namespace

TEST_F(FrameReadBackTest, AScreenshotIsAPngOfTheWindowSize) {
    RW_REQUIRE_GL();
    openWindow(4);
    TempDir dir;
    std::string path = dir.path() + "/shot.png";
    {
        LogCapture log;
        EXPECT_FALSE(render().saveScreenshot(path)) << "nothing was drawn yet";
        EXPECT_TRUE(log.contains("nothing was drawn"));
    }
    addCamera("Main Camera", {0, 1, 0});
    draw();
    ASSERT_TRUE(render().saveScreenshot(path));
    std::ifstream in(path, std::ios::binary);
    std::vector<unsigned char> bytes((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
    ASSERT_GT(bytes.size(), 33u);
    const unsigned char signature[8] = {0x89, 'P', 'N', 'G', '\r', '\n', 0x1a, '\n'};
    EXPECT_TRUE(std::equal(signature, signature + 8, bytes.begin()));
    EXPECT_EQ(std::string(bytes.begin() + 12, bytes.begin() + 16), "IHDR");
    auto be32 = [&](size_t at) {
        return (uint32_t(bytes[at]) << 24) | (uint32_t(bytes[at + 1]) << 16) |
               (uint32_t(bytes[at + 2]) << 8) | uint32_t(bytes[at + 3]);
    };
    EXPECT_EQ(be32(16), static_cast<uint32_t>(kWidth));
    EXPECT_EQ(be32(20), static_cast<uint32_t>(kHeight));
    EXPECT_EQ(bytes[24], 8) << "8 bits a channel";
    // It decodes, and its top-left pixel is the frame's top-left pixel (PNG rows run top-down).
    int w = 0, h = 0, n = 0;
    unsigned char* img = stbi_load(path.c_str(), &w, &h, &n, 4);
    ASSERT_NE(img, nullptr) << stbi_failure_reason();
    EXPECT_EQ(w, kWidth);
    EXPECT_EQ(h, kHeight);
    const uint8_t* topLeft = &pixels[static_cast<size_t>(height - 1) * width * 4];
    for (int ch = 0; ch < 3; ++ch) EXPECT_EQ(img[ch], topLeft[ch]);
    stbi_image_free(img);
    EXPECT_EQ(render().window()->drawableWidth(), kWidth);
    EXPECT_FALSE(render().saveScreenshot(dir.path() + "/no/such/folder/shot.png"));
}

// The frame is drawn in the window's own buffer, which the driver may throw away once it shows
// it: a frame is read back (pixels, screenshots) only while frames are kept readable, and then it
// holds the overlays over the 3D view, scaled or not.
TEST_F(FrameReadBackTest, AScreenshotHoldsTheOverlaysOverTheViewAtEveryRenderScale) {
    RW_REQUIRE_GL();
    openWindow();
    TempDir dir;
    addSolidColourCamera({0, 1, 0, 1});
    render().addOverlay(0, [](int, int) {
        glEnable(GL_SCISSOR_TEST);
        glScissor(0, 0, 30, 20);  // the bottom-left corner
        glClearColor(1, 0, 0, 1);
        glClear(GL_COLOR_BUFFER_BIT);
        glDisable(GL_SCISSOR_TEST);
    });
    for (float scale : {1.0f, 0.5f, 0.3f}) {
        SCOPED_TRACE("render scale " + std::to_string(scale));
        render().setRenderScale(scale);
        std::string path = dir.path() + "/shot.png";
        draw();
        ASSERT_TRUE(render().saveScreenshot(path));
        int w = 0, h = 0, n = 0;
        unsigned char* img = stbi_load(path.c_str(), &w, &h, &n, 3);
        ASSERT_NE(img, nullptr) << stbi_failure_reason();
        ASSERT_EQ(w, kWidth);
        ASSERT_EQ(h, kHeight);
        auto px = [&](int x, int yFromTop) { return &img[(static_cast<size_t>(yFromTop) * w + x) * 3]; };
        const unsigned char* overlay = px(5, h - 5);  // PNG rows run top-down
        const unsigned char* view = px(w / 2, h / 2);
        EXPECT_GT(overlay[0], 240);
        EXPECT_LT(overlay[1], 15);
        EXPECT_LT(view[0], 15);
        EXPECT_GT(view[1], 240);
        // The overlay's edge is sharp at full resolution whatever the view's scale.
        EXPECT_GT(px(29, h - 5)[0], 240);
        EXPECT_LT(px(30, h - 5)[0], 15);
        stbi_image_free(img);
    }
}

TEST_F(FrameReadBackTest, AFrameShownAtOnceIsNotReadBack) {
    RW_REQUIRE_GL();
    openWindow();
    TempDir dir;
    addSolidColourCamera({1, 0, 0, 1});
    EXPECT_TRUE(render().framesReadable()) << "kept readable unless a run asks otherwise";
    render().setFramesReadable(false);
    engine.frame(1.0 / 60.0);
    std::vector<uint8_t> px;
    int w = 0, h = 0;
    EXPECT_FALSE(render().readFramePixels(px, w, h)) << "the window may have discarded it";
    {
        LogCapture log;
        EXPECT_FALSE(render().saveScreenshot(dir.path() + "/shown.png"));
        EXPECT_TRUE(log.contains("not kept readable"));
    }
    render().setFramesReadable(true);
    draw();
    EXPECT_GT(centre().r, 0.95f);
    // Turning it off shows the held frame: it cannot be read any more.
    render().setFramesReadable(false);
    EXPECT_FALSE(render().readFramePixels(px, w, h));
}

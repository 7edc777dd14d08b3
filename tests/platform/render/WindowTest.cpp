// The window's own events: resizing resizes the screen and the frame, closing asks to quit.
#include <SDL2/SDL.h>

#include "RenderFixture.h"

using namespace rw;
using namespace rw::test;

namespace {
// Opens windows through the fixture, hands them hand-built SDL events and checks what follows in
// the engine's screen size, its quit flag and the pixels read back. The events go straight to
// handleEvent(), so a test decides exactly which event a window sees and when. openWindow() has to
// come before render().window() is used or a frame is drawn. The last test runs two engines side
// by side to show that each one draws into its own window.
class WindowTest : public RenderFixture {};

// Zeroes the whole event first, so fields a test doesn't set have a known value. The id taken from
// w is what makes the event belong to that window.
SDL_Event windowEvent(Window& w, Uint8 kind) {
    SDL_Event e{};
    e.type = SDL_WINDOWEVENT;
    e.window.windowID = SDL_GetWindowID(static_cast<SDL_Window*>(w.nativeWindow()));
    e.window.event = kind;
    return e;
}
}  // namespace

TEST_F(WindowTest, TheScreenFollowsTheDrawableSize) {
    RW_REQUIRE_GL();
    openWindow();
    Window& w = *render().window();
    EXPECT_EQ(engine.screen().width, kWidth);
    EXPECT_EQ(engine.screen().height, kHeight);
    SDL_SetWindowSize(static_cast<SDL_Window*>(w.nativeWindow()), 200, 100);
    SDL_Event e = windowEvent(w, SDL_WINDOWEVENT_SIZE_CHANGED);
    EXPECT_TRUE(w.handleEvent(&e));
    EXPECT_EQ(engine.screen().width, w.drawableWidth());
    EXPECT_EQ(engine.screen().height, w.drawableHeight());
    EXPECT_EQ(w.drawableWidth(), 200);
    EXPECT_EQ(w.drawableHeight(), 100);
    // Added after the resize, so its aspect has to come from the new size: 200 / 100 = 2.
    Camera* cam = addCamera("Main Camera", {0, 0, 0});
    EXPECT_FLOAT_EQ(cam->aspect(), 2.0f);
    draw();
    EXPECT_EQ(width, 200);
    EXPECT_EQ(height, 100);
}

TEST_F(WindowTest, ClosingTheWindowAsksTheEngineToQuit) {
    RW_REQUIRE_GL();
    openWindow();
    Window& w = *render().window();
    SDL_Event other = windowEvent(w, SDL_WINDOWEVENT_CLOSE);
    other.window.windowID += 1000;  // another window's event is not ours
    EXPECT_FALSE(w.handleEvent(&other));
    EXPECT_FALSE(engine.quitRequested());
    SDL_Event close = windowEvent(w, SDL_WINDOWEVENT_CLOSE);
    EXPECT_TRUE(w.handleEvent(&close));
    EXPECT_TRUE(engine.quitRequested());
    SDL_Event key{};
    key.type = SDL_KEYDOWN;
    key.key.keysym.sym = SDLK_a;
    EXPECT_FALSE(w.handleEvent(&key)) << "ordinary keys are left to the input layer";
}

TEST_F(WindowTest, TwoEnginesWithWindowsDrawIntoTheirOwn) {
    RW_REQUIRE_GL();
    openWindow();
    Camera* mine = addCamera("Main Camera", {0, 0, 0});
    mine->clearFlags = CameraClear::SolidColor;
    mine->backgroundColor = Color::red();
    Engine other;
    WindowOptions o;
    o.width = 64;
    o.height = 48;
    o.hidden = true;
    o.vsync = false;
    std::string error;
    ASSERT_TRUE(other.system<RenderSystem>().openWindow(o, &error)) << error;
    GameObject* cam = other.createObject("Main Camera");
    auto* theirs = cam->addComponent<Camera>();
    theirs->clearFlags = CameraClear::SolidColor;
    theirs->backgroundColor = Color::blue();
    // Both engines draw before either is read back, so a frame that landed in the wrong window
    // would show up as a wrong colour or size.
    engine.frame(1.0 / 60);
    other.frame(1.0 / 60);
    ASSERT_TRUE(render().readFramePixels(pixels, width, height));
    EXPECT_EQ(width, kWidth);
    EXPECT_GT(centre().r, 0.95f);
    std::vector<uint8_t> px;
    int w = 0, h = 0;
    ASSERT_TRUE(other.system<RenderSystem>().readFramePixels(px, w, h));
    EXPECT_EQ(w, 64);
    // Four bytes a pixel, rows of w pixels: for 64 x 48 the centre is pixel 24 * 64 + 32 = 1568,
    // and its blue byte is at 1568 * 4 + 2 = 6274.
    EXPECT_EQ(px[(static_cast<size_t>(h / 2) * w + w / 2) * 4 + 2], 255);
}

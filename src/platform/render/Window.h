#pragma once
// The game window and its OpenGL 3.3 core context (SDL2). Works on a desktop, under xvfb and with
// SDL_VIDEODRIVER=offscreen (EGL on Mesa, no display), which is how CI renders. The window keeps
// engine.screen() at the drawable size in pixels (high-DPI aware) and handles its own events:
// closing asks the engine to quit, resizing updates the screen, F11 (or Alt+Enter) toggles
// fullscreen. No SDL or GL types appear here.

#include <memory>
#include <string>

namespace rw {

class Engine;

struct WindowOptions {
    int width = 1280;  ///< logical size (points); the drawable may be larger on high-DPI screens
    int height = 720;
    std::string title = "Rampway";
    bool vsync = true;
    bool resizable = true;
    bool fullscreen = false;
    /// Not shown on screen (tests, tools); rendering still works.
    bool hidden = false;
    /// Samples for antialiasing the scene (0 or 1 = off). Used where the GPU allows it; software
    /// rasterizers (llvmpipe) draw without, as every extra sample costs them a full frame's work.
    int msaaSamples = 4;
};

class Window {
public:
    explicit Window(Engine& engine);
    ~Window();
    Window(const Window&) = delete;
    Window& operator=(const Window&) = delete;

    /// Opens the window and makes its GL context current; false with the reason in `error`.
    bool open(const WindowOptions& options, std::string* error = nullptr);
    bool isOpen() const;
    /// Handles the window's own events (`sdlEvent` points to an SDL_Event): close, resize, F11.
    /// Returns true when the event was one of these.
    bool handleEvent(const void* sdlEvent);
    void setFullscreen(bool on);
    bool fullscreen() const;
    /// Waits for the display between frames (adaptive where the driver has it) or not.
    void setVsync(bool on);
    /// At most this many frames a second (0: no cap beyond vsync); the application's loop waits out
    /// the rest of each frame.
    void setFrameRateCap(int framesPerSecond);
    int frameRateCap() const;
    /// Shows the drawn frame (waits for the display when vsync is on).
    void present();
    /// Makes this window's GL context the current one (several engines may each have a window).
    void makeCurrent();
    int drawableWidth() const;
    int drawableHeight() const;
    const WindowOptions& options() const;
    /// The SDL_Window* and SDL_GLContext, for platform code that needs them (overlay backends).
    void* nativeWindow() const;
    void* glContext() const;
    /// Reads the drawable size again and updates engine.screen().
    void refreshSize();

    /// Whether a GL 3.3 core context can be made here (checked once per process with a hidden
    /// 16×16 window). The reason for a "no" goes to `reason`.
    static bool glAvailable(std::string* reason = nullptr);

private:
    struct Impl;
    std::unique_ptr<Impl> m;
};

}  // namespace rw

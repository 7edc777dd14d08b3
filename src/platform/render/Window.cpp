/*
 * Wraps one SDL window and its OpenGL context, and copies the window's size into the engine's
 * screen. open() starts SDL video, sets the context attributes, creates the window, then the
 * context, and the other methods work on that shared state. Events handed to handleEvent() turn
 * into quit requests, size updates or fullscreen switches. glAvailable() stands apart: it tries
 * the same setup on a throwaway window.
 */
#include "platform/render/Window.h"

#include <SDL2/SDL.h>
#include <epoxy/gl.h>

#include <algorithm>
#include <cmath>
#include <mutex>
#include <vector>

#include "platform/core/Engine.h"
#include "platform/core/Log.h"

namespace rw {

// Window and context stay null until open() creates them. The fullscreen flag follows the live
// state, while options.fullscreen keeps what open() was given.
struct Window::Impl {
    Engine& engine;
    SDL_Window* window = nullptr;
    SDL_GLContext context = nullptr;
    WindowOptions options;
    bool videoInit = false;
    bool fullscreen = false;
    int frameRateCap = 0;
    int drawableW = 0, drawableH = 0;
    explicit Impl(Engine& e) : engine(e) {}
};

namespace {

// Must run before SDL_CreateWindow, because SDL picks the window's pixel format from these
// attributes. open() and the probe in glAvailable() share it, so both ask for the same kind of
// context.
void setContextAttributes() {
    SDL_GL_SetAttribute(SDL_GL_CONTEXT_MAJOR_VERSION, 3);
    SDL_GL_SetAttribute(SDL_GL_CONTEXT_MINOR_VERSION, 3);
    SDL_GL_SetAttribute(SDL_GL_CONTEXT_PROFILE_MASK, SDL_GL_CONTEXT_PROFILE_CORE);
    SDL_GL_SetAttribute(SDL_GL_DOUBLEBUFFER, 1);
    SDL_GL_SetAttribute(SDL_GL_RED_SIZE, 8);
    SDL_GL_SetAttribute(SDL_GL_GREEN_SIZE, 8);
    SDL_GL_SetAttribute(SDL_GL_BLUE_SIZE, 8);
    SDL_GL_SetAttribute(SDL_GL_ALPHA_SIZE, 0);
    SDL_GL_SetAttribute(SDL_GL_DEPTH_SIZE, 0);  // the scene draws into its own framebuffers
    SDL_GL_SetAttribute(SDL_GL_MULTISAMPLEBUFFERS, 0);
}

// The window icon: an orange ramp with a car-red jump arc on a dark disc, 32×32.
SDL_Surface* makeIcon(std::vector<uint32_t>& pixels) {
    // The returned surface points into `pixels` without copying them, so the caller must keep the
    // vector alive and unchanged until the surface is freed.
    const int n = 32;
    pixels.assign(n * n, 0);
    for (int y = 0; y < n; ++y)
        for (int x = 0; x < n; ++x) {
            // Maps pixel centres to -1…1 with y pointing up: column 0 gives fx = -0.969 and row 0
            // gives fy = 0.969.
            float fx = (x + 0.5f) / n * 2 - 1, fy = 1 - (y + 0.5f) / n * 2;
            float r = std::sqrt(fx * fx + fy * fy);
            uint8_t R = 0, G = 0, B = 0, A = 0;
            // Pixels outside the disc stay fully transparent. Inside it later shapes paint over
            // earlier ones, so the arc covers the ramp where they meet.
            if (r < 0.97f) {
                R = 28, G = 34, B = 48, A = 255;
                if (fy < -0.35f && fy > -0.55f) R = 70, G = 74, B = 84;  // road
                // The ramp's top edge climbs from -0.35 at fx = -0.7 to 0.13 at fx = 0.1.
                if (fy > -0.35f && fy < -0.35f + (fx + 0.7f) * 0.6f && fx < 0.1f && fx > -0.7f)
                    R = 255, G = 150, B = 30;            // ramp
                // The arc is the upper half of a ring of radius 0.42 around (0.35, -0.05), 0.06
                // thick to either side.
                float ax = fx - 0.35f, ay = fy + 0.05f;  // jump arc
                float d = std::fabs(std::sqrt(ax * ax + ay * ay) - 0.42f);
                if (d < 0.06f && ay > 0) R = 230, G = 40, B = 40;
            }
            // Red goes in the lowest byte and alpha in the highest, matching the masks passed
            // below.
            pixels[y * n + x] = static_cast<uint32_t>(R) | (static_cast<uint32_t>(G) << 8) |
                                (static_cast<uint32_t>(B) << 16) | (static_cast<uint32_t>(A) << 24);
        }
    return SDL_CreateRGBSurfaceFrom(pixels.data(), n, n, 32, n * 4, 0x000000ff, 0x0000ff00, 0x00ff0000,
                                    0xff000000);
}

}  // namespace

Window::Window(Engine& engine) : m(std::make_unique<Impl>(engine)) {}

// Tears down in the reverse order of open(). SDL counts subsystem starts, so video is released
// only if this window started it.
Window::~Window() {
    if (m->context) SDL_GL_DeleteContext(m->context);
    if (m->window) SDL_DestroyWindow(m->window);
    if (m->videoInit) SDL_QuitSubSystem(SDL_INIT_VIDEO);
}

bool Window::open(const WindowOptions& options, std::string* error) {
    // Callers build the message, SDL_GetError() included, before the cleanup here can replace
    // SDL's error text. Nulling both handles keeps the destructor from releasing them a second
    // time.
    auto fail = [&](const std::string& what) {
        if (error) *error = what;
        if (m->context) SDL_GL_DeleteContext(m->context);
        if (m->window) SDL_DestroyWindow(m->window);
        m->context = nullptr;
        m->window = nullptr;
        return false;
    };
    if (m->window) return fail("the window is already open");
    m->options = options;
    // Video stays started after a later failure, so another open() does not start it twice; the
    // destructor releases it.
    if (!m->videoInit) {
        if (SDL_InitSubSystem(SDL_INIT_VIDEO) != 0) return fail(std::string("no video: ") + SDL_GetError());
        m->videoInit = true;
    }
    setContextAttributes();
    Uint32 flags = SDL_WINDOW_OPENGL | SDL_WINDOW_ALLOW_HIGHDPI;
    flags |= options.hidden ? SDL_WINDOW_HIDDEN : SDL_WINDOW_SHOWN;
    if (options.resizable) flags |= SDL_WINDOW_RESIZABLE;
    // Desktop fullscreen keeps the display's resolution, so the drawable may differ from the
    // requested width and height.
    if (options.fullscreen) flags |= SDL_WINDOW_FULLSCREEN_DESKTOP;
    m->window = SDL_CreateWindow(options.title.c_str(), SDL_WINDOWPOS_CENTERED, SDL_WINDOWPOS_CENTERED,
                                 std::max(1, options.width), std::max(1, options.height), flags);
    if (!m->window) return fail(std::string("cannot open a window: ") + SDL_GetError());
    m->context = SDL_GL_CreateContext(m->window);
    if (!m->context) return fail(std::string("cannot make an OpenGL 3.3 core context: ") + SDL_GetError());
    SDL_GL_MakeCurrent(m->window, m->context);
    // epoxy reports the version as major × 10 + minor (4.6 gives 46) and needs a current context
    // to read it, hence the call just above.
    if (epoxy_gl_version() < 33)
        return fail("OpenGL 3.3 is not available (got " + std::to_string(epoxy_gl_version()) + ")");
    // An interval of -1 asks for adaptive vsync; a driver without it returns an error, and plain
    // vsync is used instead.
    if (options.vsync) {
        if (SDL_GL_SetSwapInterval(-1) != 0) SDL_GL_SetSwapInterval(1);  // adaptive where it exists
    } else {
        SDL_GL_SetSwapInterval(0);
    }
    // Declared outside the `if` so that the pixels outlive the surface that refers to them.
    std::vector<uint32_t> iconPixels;
    if (SDL_Surface* icon = makeIcon(iconPixels)) {
        SDL_SetWindowIcon(m->window, icon);
        SDL_FreeSurface(icon);
    }
    m->fullscreen = options.fullscreen;
    refreshSize();
    Log::info("window {}×{} ({}), {} on {}", m->drawableW, m->drawableH, SDL_GetCurrentVideoDriver(),
              reinterpret_cast<const char*>(glGetString(GL_VERSION)),
              reinterpret_cast<const char*>(glGetString(GL_RENDERER)));
    return true;
}

bool Window::isOpen() const {
    return m->window != nullptr;
}

// Both sizes are kept at 1 or more, so code dividing by the screen's size never meets zero.
// dpiScale is drawable over logical width: 2560 pixels over 1280 points gives 2, and a logical
// width of 0 falls back to 1.
void Window::refreshSize() {
    if (!m->window) return;
    int w = 0, h = 0, lw = 0, lh = 0;
    SDL_GL_GetDrawableSize(m->window, &w, &h);
    SDL_GetWindowSize(m->window, &lw, &lh);
    m->drawableW = std::max(1, w);
    m->drawableH = std::max(1, h);
    Screen& s = m->engine.screen();
    s.width = m->drawableW;
    s.height = m->drawableH;
    s.dpiScale = lw > 0 ? static_cast<float>(m->drawableW) / static_cast<float>(lw) : 1.0f;
}

bool Window::handleEvent(const void* sdlEvent) {
    if (!sdlEvent) return false;
    const SDL_Event& e = *static_cast<const SDL_Event*>(sdlEvent);
    switch (e.type) {
        case SDL_QUIT:
            m->engine.requestQuit();
            return true;
        case SDL_WINDOWEVENT:
            // Several windows may share one SDL event queue, so window events carrying another
            // window's ID are left unhandled.
            if (!m->window || e.window.windowID != SDL_GetWindowID(m->window)) return false;
            if (e.window.event == SDL_WINDOWEVENT_CLOSE) {
                m->engine.requestQuit();
                return true;
            }
            if (e.window.event == SDL_WINDOWEVENT_SIZE_CHANGED || e.window.event == SDL_WINDOWEVENT_RESIZED) {
                refreshSize();
                return true;
            }
            return false;
        case SDL_KEYDOWN:
            // Holding the key down sends repeats, which would otherwise flip fullscreen back and
            // forth.
            if (e.key.repeat) return false;
            if (e.key.keysym.sym == SDLK_F11 ||
                (e.key.keysym.sym == SDLK_RETURN && (e.key.keysym.mod & KMOD_ALT) != 0)) {
                setFullscreen(!m->fullscreen);
                return true;
            }
            return false;
        default:
            return false;
    }
}

void Window::setFullscreen(bool on) {
    if (!m->window) return;
    // The flag changes only when SDL accepts the switch, so a refused one leaves fullscreen()
    // truthful. The size is read again at once instead of waiting for a resize event.
    if (SDL_SetWindowFullscreen(m->window, on ? SDL_WINDOW_FULLSCREEN_DESKTOP : 0) == 0) m->fullscreen = on;
    refreshSize();
}

bool Window::fullscreen() const {
    return m->fullscreen;
}

void Window::setVsync(bool on) {
    m->options.vsync = on;
    if (!m->window) return;
    // The swap interval applies to the current context, so this window's must be bound first; it
    // stays bound afterwards.
    SDL_GL_MakeCurrent(m->window, m->context);
    if (!on)
        SDL_GL_SetSwapInterval(0);
    else if (SDL_GL_SetSwapInterval(-1) != 0)
        SDL_GL_SetSwapInterval(1);  // adaptive where it exists
}

void Window::setFrameRateCap(int framesPerSecond) {
    // Negative values become 0, which means no cap. The number is only stored here.
    m->frameRateCap = std::max(0, framesPerSecond);
}

int Window::frameRateCap() const {
    return m->frameRateCap;
}

void Window::present() {
    if (m->window) SDL_GL_SwapWindow(m->window);
}

void Window::makeCurrent() {
    // Skips the switch when the context is already current, so calling this often costs little.
    if (m->window && m->context && SDL_GL_GetCurrentContext() != m->context)
        SDL_GL_MakeCurrent(m->window, m->context);
}

int Window::drawableWidth() const {
    return m->drawableW;
}
int Window::drawableHeight() const {
    return m->drawableH;
}
const WindowOptions& Window::options() const {
    return m->options;
}
void* Window::nativeWindow() const {
    return m->window;
}
void* Window::glContext() const {
    return m->context;
}

bool Window::glAvailable(std::string* reason) {
    // Probed once per process: the answer depends only on the machine and its environment.
    static std::once_flag once;
    static bool available = false;
    static std::string why;
    // Concurrent first callers wait here until the probe is done; later calls reuse the stored
    // answer and reason.
    std::call_once(once, [] {
        // The probe binds its own context, so the caller's is remembered here and bound again at
        // the end.
        SDL_Window* previousWindow = SDL_GL_GetCurrentWindow();
        SDL_GLContext previousContext = SDL_GL_GetCurrentContext();
        if (SDL_InitSubSystem(SDL_INIT_VIDEO) != 0) {
            why = std::string("SDL video could not start: ") + SDL_GetError() +
                  " (set SDL_VIDEODRIVER=offscreen for headless rendering)";
            return;
        }
        setContextAttributes();
        SDL_Window* w = SDL_CreateWindow("probe", 0, 0, 16, 16, SDL_WINDOW_OPENGL | SDL_WINDOW_HIDDEN);
        if (!w) {
            why = std::string("no window: ") + SDL_GetError();
        } else if (SDL_GLContext c = SDL_GL_CreateContext(w); !c) {
            why = std::string("no OpenGL 3.3 core context: ") + SDL_GetError();
        } else {
            SDL_GL_MakeCurrent(w, c);
            available = epoxy_gl_version() >= 33;
            if (!available) why = "the OpenGL version is below 3.3";
            // Unbinds the probe's context before deleting it, so that no deleted context is left
            // current.
            SDL_GL_MakeCurrent(w, nullptr);
            SDL_GL_DeleteContext(c);
        }
        if (w) SDL_DestroyWindow(w);
        if (previousContext) SDL_GL_MakeCurrent(previousWindow, previousContext);
        // Balances the start above; video that a window already started keeps running, because SDL
        // counts the starts.
        SDL_QuitSubSystem(SDL_INIT_VIDEO);
    });
    if (reason) *reason = why;
    return available;
}

}  // namespace rw

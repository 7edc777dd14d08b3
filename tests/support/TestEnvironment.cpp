// The environment every test program runs in unless the caller sets otherwise: no display (SDL's
// offscreen driver on Mesa's software rasterizer), no sound device, and two rasterizer threads so
// that tests run in parallel do not fight for the cores. Set before main, so before SDL, OpenAL or
// Mesa read them; a value already in the environment wins.
#include <cstdlib>

namespace {

const bool kDefaultsSet = [] {
    setenv("SDL_VIDEODRIVER", "offscreen", 0);
    setenv("ALSOFT_DRIVERS", "null", 0);
    setenv("LP_NUM_THREADS", "2", 0);
    return true;
}();

}  // namespace

/*
 * Makes sprites as pixel arrays, either from shape functions or from .png files, and caches them
 * by name. A shape function says whether a point of the −1 … 1 square is covered and in which
 * colour; rasterise() samples it into RGBA pixels, and an all-white picture then shrinks to its
 * alpha channel. SpriteLibrary::get() tries its caches first, then the stock made ahead by a
 * worker thread, then makes the shape itself or reads the file. The worker hands sprites over
 * under m_aheadMutex, while the caches have no lock, so get() calls must not overlap.
 */
#include "platform/ui/Sprite.h"

#include <stb_image.h>

#include <algorithm>
#include <cmath>
#include <filesystem>
#include <functional>

#include "platform/math/Vector.h"

namespace rw {
namespace {

// ---- shape helpers (coordinates −1 … 1, y up) ---------------------------------------------------

struct P {
    float x, y;
};

bool inCircle(P p, P c, float r) {
    return (p.x - c.x) * (p.x - c.x) + (p.y - c.y) * (p.y - c.y) <= r * r;
}
// The circle test includes its edge, so a point exactly at r0 is outside the ring and one exactly
// at r1 is inside.
bool inRing(P p, P c, float r0, float r1) {
    return inCircle(p, c, r1) && !inCircle(p, c, r0);
}
bool inBox(P p, float x0, float y0, float x1, float y1) {
    return p.x >= x0 && p.x <= x1 && p.y >= y0 && p.y <= y1;
}
// Even-odd rule, any simple polygon.
bool inPolygon(P p, std::initializer_list<P> poly) {
    bool in = false;
    const P* v = poly.begin();
    size_t n = poly.size();
    // j trails i by one corner and starts at the last, so the closing edge is tested too.
    for (size_t i = 0, j = n - 1; i < n; j = i++) {
        // Counts the edges crossed by a ray going right from p. The first test passes only when
        // the ends lie on different sides of p.y, which also skips horizontal edges and keeps the
        // divisor from being zero.
        if ((v[i].y > p.y) != (v[j].y > p.y) &&
            p.x < (v[j].x - v[i].x) * (p.y - v[i].y) / (v[j].y - v[i].y) + v[i].x)
            in = !in;
    }
    return in;
}
// Measures the distance to the nearest point of the segment, so a stroke has half-width r and
// round ends. For a = (0, 0), b = (1, 0) and p = (1.1, 0), t is clamped from 1.1 to 1 and the
// distance is 0.1. The end points must differ, since their squared distance is the divisor.
bool inSegment(P p, P a, P b, float r) {
    float dx = b.x - a.x, dy = b.y - a.y;
    float t = ((p.x - a.x) * dx + (p.y - a.y) * dy) / (dx * dx + dy * dy);
    t = std::clamp(t, 0.0f, 1.0f);
    float qx = a.x + dx * t - p.x, qy = a.y + dy * t - p.y;
    return qx * qx + qy * qy <= r * r;
}
// Angle in degrees, 0 to the right, counter-clockwise, 0 … 360.
float angleOf(P p, P c) {
    float a = std::atan2(p.y - c.y, p.x - c.x) * kRad2Deg;
    // atan2 gives negative angles below the centre; −90 becomes 270.
    return a < 0 ? a + 360 : a;
}
P rotate(P p, float deg) {
    float r = deg * kDeg2Rad, cs = std::cos(r), sn = std::sin(r);
    return {p.x * cs - p.y * sn, p.x * sn + p.y * cs};
}

bool speaker(P p) {
    return inBox(p, -0.75f, -0.22f, -0.42f, 0.22f) ||
           inPolygon(p, {{-0.45f, -0.22f}, {-0.02f, -0.6f}, {-0.02f, 0.6f}, {-0.45f, 0.22f}});
}
bool arrowRight(P p) {
    return inBox(p, -0.7f, -0.16f, 0.15f, 0.16f) ||
           inPolygon(p, {{0.05f, -0.55f}, {0.75f, 0.0f}, {0.05f, 0.55f}});
}
// Ten corners 36 degrees apart alternate between the two radii. The first is an outer one at 90
// degrees, so the star points up; the next lies at 126 degrees on the inner radius.
bool star(P p, float outer, float inner) {
    P v[10];
    for (int i = 0; i < 10; ++i) {
        float a = (90.0f + 36.0f * static_cast<float>(i)) * kDeg2Rad;
        float r = i % 2 == 0 ? outer : inner;
        v[i] = {std::cos(a) * r, std::sin(a) * r};
    }
    return inPolygon(p, {v[0], v[1], v[2], v[3], v[4], v[5], v[6], v[7], v[8], v[9]});
}

// The default is uncovered but white. That matters in rasterise(), where a pixel with no hits
// takes this colour, so the empty area does not stop a picture from counting as all white.
struct Shade {
    bool in = false;
    Color color = Color::white();
};
using ShadeFn = std::function<Shade(P)>;

ShadeFn mono(std::function<bool(P)> f) {
    return [f](P p) { return Shade{f(p), Color::white()}; };
}

// The order of the tests is the drawing order: star over disc, disc over ribbons. The ribbons'
// lower ends run under the disc and need no cutting. The rim is the disc colour at 75 %, so gold
// (1, 0.8, 0.2) gets (0.75, 0.6, 0.15).
ShadeFn medal(Color disc) {
    Color dark{disc.r * 0.75f, disc.g * 0.75f, disc.b * 0.75f, 1};
    Color ribbon{0.2f, 0.4f, 0.9f, 1};
    return [=](P p) {
        P c{0, -0.28f};
        if (inCircle(p, c, 0.62f)) {
            if (star(P{p.x - c.x, p.y - c.y}, 0.32f, 0.14f)) return Shade{true, Color::white()};
            return Shade{true, inRing(p, c, 0.48f, 0.62f) ? dark : disc};
        }
        if (inPolygon(p, {{-0.5f, 0.95f}, {-0.15f, 0.95f}, {0.12f, 0.25f}, {-0.2f, 0.25f}}) ||
            inPolygon(p, {{0.5f, 0.95f}, {0.15f, 0.95f}, {-0.12f, 0.25f}, {0.2f, 0.25f}}))
            return Shade{true, ribbon};
        return Shade{};
    };
}

// The table is filled on first use. C++ makes the initialisation of a local static thread-safe, so
// the worker and a caller of get() may both arrive here first; afterwards it is only read.
// std::less<> lets find() take a string_view directly.
const std::map<std::string, ShadeFn, std::less<>>& icons() {
    static const std::map<std::string, ShadeFn, std::less<>> table = [] {
        std::map<std::string, ShadeFn, std::less<>> t;
        t["Circle"] = mono([](P p) { return inCircle(p, {0, 0}, 1.0f); });
        t["Ring"] = mono([](P p) { return inRing(p, {0, 0}, 0.8f, 1.0f); });
        t["Play"] = mono([](P p) {
            return inPolygon(p, {{-0.45f, -0.62f}, {0.62f, 0.0f}, {-0.45f, 0.62f}});
        });
        t["Pause"] = mono(
            [](P p) { return inBox(p, -0.5f, -0.6f, -0.15f, 0.6f) || inBox(p, 0.15f, -0.6f, 0.5f, 0.6f); });
        t["Grid"] = mono([](P p) {  // more games: four tiles
            return inBox(p, -0.62f, 0.08f, -0.08f, 0.62f) || inBox(p, 0.08f, 0.08f, 0.62f, 0.62f) ||
                   inBox(p, -0.62f, -0.62f, -0.08f, -0.08f) || inBox(p, 0.08f, -0.62f, 0.62f, -0.08f);
        });
        t["Home"] = mono([](P p) {
            bool roof = inPolygon(p, {{-0.85f, 0.02f}, {0.0f, 0.8f}, {0.85f, 0.02f}});
            bool body = inBox(p, -0.55f, -0.72f, 0.55f, 0.05f);
            bool door = inBox(p, -0.15f, -0.72f, 0.15f, -0.22f);
            return roof || (body && !door);
        });
        t["Retry"] = mono([](P p) {
            float a = angleOf(p, {0, 0});
            // The ring is open between 50 and 95 degrees. The arrow head sits at the 50 degree
            // end, on radius 0.52, the middle of the band from 0.42 to 0.62.
            bool arc = inRing(p, {0, 0}, 0.42f, 0.62f) && !(a > 50 && a < 95);
            P tip = {std::cos(50 * kDeg2Rad) * 0.52f, std::sin(50 * kDeg2Rad) * 0.52f};
            bool head = inPolygon(p, {{tip.x - 0.3f, tip.y + 0.05f},
                                      {tip.x + 0.22f, tip.y + 0.3f},
                                      {tip.x + 0.18f, tip.y - 0.28f}});
            return arc || head;
        });
        t["Next"] = mono([](P p) {
            return inPolygon(p, {{-0.6f, -0.6f}, {0.35f, 0.0f}, {-0.6f, 0.6f}}) ||
                   inBox(p, 0.38f, -0.6f, 0.6f, 0.6f);
        });
        t["Settings"] = mono([](P p) {
            if (inCircle(p, {0, 0}, 0.24f)) return false;
            if (inCircle(p, {0, 0}, 0.62f)) return true;
            // Turns the point back by i × 45 degrees, so one box on the right stands for all eight
            // teeth. The box starts at 0.5, inside the body's radius of 0.62, which leaves no gap
            // between tooth and body.
            for (int i = 0; i < 8; ++i) {
                P q = rotate(p, -45.0f * static_cast<float>(i));
                if (inBox(q, 0.5f, -0.14f, 0.88f, 0.14f)) return true;
            }
            return false;
        });
        t["SoundOn"] = mono([](P p) {
            float a = angleOf(p, {0.02f, 0});
            // The wedge to the right crosses 0 degrees, so it takes two ranges joined by "or".
            bool right = a < 45 || a > 315;
            return speaker(p) ||
                   (right && (inRing(p, {0.02f, 0}, 0.28f, 0.4f) || inRing(p, {0.02f, 0}, 0.55f, 0.67f)));
        });
        t["SoundOff"] = mono([](P p) {
            return speaker(p) || inSegment(p, {0.2f, -0.3f}, {0.75f, 0.3f}, 0.08f) ||
                   inSegment(p, {0.2f, 0.3f}, {0.75f, -0.3f}, 0.08f);
        });
        t["Coin"] = [](P p) {
            Color gold{1.0f, 0.8f, 0.2f, 1}, dark{0.85f, 0.6f, 0.1f, 1};
            if (!inCircle(p, {0, 0}, 0.9f)) return Shade{};
            if (inRing(p, {0, 0}, 0.62f, 0.74f)) return Shade{true, dark};
            if (inBox(p, -0.12f, -0.4f, 0.12f, 0.4f)) return Shade{true, dark};
            return Shade{true, gold};
        };
        // Adding 0.05 to y moves the star down by 0.05. It reaches 0.95 up but only about 0.77
        // down, so the shift brings it to about 0.90 and −0.82, nearer the middle.
        t["Star"] = mono([](P p) { return star(P{p.x, p.y + 0.05f}, 0.95f, 0.4f); });
        // A star's outline only: an unearned star told from an earned one by its shape.
        t["StarOutline"] = mono([](P p) {
            P q{p.x, p.y + 0.05f};
            // Scaling the point by 1.6 tests against a star 1 / 1.6 = 0.625 as large; cutting that
            // out leaves the outline.
            return star(q, 0.95f, 0.4f) && !star(P{q.x * 1.6f, q.y * 1.6f}, 0.95f, 0.4f);
        });
        t["Check"] = mono([](P p) {
            return inSegment(p, {-0.62f, 0.02f}, {-0.2f, -0.45f}, 0.14f) ||
                   inSegment(p, {-0.2f, -0.45f}, {0.65f, 0.55f}, 0.14f);
        });
        t["Cross"] = mono([](P p) {
            return inSegment(p, {-0.55f, -0.55f}, {0.55f, 0.55f}, 0.14f) ||
                   inSegment(p, {-0.55f, 0.55f}, {0.55f, -0.55f}, 0.14f);
        });
        t["Lock"] = mono([](P p) {
            // Only the upper half of the ring is used. The two boxes carry it down as legs with
            // the same inner and outer edges, 0.28 and 0.44, and end inside the body.
            bool shackle = (p.y >= 0.05f && inRing(p, {0, 0.05f}, 0.28f, 0.44f)) ||
                           inBox(p, -0.44f, -0.1f, -0.28f, 0.05f) || inBox(p, 0.28f, -0.1f, 0.44f, 0.05f);
            bool body = inBox(p, -0.6f, -0.8f, 0.6f, -0.05f);
            bool hole = inCircle(p, {0, -0.35f}, 0.12f) || inBox(p, -0.05f, -0.62f, 0.05f, -0.35f);
            return shackle || (body && !hole);
        });
        t["Video"] = mono([](P p) {
            return inBox(p, -0.85f, -0.45f, 0.3f, 0.45f) ||
                   inPolygon(p, {{0.32f, 0.0f}, {0.85f, 0.42f}, {0.85f, -0.42f}});
        });
        t["Cart"] = mono([](P p) {
            bool basket = inPolygon(p, {{-0.65f, 0.45f}, {0.8f, 0.45f}, {0.6f, -0.2f}, {-0.45f, -0.2f}});
            bool handle = inSegment(p, {-0.9f, 0.65f}, {-0.65f, 0.45f}, 0.07f);
            bool wheels = inCircle(p, {-0.3f, -0.5f}, 0.14f) || inCircle(p, {0.45f, -0.5f}, 0.14f);
            return basket || handle || wheels;
        });
        t["ArrowRight"] = mono([](P p) { return arrowRight(p); });
        t["ArrowLeft"] = mono([](P p) { return arrowRight(P{-p.x, p.y}); });
        // Swapping the coordinates lays the upward arrow on the right-hand one: (0, 0.75) becomes
        // its tip (0.75, 0). ArrowDown negates y as well, so (0, −0.75) lands there.
        t["ArrowUp"] = mono([](P p) { return arrowRight(P{p.y, p.x}); });
        t["ArrowDown"] = mono([](P p) { return arrowRight(P{-p.y, p.x}); });
        t["Medal"] = [](P p) {
            // One colour for tinting: the star is cut out of the disc.
            P c{0, -0.28f};
            if (inCircle(p, c, 0.62f) && star(P{p.x - c.x, p.y - c.y}, 0.32f, 0.14f)) return Shade{};
            Shade s = medal(Color::white())(p);
            // Overwrites the darker rim and the blue ribbon, so the picture is all white and
            // keepAlphaIfWhite() can shrink it.
            s.color = Color::white();
            return s;
        };
        t["MedalGold"] = medal({1.0f, 0.8f, 0.2f, 1});
        t["MedalSilver"] = medal({0.8f, 0.82f, 0.86f, 1});
        t["MedalBronze"] = medal({0.8f, 0.5f, 0.25f, 1});
        return t;
    }();
    return table;
}

// Takes 4 × 4 samples in each pixel. The share of hits becomes the alpha, which smooths the edges:
// 8 hits of 16 give 127.5, rounded to 128.
std::unique_ptr<Sprite> rasterise(std::string_view name, int size, const ShadeFn& shade) {
    auto s = std::make_unique<Sprite>();
    s->name = std::string(name);
    s->width = s->height = size;
    s->pixels.resize(static_cast<size_t>(size) * size * 4);
    constexpr int kSamples = 4;
    for (int y = 0; y < size; ++y)
        for (int x = 0; x < size; ++x) {
            float r = 0, g = 0, b = 0;
            int hits = 0;
            Color fallback = Color::white();
            for (int sy = 0; sy < kSamples; ++sy)
                for (int sx = 0; sx < kSamples; ++sx) {
                    float u = (static_cast<float>(x) + (static_cast<float>(sx) + 0.5f) / kSamples) /
                                  static_cast<float>(size) * 2 -
                              1;
                    // Row 0 is the top of the picture while shapes have y up, so v runs from 1
                    // down to −1.
                    float v = 1 - (static_cast<float>(y) + (static_cast<float>(sy) + 0.5f) / kSamples) /
                                      static_cast<float>(size) * 2;
                    Shade sh = shade(P{u, v});
                    if (sh.in) {
                        r += sh.color.r;
                        g += sh.color.g;
                        b += sh.color.b;
                        ++hits;
                    } else if (hits == 0) {
                        fallback = sh.color;
                    }
                }
            uint8_t* px = &s->pixels[(static_cast<size_t>(y) * size + x) * 4];
            // Averages the colour over the hits, not over all 16 samples; otherwise edge pixels
            // would darken as well as fade.
            float n = hits > 0 ? static_cast<float>(hits) : 1.0f;
            Color c = hits > 0 ? Color{r / n, g / n, b / n, 1} : fallback;
            px[0] = static_cast<uint8_t>(std::lround(clamp01(c.r) * 255));
            px[1] = static_cast<uint8_t>(std::lround(clamp01(c.g) * 255));
            px[2] = static_cast<uint8_t>(std::lround(clamp01(c.b) * 255));
            px[3] =
                static_cast<uint8_t>(std::lround(255.0f * static_cast<float>(hits) / (kSamples * kSamples)));
        }
    s->keepAlphaIfWhite();
    return s;
}

}  // namespace

// Alpha is the last channel in both layouts, at offset 0 with one channel and 3 with four.
// Positions outside the picture, or beyond the end of a short array, read as transparent.
uint8_t Sprite::alphaAt(int x, int y) const {
    if (x < 0 || y < 0 || x >= width || y >= height) return 0;
    const size_t at = (static_cast<size_t>(y) * width + x) * channels + (channels - 1);
    return at < pixels.size() ? pixels[at] : 0;
}

// Needs the finished pixels, because one non-white pixel, even a fully transparent one, keeps all
// four channels. A 64 × 64 picture that qualifies shrinks from 16384 bytes to 4096.
void Sprite::keepAlphaIfWhite() {
    if (channels != 4) return;
    const size_t count = static_cast<size_t>(width) * height;
    if (pixels.size() != count * 4) return;
    for (size_t i = 0; i < count; ++i)
        if (pixels[i * 4] != 255 || pixels[i * 4 + 1] != 255 || pixels[i * 4 + 2] != 255) return;
    std::vector<uint8_t> alpha(count);
    for (size_t i = 0; i < count; ++i) alpha[i] = pixels[i * 4 + 3];
    pixels = std::move(alpha);
    channels = 1;
}

// Divides the picture into a square grid and sets bit i of entry j when cell (i, j) has a texel
// with alpha above zero. The result is computed on the first call and kept, so pixels changed
// after that do not alter it.
const std::array<uint16_t, Sprite::kCoverageCells>& Sprite::coverage() const {
    if (m_coverageKnown) return m_coverage;
    m_coverageKnown = true;
    m_coverage.fill(0);
    constexpr int n = kCoverageCells;
    if (width <= 0 || height <= 0 || pixels.size() < static_cast<size_t>(width) * height * channels) {
        m_coverage.fill(static_cast<uint16_t>((1u << n) - 1));  // nothing known: every cell drawn
        return m_coverage;
    }
    // A filtered sample reaches one texel beyond the texels under it: look one texel wider.
    auto first = [](int cell, int size) { return std::max(0, cell * size / n - 1); };
    // The cell's end is rounded up and already lies one texel past it. With four texels to a cell,
    // cell 1 owns 4 … 7 and looks at 3 … 8, within the picture's limits.
    auto last = [](int cell, int size) { return std::min(size - 1, ((cell + 1) * size + n - 1) / n); };
    for (int j = 0; j < n; ++j)
        for (int i = 0; i < n; ++i) {
            bool seen = false;
            for (int y = first(j, height); y <= last(j, height) && !seen; ++y)
                for (int x = first(i, width); x <= last(i, width) && !seen; ++x) seen = alphaAt(x, y) != 0;
            if (seen) m_coverage[static_cast<size_t>(j)] |= static_cast<uint16_t>(1u << i);
        }
    return m_coverage;
}

SpriteLibrary::~SpriteLibrary() {
    // Destroying a joinable std::thread ends the program, and the worker uses this object's
    // members, so the destructor waits until it has made every shape.
    if (m_worker.joinable()) m_worker.join();
}

void SpriteLibrary::makeProceduralAhead() {
    // Later calls do nothing: the thread stays joinable until the destructor joins it.
    if (m_worker.joinable() || m_workerDone) return;
    m_worker = std::thread([this] {
        for (const std::string& name : proceduralNames()) {
            // Drawn before the lock is taken, so a waiting get() is held up only by the short
            // insertion.
            std::unique_ptr<Sprite> made = makeProcedural(name, kProceduralSize);
            std::lock_guard lock(m_aheadMutex);
            m_ahead.emplace(name, std::move(made));
            m_madeOne.notify_all();
        }
        std::lock_guard lock(m_aheadMutex);
        // Also wakes callers waiting for a name that will not come, which would otherwise wait for
        // ever.
        m_workerDone = true;
        m_madeOne.notify_all();
    });
}

// Waits for the worker to finish this one shape, not the whole list. Returns null if no worker was
// started or the name is not in stock, and the caller then draws the shape itself. Taking a sprite
// removes it, so a second request for it waits for the worker's end and gets null.
std::unique_ptr<Sprite> SpriteLibrary::takeMadeAhead(std::string_view name) {
    if (!m_worker.joinable()) return nullptr;
    std::unique_lock lock(m_aheadMutex);
    m_madeOne.wait(lock, [&] { return m_workerDone || m_ahead.count(name) > 0; });
    auto it = m_ahead.find(name);
    if (it == m_ahead.end()) return nullptr;
    std::unique_ptr<Sprite> made = std::move(it->second);
    m_ahead.erase(it);
    return made;
}

const std::vector<std::string>& SpriteLibrary::proceduralNames() {
    static const std::vector<std::string> names = [] {
        // These four are handled in makeProcedural() and have no entry in the icon table. A shape
        // added there must be listed here too, or get() will not recognise its name.
        std::vector<std::string> n = {"White", "RoundedRect", "GradientHorizontal", "GradientVertical"};
        for (const auto& [k, v] : icons()) n.push_back(k);
        return n;
    }();
    return names;
}

bool SpriteLibrary::isProcedural(std::string_view name) {
    const auto& n = proceduralNames();
    return std::find(n.begin(), n.end(), name) != n.end();
}

// The size applies to the icons only; the four basic shapes have fixed sizes. Returns null for an
// unknown name.
std::unique_ptr<Sprite> SpriteLibrary::makeProcedural(std::string_view name, int size) {
    if (name == "White") {
        auto s = std::make_unique<Sprite>();
        s->name = "White";
        s->width = s->height = 4;
        s->channels = 1;
        s->pixels.assign(4 * 4, 255);
        return s;
    }
    if (name == "RoundedRect") {
        // 64 pixels with round corners of radius 20 and nine-slice borders of 24, so a sliced
        // image keeps its corners round at any size.
        const float radius = 20.0f / 32.0f;
        auto s = rasterise(name, 64, [radius](P p) {
            // qx and qy measure how far the point lies beyond the inner box of half-width 0.375,
            // and are zero within it. An edge's middle (1, 0) gives 0.625² and is just inside; the
            // corner (1, 1) gives twice that and is cut off.
            float qx = std::max(std::fabs(p.x) - (1 - radius), 0.0f);
            float qy = std::max(std::fabs(p.y) - (1 - radius), 0.0f);
            return Shade{qx * qx + qy * qy <= radius * radius, Color::white()};
        });
        s->borderLeft = s->borderBottom = s->borderRight = s->borderTop = 24;
        return s;
    }
    if (name == "GradientHorizontal" || name == "GradientVertical") {
        bool horizontal = name == "GradientHorizontal";
        auto s = std::make_unique<Sprite>();
        s->name = std::string(name);
        s->width = horizontal ? 64 : 4;
        s->height = horizontal ? 4 : 64;
        s->pixels.resize(static_cast<size_t>(s->width) * s->height * 4);
        for (int y = 0; y < s->height; ++y)
            for (int x = 0; x < s->width; ++x) {
                // White on the left (or at the top) down to 35 % grey.
                float t = horizontal ? static_cast<float>(x) / 63.0f : static_cast<float>(y) / 63.0f;
                // t goes from 0 to 1 over the 64 steps, so the value falls from 255 to 89.
                auto v = static_cast<uint8_t>(std::lround((1.0f - 0.65f * t) * 255));
                uint8_t* px = &s->pixels[(static_cast<size_t>(y) * s->width + x) * 4];
                px[0] = px[1] = px[2] = v;
                px[3] = 255;
            }
        return s;
    }
    auto it = icons().find(name);
    if (it == icons().end()) return nullptr;
    return rasterise(name, size, it->second);
}

// Failures are remembered as well as sprites, so a bad name costs one attempt and later calls
// return the same message. The error text is left alone on success.
const Sprite* SpriteLibrary::get(std::string_view name, std::string* error) {
    if (auto it = m_sprites.find(name); it != m_sprites.end()) return it->second.get();
    if (auto it = m_failed.find(name); it != m_failed.end()) {
        if (error) *error = it->second;
        return nullptr;
    }
    std::unique_ptr<Sprite> made;
    std::string why;
    if (isProcedural(name)) {
        made = takeMadeAhead(name);
        if (!made) made = makeProcedural(name, kProceduralSize);
    } else if (name.size() > 4 && name.substr(name.size() - 4) == ".png") {
        std::string rel(name);
        // Joining an absolute path would discard m_assetsDir altogether, so a leading slash is
        // refused. The search for ".." is plain text and also refuses a name such as "a..b.png".
        if (rel.find("..") != std::string::npos || (!rel.empty() && rel[0] == '/')) {
            why = "sprite \"" + rel + "\": a picture path must stay inside the assets folder";
        } else {
            std::string path = (std::filesystem::path(m_assetsDir) / rel).string();
            int w = 0, h = 0, n = 0;
            // The final 4 asks for RGBA whatever the file holds, so the copy below is always w × h
            // × 4 bytes; n receives the file's own channel count.
            unsigned char* data = stbi_load(path.c_str(), &w, &h, &n, 4);
            if (!data) {
                why = "sprite \"" + rel + "\": cannot read " + path + " (" +
                      (stbi_failure_reason() ? stbi_failure_reason() : "unknown") + ")";
            } else {
                made = std::make_unique<Sprite>();
                made->name = rel;
                made->width = w;
                made->height = h;
                made->pixels.assign(data, data + static_cast<size_t>(w) * h * 4);
                stbi_image_free(data);
                made->keepAlphaIfWhite();
            }
        }
    } else {
        why = "unknown sprite \"" + std::string(name) +
              "\" (a shape or icon name, or a .png file under the assets folder)";
    }
    if (!made) {
        m_failed.emplace(std::string(name), why);
        if (error) *error = why;
        return nullptr;
    }
    // Taken before the move empties made. The map holds the sprite through a unique_ptr, so its
    // address stays the same as more entries are added.
    const Sprite* out = made.get();
    m_sprites.emplace(std::string(name), std::move(made));
    return out;
}

}  // namespace rw

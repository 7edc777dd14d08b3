/*
 * Paints small RGBA images from formulas, chosen by name. generateTexture() picks a pixel function
 * and paint() runs it once per pixel at the pixel's centre; the functions mix smooth repeating
 * noise, per-cell random values and soft-edged masks into a colour. The seeds are constants and no
 * state is kept between calls, so a name gives the same picture each time. The patterns are built
 * on whole periods in u and v so that repeats join up.
 */
#include "platform/render/ProceduralTextures.h"

#include <algorithm>
#include <cmath>

#include "platform/math/Vector.h"

namespace rw {

namespace {

// Has to match the names tested in generateTexture(): this list feeds textureNames() and the error
// message, but does not select a texture.
constexpr std::string_view kNames[] = {"white", "asphalt", "road",    "road4",  "concrete",
                                       "grass", "dirt",    "checker", "arrows", "stripes",
                                       "metal", "wood",    "glow",    "facade"};

// Unsigned arithmetic lets the products wrap without undefined behaviour, and negative coordinates
// are accepted.
uint32_t hash2(int x, int y, uint32_t seed) {
    uint32_t h =
        static_cast<uint32_t>(x) * 374761393u + static_cast<uint32_t>(y) * 668265263u + seed * 2246822519u;
    h = (h ^ (h >> 13)) * 1274126177u;
    return h ^ (h >> 16);
}
// Uses 16 bits of the hash and includes both ends, 0 and 1.
float rand01(int x, int y, uint32_t seed) {
    return static_cast<float>(hash2(x, y, seed) & 0xffff) / 65535.0f;
}

// Value noise that repeats every `period` lattice cells; (u, v) in 0–1 covers one period.
float tileNoiseXY(float u, float v, int px, int py, uint32_t seed) {
    float x = u * px, y = v * py;
    int x0 = static_cast<int>(std::floor(x)), y0 = static_cast<int>(std::floor(y));
    float fx = x - x0, fy = y - y0;
    // Smoothstep weights have zero slope at the lattice points, so cell borders do not show as
    // creases.
    fx = fx * fx * (3 - 2 * fx);
    fy = fy * fy * (3 - 2 * fy);
    // The double modulo wraps negative indices as well: with px = 4, 4 becomes 0 and -1 becomes 3.
    // Opposite edges thus read the same lattice values and the noise tiles.
    auto at = [&](int i, int j) { return rand01(((i % px) + px) % px, ((j % py) + py) % py, seed); };
    float a = at(x0, y0), b = at(x0 + 1, y0), c = at(x0, y0 + 1), d = at(x0 + 1, y0 + 1);
    return lerpf(lerpf(a, b, fx), lerpf(c, d, fx), fy);
}
float tileNoise(float u, float v, int period, uint32_t seed) {
    return tileNoiseXY(u, v, period, period, seed);
}

// Each octave doubles the frequency and halves the weight. Dividing by the weight sum (0.875 for
// three octaves) keeps the result in 0–1, so at least one octave is needed. Doubling a whole
// period keeps it whole, and with it the tiling.
float fbm(float u, float v, int basePeriod, int octaves, uint32_t seed) {
    float sum = 0, amp = 0.5f, norm = 0;
    int period = basePeriod;
    for (int o = 0; o < octaves; ++o) {
        sum += tileNoise(u, v, period, seed + o * 31) * amp;
        norm += amp;
        amp *= 0.5f;
        period *= 2;
    }
    return sum / norm;
}

// Writes into an image it does not own. Coordinates are not checked and must lie inside the image;
// colours are clamped, then rounded, so 0.5 becomes 128.
struct Painter {
    TextureImage& img;
    void set(int x, int y, float r, float g, float b, float a = 1) {
        uint8_t* p = &img.rgba[(static_cast<size_t>(y) * img.width + x) * 4];
        p[0] = static_cast<uint8_t>(std::lround(clamp01(r) * 255));
        p[1] = static_cast<uint8_t>(std::lround(clamp01(g) * 255));
        p[2] = static_cast<uint8_t>(std::lround(clamp01(b) * 255));
        p[3] = static_cast<uint8_t>(std::lround(clamp01(a) * 255));
    }
};

// Calls f(painter, x, y, u, v) for each pixel, row by row. Sampling at centres keeps u and v
// strictly between 0 and 1: a width of 4 gives 0.125, 0.375, 0.625 and 0.875. Cell indices such as
// int(u * 8) therefore stay below 8.
template <class F>
std::shared_ptr<TextureImage> paint(int w, int h, F&& f) {
    auto img = std::make_shared<TextureImage>();
    img->width = w;
    img->height = h;
    img->rgba.assign(static_cast<size_t>(w) * h * 4, 255);
    Painter p{*img};
    for (int y = 0; y < h; ++y)
        for (int x = 0; x < w; ++x) {
            float u = (x + 0.5f) / w, v = (y + 0.5f) / h;
            f(p, x, y, u, v);
        }
    return img;
}

// A soft-edged band: 1 inside [a, b], fading out over `soft`.
float band(float t, float a, float b, float soft) {
    // The fade straddles each edge, where the value is 0.5. For [0.03, 0.055] with soft 0.006 it
    // is 0 at 0.027 and 1 at 0.033.
    return clamp01(std::min(t - a, b - t) / soft + 0.5f);
}

// About 7% of the grains are brightened and 5% darkened. The result stays within 0.14 to 0.47,
// dark enough for road paint to stand out.
float asphaltShade(float u, float v) {
    float n = fbm(u, v, 8, 5, 11);
    float grain = rand01(static_cast<int>(u * 256), static_cast<int>(v * 256), 5);
    float speck = grain > 0.93f ? 0.12f : (grain < 0.05f ? -0.06f : 0.0f);
    return 0.2f + 0.1f * n + 0.05f * grain + speck;
}

std::shared_ptr<TextureImage> road(int lanes) {
    return paint(256, 256, [lanes](Painter& p, int x, int y, float u, float v) {
        float s = asphaltShade(u, v);
        // Tyre-worn darker tracks in each lane.
        float lane = u * lanes;
        float inLane = lane - std::floor(lane);
        s -= 0.025f * (band(inLane, 0.2f, 0.35f, 0.08f) + band(inLane, 0.65f, 0.8f, 0.08f));
        float r = s, g = s, b = s * 1.04f;
        float wear = 0.75f + 0.25f * fbm(u, v, 16, 3, 77);
        // The two edge lines mirror each other about the middle: 0.03–0.055 and 0.945–0.97.
        float edge = std::max(band(u, 0.03f, 0.055f, 0.006f), band(u, 0.945f, 0.97f, 0.006f));
        float line = 0;
        // Lines sit between lanes: at 0.5 for two lanes, at 0.25, 0.5 and 0.75 for four.
        for (int k = 1; k < lanes; ++k) {
            float c = static_cast<float>(k) / lanes;
            // Folds v into 0–0.5 and paints the first 0.3, giving two dashes per repeat, each
            // followed by a gap of 0.2.
            float dash = band(v - std::floor(v * 2) / 2, 0.0f, 0.3f, 0.01f);
            line = std::max(line, band(u, c - 0.012f, c + 0.012f, 0.006f) * (lanes == 2 ? dash : dash));
        }
        float paintAmt = std::max(edge, line) * wear;
        // Only the centre line of a two-lane road is yellow; edge lines stay white.
        bool yellow = lanes == 2 && line > edge;
        float pr = yellow ? 0.95f : 0.92f, pg = yellow ? 0.78f : 0.92f, pb = yellow ? 0.2f : 0.9f;
        p.set(x, y, lerpf(r, pr, paintAmt), lerpf(g, pg, paintAmt), lerpf(b, pb, paintAmt));
    });
}

}  // namespace

std::span<const std::string_view> textureNames() {
    return kNames;
}

// Returns null and fills `error` for an unknown name; otherwise `error` is left as it was.
std::shared_ptr<TextureImage> generateTexture(std::string_view name, std::string& error) {
    if (name == "white")
        return paint(4, 4, [](Painter& p, int x, int y, float, float) { p.set(x, y, 1, 1, 1); });
    if (name == "asphalt")
        return paint(256, 256, [](Painter& p, int x, int y, float u, float v) {
            float s = asphaltShade(u, v);
            p.set(x, y, s, s, s * 1.04f);
        });
    if (name == "road") return road(2);
    if (name == "road4") return road(4);
    if (name == "concrete")
        return paint(256, 256, [](Painter& p, int x, int y, float u, float v) {
            float n = fbm(u, v, 4, 5, 21);
            float stain = fbm(u, v, 2, 3, 22);
            // Half of the groove lies at each border, so neighbouring repeats join into one full
            // seam.
            float seam = std::max(band(u, -0.01f, 0.008f, 0.004f) + band(u, 0.992f, 1.01f, 0.004f),
                                  band(v, -0.01f, 0.008f, 0.004f) + band(v, 0.992f, 1.01f, 0.004f));
            float s = 0.62f + 0.16f * n - 0.08f * stain * stain - 0.25f * clamp01(seam);
            p.set(x, y, s, s * 0.98f, s * 0.94f);
        });
    if (name == "grass")
        return paint(256, 256, [](Painter& p, int x, int y, float u, float v) {
            float n = fbm(u, v, 4, 5, 31);
            float blade = rand01(x, y, 32);
            float patchy = fbm(u, v, 2, 2, 33);
            float g = 0.38f + 0.22f * n + 0.1f * (blade - 0.5f);
            p.set(x, y, g * (0.45f + 0.25f * patchy), g, g * 0.28f);
        });
    if (name == "dirt")
        return paint(256, 256, [](Painter& p, int x, int y, float u, float v) {
            float n = fbm(u, v, 4, 5, 41);
            // Integer division groups pixels into 2×2 blocks, and about 4% of them become pebbles.
            float pebble = rand01(x / 2, y / 2, 42) > 0.96f ? 0.1f : 0.0f;
            float s = 0.5f + 0.2f * n + pebble;
            p.set(x, y, s * 0.85f, s * 0.66f, s * 0.45f);
        });
    if (name == "checker")
        return paint(128, 128, [](Painter& p, int x, int y, float u, float v) {
            // The parity of column plus row alternates the squares, each 16 pixels wide. Eight per
            // side is even, so the pattern carries on across repeats.
            bool on = ((static_cast<int>(u * 8) + static_cast<int>(v * 8)) & 1) != 0;
            float s = on ? 0.95f : 0.07f;
            p.set(x, y, s, s, s);
        });
    if (name == "arrows")
        return paint(128, 128, [](Painter& p, int x, int y, float u, float v) {
            // Two chevrons a repeat, pointing along +v.
            float cu = std::fabs(u - 0.5f);
            float t = v * 2 - std::floor(v * 2);
            float d = t - cu * 0.9f;
            // The second mask only trims the outer ends at 0.42; its lower bound is never reached,
            // as cu is not negative.
            float on = band(d, 0.2f, 0.55f, 0.02f) * band(cu, -1.0f, 0.42f, 0.02f);
            p.set(x, y, lerpf(0.08f, 1.0f, on), lerpf(0.09f, 0.8f, on), lerpf(0.12f, 0.05f, on));
        });
    if (name == "stripes")
        return paint(128, 128, [](Painter& p, int x, int y, float u, float v) {
            // One full step in u or v adds exactly 2, so the diagonals meet at the borders.
            float t = (u + v) * 2;
            bool on = (t - std::floor(t)) < 0.5f;
            float grime = 0.85f + 0.15f * fbm(u, v, 4, 3, 51);
            if (on)
                p.set(x, y, 0.98f * grime, 0.78f * grime, 0.05f);
            else
                p.set(x, y, 0.06f, 0.06f, 0.06f);
        });
    if (name == "metal")
        return paint(256, 256, [](Painter& p, int x, int y, float u, float v) {
            // Few cells along u and many along v stretch the noise into streaks: 64 by 2 pixels in
            // the first layer, 32 by 1 in the second.
            float brushed = tileNoiseXY(u, v, 4, 128, 61) * 0.6f + tileNoiseXY(u, v, 8, 256, 62) * 0.4f;
            float plate = band(u, 0.01f, 0.99f, 0.004f) * band(v, 0.01f, 0.99f, 0.004f);
            float rivet = 0;
            for (float cx : {0.06f, 0.94f})
                for (float cy : {0.06f, 0.94f}) {
                    float d = std::hypot(u - cx, v - cy);
                    // A rivet is solid up to 0.016 from its centre and gone at 0.022.
                    rivet = std::max(rivet, clamp01((0.022f - d) / 0.006f));
                }
            float s = (0.55f + 0.15f * brushed) * (0.7f + 0.3f * plate) + 0.15f * rivet;
            p.set(x, y, s, s * 1.01f, s * 1.05f);
        });
    if (name == "wood")
        return paint(256, 256, [](Painter& p, int x, int y, float u, float v) {
            // Four planks across u; grain runs along v.
            float plank = std::floor(u * 4);
            float pu = u * 4 - plank;
            // Three sine waves per plank, shifted by up to six turns of noise to bend the lines.
            // Adding the plank number to the seed gives each plank its own grain.
            float grain =
                std::sin((pu * 3 + fbm(u, v, 4, 4, 71 + static_cast<uint32_t>(plank)) * 6) * 6.2831f);
            float tone = 0.55f + 0.12f * rand01(static_cast<int>(plank), 0, 72) + 0.06f * grain;
            float gap = band(pu, 0.02f, 0.98f, 0.01f);
            float s = tone * (0.45f + 0.55f * gap);
            p.set(x, y, s * 0.78f, s * 0.55f, s * 0.32f);
        });
    if (name == "facade")
        return paint(128, 128, [](Painter& p, int x, int y, float u, float v) {
            // Four by four windows in concrete frames; a few panes catch the light.
            float cu = u * 4 - std::floor(u * 4), cv = v * 4 - std::floor(v * 4);
            // Window indices from 0 to 3, so the random tone below is constant over a pane and
            // each pane has about a one in five chance of being bright.
            int wx = static_cast<int>(u * 4), wy = static_cast<int>(v * 4);
            float glass = band(cu, 0.14f, 0.86f, 0.02f) * band(cv, 0.2f, 0.85f, 0.02f);
            float n = fbm(u, v, 4, 3, 91);
            float frame = 0.66f + 0.1f * n;
            float tone = rand01(wx, wy, 92);
            float gr = 0.16f + 0.1f * cv + (tone > 0.8f ? 0.25f : 0.0f);
            p.set(x, y, lerpf(frame, gr * 0.8f, glass), lerpf(frame, gr * 0.95f, glass),
                  lerpf(frame * 0.97f, gr * 1.3f + 0.08f, glass));
        });
    if (name == "glow") {
        auto img = paint(64, 64, [](Painter& p, int x, int y, float u, float v) {
            float d = std::hypot(u - 0.5f, v - 0.5f) * 2;
            // Reaches 0 at the middle of each side and stays there into the corners. Squaring
            // softens the rim: halfway out the alpha is 0.25. Colour stays white throughout, so
            // filtering brings in no dark fringe.
            float a = clamp01(1 - d);
            p.set(x, y, 1, 1, 1, a * a);
        });
        // The other images are painted fully opaque, so this is the one that sets the flag.
        img->hasAlpha = true;
        return img;
    }
    std::string list;
    for (std::string_view n : kNames) list += (list.empty() ? "" : ", ") + std::string(n);
    error = "unknown texture '" + std::string(name) + "' (one of: " + list + ")";
    return nullptr;
}

}  // namespace rw

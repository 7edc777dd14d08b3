#include "platform/render/CloudNoise.h"

#include <algorithm>
#include <array>
#include <cmath>

namespace rw {

namespace {

constexpr int kOctaves = 4;
// Each octave is about 2.03 times finer than the one before, rounded to a whole number of lattice
// cells a tile so that it wraps; the shade starts 2.1 times finer than the cover.
constexpr double kLacunarity = 2.03;
constexpr double kShadeScale = 2.1;

double hash(int x, int y) {
    double v = std::sin(x * 127.1 + y * 311.7) * 43758.5453;
    return v - std::floor(v);
}

// One octave: a lattice of `cells` × `cells` random values over the tile, shifted by `offset`
// lattice cells, blended between with a smooth step.
struct Octave {
    int cells = 1;
    double offsetX = 0, offsetY = 0;
    double weight = 0;
    std::vector<float> lattice;

    void make() {
        lattice.resize(static_cast<size_t>(cells) * cells);
        for (int y = 0; y < cells; ++y)
            for (int x = 0; x < cells; ++x)
                lattice[static_cast<size_t>(y) * cells + x] = static_cast<float>(hash(x, y));
    }
    // `x`, `y` in tiles (0 … 1 spans one tile).
    double at(double x, double y) const {
        double px = x * cells + offsetX, py = y * cells + offsetY;
        double fx = std::floor(px), fy = std::floor(py);
        double tx = px - fx, ty = py - fy;
        tx = tx * tx * (3 - 2 * tx);
        ty = ty * ty * (3 - 2 * ty);
        auto wrap = [&](double v) {
            return static_cast<int>(((static_cast<long long>(v) % cells) + cells) % cells);
        };
        int x0 = wrap(fx), y0 = wrap(fy), x1 = (x0 + 1) % cells, y1 = (y0 + 1) % cells;
        auto v = [&](int ix, int iy) {
            return static_cast<double>(lattice[static_cast<size_t>(iy) * cells + ix]);
        };
        double a = v(x0, y0) + (v(x1, y0) - v(x0, y0)) * tx;
        double b = v(x0, y1) + (v(x1, y1) - v(x0, y1)) * tx;
        return a + (b - a) * ty;
    }
};

struct Layer {
    std::array<Octave, kOctaves> octaves;

    Layer(double scale, double offset) {
        double weight = 0.5, total = 0;
        double ox = offset, oy = offset;
        int previous = 0;
        for (int k = 0; k < kOctaves; ++k) {
            Octave& o = octaves[static_cast<size_t>(k)];
            o.cells = static_cast<int>(std::lround(CloudNoise::kPeriod * scale * std::pow(kLacunarity, k)));
            if (k > 0) {
                // The next octave starts where the last one's lattice, scaled up, would be, moved on.
                double ratio = static_cast<double>(o.cells) / previous;
                ox = ox * ratio + 1.7;
                oy = oy * ratio + 9.2;
            }
            o.offsetX = ox;
            o.offsetY = oy;
            o.weight = weight;
            total += weight;
            weight *= 0.5;
            previous = o.cells;
            o.make();
        }
        for (Octave& o : octaves) o.weight /= total;
    }
    double at(double x, double y) const {
        double s = 0;
        for (const Octave& o : octaves) s += o.at(x, y) * o.weight;
        return s;
    }
};

const Layer& coverLayer() {
    static const Layer layer(1.0, 0.0);
    return layer;
}

const Layer& shadeLayer() {
    static const Layer layer(kShadeScale, 5.0);
    return layer;
}

uint8_t toByte(double v) {
    return static_cast<uint8_t>(std::lround(std::clamp(v, 0.0, 1.0) * 255.0));
}

}  // namespace

float CloudNoise::cover(float x, float y) {
    return static_cast<float>(coverLayer().at(x / kPeriod, y / kPeriod));
}

float CloudNoise::shade(float x, float y) {
    return static_cast<float>(shadeLayer().at(x / kPeriod, y / kPeriod));
}

std::vector<uint8_t> CloudNoise::bake(int size) {
    size = std::max(size, 1);
    const Layer& c = coverLayer();
    const Layer& s = shadeLayer();
    std::vector<uint8_t> out(static_cast<size_t>(size) * size * 2);
    for (int y = 0; y < size; ++y)
        for (int x = 0; x < size; ++x) {
            // Texel centres, where the GL's bilinear filter returns the texel as it is.
            double u = (x + 0.5) / size, v = (y + 0.5) / size;
            size_t i = (static_cast<size_t>(y) * size + x) * 2;
            out[i] = toByte(c.at(u, v));
            out[i + 1] = toByte(s.at(u, v));
        }
    return out;
}

}  // namespace rw

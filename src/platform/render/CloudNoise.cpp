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
    // Where a coordinate along one axis falls: the two lattice lines around it and the smoothed
    // blend between them (`t` in tiles: 0 … 1 spans one tile).
    struct Axis {
        int first, second;
        double blend;
    };
    Axis axis(double t, double offset) const {
        double p = t * cells + offset;
        double f = std::floor(p);
        double b = p - f;
        int i = static_cast<int>(((static_cast<long long>(f) % cells) + cells) % cells);
        return {i, (i + 1) % cells, b * b * (3 - 2 * b)};
    }
    double at(const Axis& ax, const Axis& ay) const {
        auto v = [&](int ix, int iy) {
            return static_cast<double>(lattice[static_cast<size_t>(iy) * cells + ix]);
        };
        double a = v(ax.first, ay.first) + (v(ax.second, ay.first) - v(ax.first, ay.first)) * ax.blend;
        double b = v(ax.first, ay.second) + (v(ax.second, ay.second) - v(ax.first, ay.second)) * ax.blend;
        return a + (b - a) * ay.blend;
    }
    double at(double x, double y) const { return at(axis(x, offsetX), axis(y, offsetY)); }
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
    /// The layer at the centres of `size` × `size` texels, row by row. Where a texel falls on each
    /// octave's lattice is worked out once a column and once a row.
    std::vector<double> atTexelCentres(int size) const {
        std::vector<double> out(static_cast<size_t>(size) * size, 0.0);
        std::vector<Octave::Axis> columns(static_cast<size_t>(size)), rows(static_cast<size_t>(size));
        for (const Octave& o : octaves) {
            for (int i = 0; i < size; ++i) {
                double t = (i + 0.5) / size;
                columns[static_cast<size_t>(i)] = o.axis(t, o.offsetX);
                rows[static_cast<size_t>(i)] = o.axis(t, o.offsetY);
            }
            for (int y = 0; y < size; ++y)
                for (int x = 0; x < size; ++x)
                    out[static_cast<size_t>(y) * size + x] +=
                        o.weight * o.at(columns[static_cast<size_t>(x)], rows[static_cast<size_t>(y)]);
        }
        return out;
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
    // Texel centres, where the GL's bilinear filter returns the texel as it is.
    const std::vector<double> cover = coverLayer().atTexelCentres(size);
    const std::vector<double> shade = shadeLayer().atTexelCentres(size);
    std::vector<uint8_t> out(cover.size() * 2);
    for (size_t i = 0; i < cover.size(); ++i) {
        out[i * 2] = toByte(cover[i]);
        out[i * 2 + 1] = toByte(shade[i]);
    }
    return out;
}

}  // namespace rw

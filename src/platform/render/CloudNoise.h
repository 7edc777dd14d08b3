#pragma once
// The clouds' noise, baked once into a tile the sky samples in place of evaluating it per pixel.
// Two channels, each a sum of four octaves of smooth value noise, both functions of the same
// cloud-plane coordinates (so they drift together): red the cover (the sky thresholds it by the
// material's cover), green the shading inside the clouds (a finer noise). Every octave's lattice
// wraps at the tile's edge, so the tile repeats without a seam.

#include <cstdint>
#include <vector>

namespace rw {

struct CloudNoise {
    /// Texels along each side of the tile.
    static constexpr int kSize = 512;
    /// Cloud-plane units the tile spans (the sky's coordinates: the material's drift speed is in
    /// these units a second). The clouds the sky shows lie within about 2.2 units of the camera
    /// (they fade out towards the horizon by 5.5), so a tile of 8 does not show itself repeating.
    static constexpr float kPeriod = 8.0f;

    /// The tile: kSize × kSize texels of two bytes (cover, shade), row by row.
    static std::vector<uint8_t> bake(int size = kSize);
    /// The cover noise and the shade noise at a point of the cloud plane, each 0 … 1 (unquantised;
    /// the tile holds these at its texel centres). Repeats every kPeriod units along x and y.
    static float cover(float x, float y);
    static float shade(float x, float y);
};

}  // namespace rw

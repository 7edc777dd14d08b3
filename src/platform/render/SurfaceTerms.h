#pragma once
// Terms of the lit surface shader that depend only on a material or on the frame, worked out once on
// the CPU and handed to the shader as uniforms instead of being computed again for every pixel.

#include <algorithm>
#include <cmath>

namespace rw {

/// A fade from 1 at `start` to 0 at `end` along the distance d, as the line clamp(d * perMetre + at0, 0, 1).
/// An end at or before the start (within a millimetre) fades over a millimetre.
struct FadeLine {
    float perMetre = 0;
    float at0 = 1;
};
inline FadeLine fadeLine(float start, float end) {
    const float span = std::max(end - start, 0.001f);
    return {-1.0f / span, end / span};
}

/// The specular highlight of a glossiness in 0–1 (clamped): pow(n·h, exponent) * scale.
struct SpecularTerms {
    float exponent = 2;
    float scale = 0.25f;
};
inline SpecularTerms specularTerms(float glossiness) {
    const float g = std::clamp(glossiness, 0.0f, 1.0f);
    return {std::exp2(g * 10.0f + 1.0f), 0.25f + g};
}

}  // namespace rw

#pragma once
// GLSL sources of the renderer (private to src/platform/render).

namespace rw::gl {

// Lit and unlit surfaces, instanced: per-instance model matrix, normal matrix and shadow flag.
// What is linear over a triangle is worked out here rather than for every pixel: the way to the
// camera, and the point's place in the sun's (orthographic) shadow map. A surface that takes no
// shadow gets a place in front of everything the map holds, so its one lookup reads "lit" and the
// pixel stage needs no test of its own.
inline constexpr const char* kSurfaceVertex = R"(#version 330 core
layout(location = 0) in vec3 aPos;
layout(location = 1) in vec3 aNormal;
layout(location = 2) in vec2 aUv;
layout(location = 3) in vec4 aColor;
layout(location = 4) in vec4 iM0;
layout(location = 5) in vec4 iM1;
layout(location = 6) in vec4 iM2;
layout(location = 7) in vec4 iM3;
layout(location = 8) in vec3 iN0;
layout(location = 9) in vec3 iN1;
layout(location = 10) in vec3 iN2;
layout(location = 11) in float iReceive;
uniform mat4 uViewProj;
uniform mat4 uShadowMatrix;
uniform vec4 uTexST;
uniform float uNormalOffset;
uniform vec3 uCamPos;
out vec3 vToCam;
out vec3 vNormal;
out vec2 vUv;
out vec4 vColor;
out vec3 vShadow;
void main() {
    mat4 M = mat4(iM0, iM1, iM2, iM3);
    vec4 wp = M * vec4(aPos, 1.0);
    vec3 n = normalize(mat3(iN0, iN1, iN2) * aNormal);
    vToCam = uCamPos - wp.xyz;
    vNormal = n;
    vUv = aUv * uTexST.xy + uTexST.zw;
    vColor = aColor;
    vShadow = iReceive < 0.5 ? vec3(0.5, 0.5, -1.0) : (uShadowMatrix * vec4(wp.xyz + n * uNormalOffset, 1.0)).xyz;
    gl_Position = uViewProj * wp;
}
)";

// The surface's fragment stage. The renderer compiles it once per variant with these defined
// (see surfaceVariantDefines): a software rasterizer runs both sides of every branch on a uniform,
// so work a draw does not need is left out of its variant instead of skipped at run time.
//   LIT          1: sun, ambient, specular and the soft shoulder; 0: the base colour as it is
//   SHADOWS      1: the sun's shadow map is sampled
//   SHADOW_TAPS  1: one filtered comparison; 5: four more around it for a softer edge
//   REFLECT      1: the sky's reflection with a Fresnel rim
//   FOG_MODE     0: no fog; 1 linear, 2 exponential, 3 exponential squared
// Uniforms that only depend on the material or the frame (the specular exponent, the shadow's and
// the linear fog's fade lines) come worked out, so no pixel computes them again.
inline constexpr const char* kSurfaceFragment = R"(#version 330 core
in vec3 vToCam;
in vec3 vNormal;
in vec2 vUv;
in vec4 vColor;
in vec3 vShadow;
out vec4 fragColor;
uniform sampler2D uMainTex;
uniform sampler2DShadow uShadowMap;
uniform vec4 uColor;
uniform vec4 uSpecColor;
uniform vec4 uEmission;
uniform vec2 uSpecular;  // x: the exponent, y: the highlight's scale
uniform float uReflect;
uniform vec3 uLightDir;
uniform vec3 uLightColor;
uniform vec3 uAmbSky;
uniform vec3 uAmbGround;
uniform vec3 uFogColor;
uniform vec4 uFogParams;  // x: mode, y: density, z and w: the linear fog's factor = z * distance + w
uniform vec2 uShadowTexel;
uniform vec3 uShadowFade;  // the shadow's weight: clamp(x * distance + y, 0, 1) * z
uniform vec3 uSkyTop;
uniform vec3 uSkyHorizon;
uniform vec3 uSkyGround;
uniform vec2 uOutput;  // x: colour multiplied by alpha (blended surfaces), y: alpha kept (0: additive)

#if LIT && SHADOWS
// Every pixel that gets a shadow lies inside the map (the map covers the shadowed part of the view,
// and the weight is 0 beyond it), so the lookup needs no test of the map's edges.
float shadowAt(float dist) {
    vec3 p = vShadow;
    float s = texture(uShadowMap, p);
#if SHADOW_TAPS > 1
    vec2 t = uShadowTexel;
    s *= 2.0;
    s += texture(uShadowMap, p + vec3(-1.5 * t.x, -0.5 * t.y, 0.0));
    s += texture(uShadowMap, p + vec3(0.5 * t.x, -1.5 * t.y, 0.0));
    s += texture(uShadowMap, p + vec3(1.5 * t.x, 0.5 * t.y, 0.0));
    s += texture(uShadowMap, p + vec3(-0.5 * t.x, 1.5 * t.y, 0.0));
    s /= 6.0;
#endif
    float weight = clamp(uShadowFade.x * dist + uShadowFade.y, 0.0, 1.0) * uShadowFade.z;
    return 1.0 - weight + weight * s;
}
#endif

#if LIT && REFLECT
vec3 skyColor(vec3 d) {
    if (d.y >= 0.0) return mix(uSkyHorizon, uSkyTop, sqrt(d.y));
    return mix(uSkyHorizon, uSkyGround, sqrt(min(-d.y * 3.0, 1.0)));
}
#endif

void main() {
    vec4 base = texture(uMainTex, vUv) * uColor * vColor;
    vec3 toCam = vToCam;
    float dist = length(toCam);
#if LIT
    vec3 N = normalize(vNormal);
    if (!gl_FrontFacing) N = -N;
    vec3 V = toCam * (1.0 / max(dist, 0.0001));
    vec3 L = uLightDir;
    float ndl = max(dot(N, L), 0.0);
#if SHADOWS
    float sh = shadowAt(dist);
#else
    float sh = 1.0;
#endif
    vec3 amb = mix(uAmbGround, uAmbSky, N.y * 0.5 + 0.5);
    vec3 H = normalize(L + V);
    float specular = pow(max(dot(N, H), 0.0), uSpecular.x) * ndl * uSpecular.y;
    vec3 col = base.rgb * (amb + uLightColor * (ndl * sh)) + uSpecColor.rgb * uLightColor * (specular * sh);
#if REFLECT
    float rim = 1.0 - max(dot(N, V), 0.0);
    rim *= rim;
    float fres = rim * rim;
    vec3 env = skyColor(reflect(-V, N));
    col = mix(col, env * (0.55 + 0.45 * sh), clamp(uReflect * (0.12 + 0.88 * fres), 0.0, 1.0));
#endif
    // A soft shoulder keeps bright sunlit surfaces from clipping to flat white.
    vec3 over = max(col - vec3(0.8), vec3(0.0));
    col = min(col, vec3(0.8)) + 0.2 * (vec3(1.0) - exp(-over * 5.0));
    col += uEmission.rgb;
#else
    vec3 col = base.rgb + uEmission.rgb;
#endif
#if FOG_MODE == 1
    float f = clamp(uFogParams.z * dist + uFogParams.w, 0.0, 1.0);
    col = mix(uFogColor, col, f);
#elif FOG_MODE == 2
    col = mix(uFogColor, col, exp(-uFogParams.y * dist));
#elif FOG_MODE == 3
    float fd = uFogParams.y * dist;
    col = mix(uFogColor, col, exp(-fd * fd));
#endif
    fragColor = vec4(col * mix(1.0, base.a, uOutput.x), base.a * uOutput.y);
}
)";

// Depth only, for the shadow map.
inline constexpr const char* kDepthVertex = R"(#version 330 core
layout(location = 0) in vec3 aPos;
layout(location = 4) in vec4 iM0;
layout(location = 5) in vec4 iM1;
layout(location = 6) in vec4 iM2;
layout(location = 7) in vec4 iM3;
uniform mat4 uViewProj;
void main() { gl_Position = uViewProj * (mat4(iM0, iM1, iM2, iM3) * vec4(aPos, 1.0)); }
)";

inline constexpr const char* kDepthFragment = R"(#version 330 core
void main() {}
)";

// The sky: one triangle covering the screen at the far plane. Its fragment stage is compiled once
// per variant with STARS and CLOUDS defined 0 or 1 (a sky without stars pays nothing for them).
// The ray through a pixel is linear in the screen position before it is normalised, so the vertex
// stage computes it at the corners and the pixels get it interpolated.
inline constexpr const char* kSkyVertex = R"(#version 330 core
uniform mat4 uInvViewProj;
uniform vec3 uCamPos;
out vec3 vRay;
void main() {
    vec2 p = vec2(gl_VertexID == 1 ? 3.0 : -1.0, gl_VertexID == 2 ? 3.0 : -1.0);
    // The far plane's point is w.xyz / w.w: the ray from the camera, scaled by w.w (> 0).
    vec4 w = uInvViewProj * vec4(p, 1.0, 1.0);
    vRay = w.xyz - uCamPos * w.w;
    gl_Position = vec4(p, 1.0, 1.0);
}
)";

// The clouds sample a baked tile of noise (see CloudNoise.h: red the cover, green the shading)
// in place of evaluating its eight octaves per pixel; uCloudDrift is the drift, wrapped to the tile.
inline constexpr const char* kSkyFragment = R"(#version 330 core
in vec3 vRay;
out vec4 fragColor;
uniform vec3 uSunDir;
uniform vec3 uTop;
uniform vec3 uHorizon;
uniform vec3 uGround;
uniform vec3 uSunColor;
uniform vec3 uCloudColor;
uniform float uSunSize;
uniform vec2 uSunEdge;  // chords of 0.75 and 1 times the sun's radius: where its disc fades out
uniform float uCloud;
uniform float uStars;
uniform float uHaze;
uniform float uTime;
uniform int uFog;
uniform vec3 uFogColor;
#if CLOUDS
uniform sampler2D uCloudNoise;
uniform vec2 uCloudDrift;
uniform float uCloudTile;
#endif

#if STARS
// Three numbers (0 ... 1) of a cell of the star field from one integer hash: whether it has a star
// and how bright (16 bits), and where in the cell the star sits (8 bits each way).
vec3 starHash(vec2 cell) {
    uvec2 q = uvec2(ivec2(cell) + 32768);
    uint h = (q.x * 0x8da6b343u) ^ (q.y * 0xd8163841u);
    h ^= h >> 15;
    h *= 0x2c1b3c6du;
    h ^= h >> 12;
    return vec3(float(h & 0xffffu) * (1.0 / 65535.0), float((h >> 16) & 0xffu) * (1.0 / 255.0),
                float(h >> 24) * (1.0 / 255.0));
}
#endif

void main() {
    vec3 d = normalize(vRay);
    float y = d.y;
    vec3 col;
    if (y >= 0.0) col = mix(uHorizon, uTop, pow(y, 0.45));
    else col = mix(uHorizon, uGround, clamp(-y * 5.0, 0.0, 1.0));
    col = mix(col, uHorizon * 1.04, uHaze * exp(-abs(y) * 10.0));
    float cs = dot(d, uSunDir);
    // Whole powers of the sun's cosine by products: cheaper than pow() and the same.
    float c1 = max(cs, 0.0), c2 = c1 * c1, c4 = c2 * c2, c16 = c4 * c4 * c4 * c4;
    if (uSunSize > 0.0) {
        // The disc's edge by the chord to the sun's centre (2 sin(angle / 2), the angle itself to
        // within a ten-thousandth across a disc this small), against the edge's chords.
        float chord = sqrt(max(2.0 - 2.0 * cs, 0.0));
        float disc = 1.0 - smoothstep(uSunEdge.x, uSunEdge.y, chord);
        float glow = c16 * c16 * c16 * 0.45 + c4 * c2 * 0.18;
        col += uSunColor * (disc * 1.6 + glow * (1.0 - 0.6 * uCloud));
    }
#if STARS
    if (y > 0.0) {
        vec2 sp = d.xz / (y + 1.0) * 160.0;
        vec2 cell = floor(sp);
        vec3 star = starHash(cell);
        float h = star.x;
        if (h > 0.975) {
            vec2 c = fract(sp) - 0.5 - (star.yz - 0.5) * 0.6;
            float tw = 0.65 + 0.35 * sin(uTime * 2.5 + h * 400.0);
            float b = (1.0 - smoothstep(0.0, 0.11, length(c))) * tw * smoothstep(0.0, 0.2, y);
            col += vec3(0.9, 0.95, 1.0) * uStars * b * (0.5 + 0.5 * fract(h * 97.0));
        }
    }
#endif
#if CLOUDS
    if (y > 0.0) {
        vec2 uv = d.xz / (max(y, 0.0) + 0.1) * 0.55 + uCloudDrift;
        vec2 noise = texture(uCloudNoise, uv * uCloudTile).rg;
        float cov = smoothstep(1.0 - uCloud * 0.85 - 0.1, 1.0 - uCloud * 0.85 + 0.15, noise.r + 0.25 * uCloud);
        float shade = 0.72 + 0.4 * noise.g;
        vec3 cc = uCloudColor * shade + uSunColor * (c4 * c1 * 0.25);
        col = mix(col, cc, cov * smoothstep(0.0, 0.15, y) * 0.95);
    }
#endif
    if (uFog == 1) col = mix(col, uFogColor, exp(-max(y, 0.0) * 9.0) * 0.9);
    fragColor = vec4(col, 1.0);
}
)";

// Particles: a quad per instance, facing the camera or stretched along the velocity.
inline constexpr const char* kParticleVertex = R"(#version 330 core
layout(location = 0) in vec4 iPosSize;
layout(location = 1) in vec4 iColor;
layout(location = 2) in vec4 iVel;
uniform mat4 uViewProj;
uniform vec3 uCamPos;
uniform vec3 uCamRight;
uniform vec3 uCamUp;
out vec2 vUv;
out vec4 vColor;
out float vDist;
void main() {
    vec2 c = vec2((gl_VertexID & 1) == 0 ? -1.0 : 1.0, (gl_VertexID & 2) == 0 ? -1.0 : 1.0);
    vec3 pos = iPosSize.xyz;
    float size = iPosSize.w;
    float speed = length(iVel.xyz);
    vec3 world;
    if (iVel.w > 0.0 && speed > 0.01) {
        vec3 axis = iVel.xyz / speed;
        vec3 side = cross(axis, uCamPos - pos);
        float sl = length(side);
        side = sl > 1e-5 ? side / sl : uCamRight;
        float len = max(size, speed * iVel.w);
        world = pos + side * (c.x * size * 0.5) - axis * ((c.y * 0.5 + 0.5) * len);
    } else {
        world = pos + (uCamRight * c.x + uCamUp * c.y) * (size * 0.5);
    }
    vUv = c;
    vColor = iColor;
    vDist = length(world - uCamPos);
    gl_Position = uViewProj * vec4(world, 1.0);
}
)";

inline constexpr const char* kParticleFragment = R"(#version 330 core
in vec2 vUv;
in vec4 vColor;
in float vDist;
out vec4 fragColor;
uniform int uFog;
uniform vec3 uFogColor;
uniform vec4 uFogParams;
uniform int uAdditive;
uniform vec3 uLighting;
void main() {
    float a = clamp(1.0 - dot(vUv, vUv), 0.0, 1.0);
    a *= a;
    // Blended particles (dust, smoke, rain) take the scene's light; glowing ones shine by themselves.
    vec3 col = uAdditive == 1 ? vColor.rgb : vColor.rgb * uLighting;
    float f = 1.0;
    if (uFog == 1) {
        if (uFogParams.x < 0.5) f = clamp((uFogParams.w - vDist) / max(uFogParams.w - uFogParams.z, 0.001), 0.0, 1.0);
        else if (uFogParams.x < 1.5) f = exp(-uFogParams.y * vDist);
        else f = exp(-(uFogParams.y * vDist) * (uFogParams.y * vDist));
        if (uAdditive == 0) col = mix(uFogColor, col, f);
    }
    // Premultiplied colour: an additive sprite leaves the alpha at 0, so the colour below stays.
    float alpha = vColor.a * a;
    if (uAdditive == 1) fragColor = vec4(col * alpha * f, 0.0);
    else fragColor = vec4(col * alpha, alpha);
}
)";

}  // namespace rw::gl

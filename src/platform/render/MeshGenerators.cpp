/*
 * Builds drawable meshes from a generator name and a set of parameters, or directly for boxes and
 * roads. generateMesh reads each parameter through a MeshParams, which supplies defaults, keeps
 * the first error and remembers the keys asked for; the shape code then writes vertices and
 * indices into a MeshBuilder. Roads and loops first become a list of frames, which ribbon turns
 * into surface, slab and barriers. MeshParams::finish must come after the last parameter has been
 * read, because it reports keys nobody asked for as unknown. On failure the caller gets a null
 * pointer and an error text.
 */
#include "platform/render/MeshGenerators.h"

#include <algorithm>
#include <cmath>

#include "platform/render/CarBodyGenerator.h"

namespace rw {

// ---- parameters -------------------------------------------------------------------------------

const DataValue* MeshParams::get(const char* key) {
    // The key is noted before the lookup, so that finish knows it even when the caller left it
    // out; the notes also make up the "known" list in its error text.
    m_used.emplace_back(key);
    if (!m_params.isObject()) return nullptr;
    const DataValue* v = m_params.find(key);
    // An explicit null counts as absent, so the caller's default applies without an error.
    return v && !v->isNull() ? v : nullptr;
}

// Only the first problem is kept. Readers carry on with their default after calling this, so a
// shape is still built and the error surfaces later, in finish.
void MeshParams::bad(const char* key, const char* expected) {
    if (m_error.empty()) m_error = std::string("parameter '") + key + "' must be " + expected;
}

float MeshParams::number(const char* key, float def) {
    const DataValue* v = get(key);
    if (!v) return def;
    if (!v->isNumber()) {
        bad(key, "a number");
        return def;
    }
    // A value beyond the range of float turns infinite in the cast, so the check comes after the
    // conversion.
    float f = static_cast<float>(v->asFloat());
    if (!std::isfinite(f)) {
        bad(key, "a finite number");
        return def;
    }
    return f;
}

int MeshParams::integer(const char* key, int def) {
    const DataValue* v = get(key);
    if (!v) return def;
    if (!v->isNumber()) {
        bad(key, "a whole number");
        return def;
    }
    // Fractions are rounded rather than refused, halves away from zero: 2.4 gives 2, 2.5 gives 3
    // and -2.5 gives -3.
    return static_cast<int>(std::lround(v->asFloat()));
}

bool MeshParams::flag(const char* key, bool def) {
    const DataValue* v = get(key);
    if (!v) return def;
    if (!v->isBool()) {
        bad(key, "true or false");
        return def;
    }
    return v->asBool();
}

std::string MeshParams::text(const char* key, const std::string& def) {
    const DataValue* v = get(key);
    if (!v) return def;
    if (!v->isString()) {
        bad(key, "a text");
        return def;
    }
    return v->asString();
}

// Reads exactly `n` finite numbers; a longer or shorter array fails too. On failure `out` may be
// partly written, so callers use it only when this returns true.
static bool readNumbers(const DataValue& v, float* out, size_t n) {
    if (!v.isArray() || v.size() != n) return false;
    for (size_t i = 0; i < n; ++i) {
        if (!v[i].isNumber()) return false;
        out[i] = static_cast<float>(v[i].asFloat());
        if (!std::isfinite(out[i])) return false;
    }
    return true;
}

Vector2 MeshParams::vec2(const char* key, Vector2 def) {
    const DataValue* v = get(key);
    if (!v) return def;
    float f[2];
    if (!readNumbers(*v, f, 2)) {
        bad(key, "an array of 2 numbers");
        return def;
    }
    return {f[0], f[1]};
}

Vector3 MeshParams::vec3(const char* key, Vector3 def) {
    const DataValue* v = get(key);
    if (!v) return def;
    float f[3];
    if (!readNumbers(*v, f, 3)) {
        bad(key, "an array of 3 numbers");
        return def;
    }
    return {f[0], f[1], f[2]};
}

// One malformed point rejects the whole list and brings back the default, never a shortened path.
// An empty array is accepted and returned empty; makeRoad then refuses it for having too few
// points.
std::vector<Vector3> MeshParams::points(const char* key, std::vector<Vector3> def) {
    const DataValue* v = get(key);
    if (!v) return def;
    std::vector<Vector3> out;
    if (!v->isArray()) {
        bad(key, "an array of [x, y, z] points");
        return def;
    }
    for (const DataValue& p : v->items()) {
        float f[3];
        if (!readNumbers(p, f, 3)) {
            bad(key, "an array of [x, y, z] points");
            return def;
        }
        out.push_back({f[0], f[1], f[2]});
    }
    return out;
}

std::vector<float> MeshParams::numbers(const char* key, std::vector<float> def) {
    const DataValue* v = get(key);
    if (!v) return def;
    // A bare number stands for a list of one, so "banking": 10 means the same as "banking": [10].
    if (v->isNumber()) return {static_cast<float>(v->asFloat())};
    std::vector<float> out;
    if (!v->isArray()) {
        bad(key, "a number or an array of numbers");
        return def;
    }
    for (const DataValue& e : v->items()) {
        if (!e.isNumber()) {
            bad(key, "a number or an array of numbers");
            return def;
        }
        out.push_back(static_cast<float>(e.asFloat()));
    }
    return out;
}

// Returns an empty string when all is well. A wrong value takes precedence over an unknown key,
// and of several unknown keys the first in member order is named.
std::string MeshParams::finish(std::string_view generator) const {
    if (!m_error.empty()) return std::string(generator) + ": " + m_error;
    if (m_params.isNull()) return {};
    if (!m_params.isObject()) return std::string(generator) + ": parameters must be an object";
    for (const auto& [k, v] : m_params.members()) {
        // Descriptions written by generateMesh carry this key, so they can be passed back in as
        // parameters.
        if (k == "generator") continue;
        if (std::find(m_used.begin(), m_used.end(), k) == m_used.end()) {
            std::string known;
            for (const std::string& u : m_used) known += (known.empty() ? "" : ", ") + u;
            return std::string(generator) + ": unknown parameter '" + k + "' (known: " + known + ")";
        }
    }
    return {};
}

// ---- shapes -----------------------------------------------------------------------------------

namespace {

// One flat rectangular face with outward normal n, its "up" axis v and half sizes (hu, hv).
void face(MeshBuilder& b, const Vector3& c, const Vector3& n, const Vector3& v, float hu, float hv,
          Vector2 uvSize) {
    // For a viewer facing the front, `u` points right: with n = +Z and v = +Y the cross product is
    // -X, which is on the right when looking along -Z in left-handed axes.
    Vector3 u = Vector3::cross(n, v);
    // The corners go bottom left, top left, top right, bottom right, which is the clockwise order
    // MeshBuilder::quad expects.
    Vector3 a = c - u * hu - v * hv, bb = c - u * hu + v * hv, cc = c + u * hu + v * hv,
            d = c + u * hu - v * hv;
    b.quad(a, bb, cc, d, {0, 0}, {0, uvSize.y}, {uvSize.x, uvSize.y}, {uvSize.x, 0});
}

// Each face gets its own four corners, so edges stay hard. With a positive `tile` the texture
// repeats every `tile` units (a 4 by 2 face with tile 2 spans 2 by 1 repeats); otherwise it is
// stretched once over each face.
void boxInto(MeshBuilder& b, const Vector3& size, const Vector3& center, float tile) {
    Vector3 h = size * 0.5f;
    auto uv = [tile](float w, float hgt) { return tile > 0 ? Vector2{w / tile, hgt / tile} : Vector2{1, 1}; };
    face(b, center + Vector3{0, h.y, 0}, {0, 1, 0}, {0, 0, 1}, h.x, h.z, uv(size.x, size.z));
    face(b, center + Vector3{0, -h.y, 0}, {0, -1, 0}, {0, 0, 1}, h.x, h.z, uv(size.x, size.z));
    face(b, center + Vector3{h.x, 0, 0}, {1, 0, 0}, {0, 1, 0}, h.z, h.y, uv(size.z, size.y));
    face(b, center + Vector3{-h.x, 0, 0}, {-1, 0, 0}, {0, 1, 0}, h.z, h.y, uv(size.z, size.y));
    face(b, center + Vector3{0, 0, h.z}, {0, 0, 1}, {0, 1, 0}, h.x, h.y, uv(size.x, size.y));
    face(b, center + Vector3{0, 0, -h.z}, {0, 0, -1}, {0, 1, 0}, h.x, h.y, uv(size.x, size.y));
}

// A ramp standing on y = 0, centred in X and Z, that rises towards +Z.
std::shared_ptr<Mesh> wedge(MeshParams& p) {
    Vector3 size = p.vec3("size", {4, 1.5f, 6});
    float curve = clamp01(p.number("curve", 0));
    // A straight slope needs just one quad; a curved one gets 8 unless told otherwise. The lower
    // limit of 1 also keeps the divisions by `segments` below valid.
    int segments = std::clamp(p.integer("segments", curve > 0 ? 8 : 1), 1, 64);
    float tile = p.number("tile", 0);
    float hw = size.x * 0.5f, h = size.y, l = size.z;
    // Blends a straight line with a parabola. Both run from 0 to h, so the ends stay put whatever
    // the curve: with h = 1.5 and curve = 0.5, the middle lies at 1.5 * (0.25 + 0.125) = 0.5625
    // instead of 0.75.
    auto heightAt = [&](float t) { return h * ((1 - curve) * t + curve * t * t); };
    auto zAt = [&](float t) { return -l * 0.5f + l * t; };
    MeshBuilder b;
    b.subMesh("RampTop");
    // Distance along the slope in texture units, carried from segment to segment so the texture
    // runs on without jumps even where the curve makes the segments unequal in length.
    float vAcc = 0;
    for (int i = 0; i < segments; ++i) {
        float t0 = static_cast<float>(i) / segments, t1 = static_cast<float>(i + 1) / segments;
        Vector3 l0{-hw, heightAt(t0), zAt(t0)}, l1{-hw, heightAt(t1), zAt(t1)};
        Vector3 r0{hw, l0.y, l0.z}, r1{hw, l1.y, l1.z};
        float segLen = (l1 - l0).magnitude();
        float u1 = tile > 0 ? size.x / tile : 1.0f;
        // Without a tile size the slope is measured in ramp widths, which keeps the texture's
        // proportions: the default 4 x 1.5 x 6 ramp has a slope about 6.18 long, so v ends near
        // 1.55. The floor of 0.01 prevents a division by zero width.
        float v0 = vAcc, v1 = vAcc + (tile > 0 ? segLen / tile : segLen / std::max(0.01f, size.x));
        vAcc = v1;
        b.quad(l0, l1, r1, r0, {0, v0}, {0, v1}, {u1, v1}, {u1, v0});
    }
    b.subMesh("RampSide");
    // The sides, one quad per segment from the ground up to the slope.
    for (int i = 0; i < segments; ++i) {
        // Heights come from the same heightAt as the top, with the same steps, so the side edges
        // meet the slope exactly. At the foot y0 is 0 and the first quad narrows to a triangle.
        float t0 = static_cast<float>(i) / segments, t1 = static_cast<float>(i + 1) / segments;
        float y0 = heightAt(t0), y1 = heightAt(t1), z0 = zAt(t0), z1 = zAt(t1);
        // One scale serves both directions, so the side texture isn't stretched; without a tile
        // size the longer of length and height spans one repeat.
        float su = tile > 0 ? tile : std::max(l, h);
        // Right side (+X): seen from +X, +Z runs to the right.
        b.quad({hw, 0, z0}, {hw, y0, z0}, {hw, y1, z1}, {hw, 0, z1}, {z0 / su, 0}, {z0 / su, y0 / su},
               {z1 / su, y1 / su}, {z1 / su, 0});
        // Left side (-X): seen from -X, +Z runs to the left.
        b.quad({-hw, 0, z1}, {-hw, y1, z1}, {-hw, y0, z0}, {-hw, 0, z0}, {-z1 / su, 0}, {-z1 / su, y1 / su},
               {-z0 / su, y0 / su}, {-z0 / su, 0});
    }
    // The tall back and the bottom.
    face(b, {0, h * 0.5f, l * 0.5f}, {0, 0, 1}, {0, 1, 0}, hw, h * 0.5f, {1, 1});
    face(b, {0, 0, 0}, {0, -1, 0}, {0, 0, 1}, hw, l * 0.5f, {1, 1});
    return b.finish("");
}

// An upright cylinder centred on the origin. `topRadius` defaults to the bottom radius; 0 makes a
// cone.
std::shared_ptr<Mesh> cylinder(MeshParams& p) {
    float r = p.number("radius", 0.5f), h = p.number("height", 1);
    float rt = std::max(0.0f, p.number("topRadius", r));
    int seg = std::clamp(p.integer("segments", 24), 3, 256);
    bool caps = p.flag("caps", true);
    MeshBuilder b;
    float hy = h * 0.5f;
    // The side leans in when the top is narrower: tilt the normals to match.
    float slope = (r - rt) / std::max(1e-4f, h);
    uint32_t base = b.vertexCount();
    // The last column repeats the first position with u = 1 instead of 0; sharing the vertices
    // would squeeze the whole texture backwards into the final segment. 24 segments therefore give
    // 25 columns.
    for (int i = 0; i <= seg; ++i) {
        float a = 2 * kPi * i / seg;
        Vector3 out{std::sin(a), 0, std::cos(a)};
        Vector3 n = (out + Vector3{0, slope, 0}).normalized();
        float u = static_cast<float>(i) / seg;
        b.vertex(out * r + Vector3{0, -hy, 0}, n, {u, 0});
        b.vertex(out * rt + Vector3{0, hy, 0}, n, {u, 1});
    }
    for (int i = 0; i < seg; ++i) {
        // Vertices alternate bottom, top, so an even offset from `base` is at the bottom and the
        // odd one after it is directly above.
        uint32_t a0 = base + 2 * i, a1 = a0 + 1, b0 = a0 + 2, b1 = a0 + 3;
        // Seen from outside, increasing angle runs to the left (sin, cos turns from +Z to +X).
        b.index(b0, b1, a1);
        b.index(b0, a1, a0);
    }
    // Caps get their own rim vertices, since they need vertical normals while the side's point
    // outwards.
    if (caps) {
        for (int s = -1; s <= 1; s += 2) {
            float cr = s > 0 ? rt : r;
            // A cone has no top disc; one of radius 0 would consist only of triangles without
            // area.
            if (cr <= 0) continue;
            Vector3 n{0, static_cast<float>(s), 0};
            uint32_t c = b.vertex({0, hy * s, 0}, n, {0.5f, 0.5f});
            uint32_t first = b.vertexCount();
            for (int i = 0; i <= seg; ++i) {
                float a = 2 * kPi * i / seg;
                b.vertex({std::sin(a) * cr, hy * s, std::cos(a) * cr}, n,
                         {0.5f + 0.5f * std::sin(a), 0.5f + 0.5f * std::cos(a)});
            }
            for (int i = 0; i < seg; ++i) {
                // Increasing angle runs clockwise seen from above and anticlockwise seen from
                // below, so the bottom cap swaps its last two corners to face down.
                if (s > 0)
                    b.index(c, first + i, first + i + 1);
                else
                    b.index(c, first + i + 1, first + i);
            }
        }
    }
    return b.finish("");
}

// Rows of latitude from the top pole down, each with a doubled seam column. A unit sphere's normal
// equals its position, so `n` serves for both.
std::shared_ptr<Mesh> sphere(MeshParams& p) {
    float r = p.number("radius", 0.5f);
    int seg = std::clamp(p.integer("segments", 24), 3, 256);
    int rings = std::clamp(p.integer("rings", 16), 2, 256);
    MeshBuilder b;
    for (int j = 0; j <= rings; ++j) {
        float phi = kPi * j / rings;  // 0 at the top
        for (int i = 0; i <= seg; ++i) {
            float a = 2 * kPi * i / seg;
            Vector3 n{std::sin(phi) * std::sin(a), std::cos(phi), std::sin(phi) * std::cos(a)};
            b.vertex(n * r, n, {static_cast<float>(i) / seg, 1 - static_cast<float>(j) / rings});
        }
    }
    int row = seg + 1;
    for (int j = 0; j < rings; ++j)
        for (int i = 0; i < seg; ++i) {
            // Each cell joins two vertices of one row to the two below. In the first row a and bb
            // coincide at the pole and the second triangle has no area; in the last row the same
            // happens to the first. The rows keep separate pole vertices so that each column has
            // its own u.
            uint32_t a = j * row + i, bb = a + 1, c = a + row, d = c + 1;
            b.index(a, c, d);
            b.index(a, d, bb);
        }
    return b.finish("");
}

// A level grid centred on the origin and facing up; size.y is its extent along Z. Only the top has
// triangles.
std::shared_ptr<Mesh> plane(MeshParams& p) {
    Vector2 size = p.vec2("size", {10, 10});
    // At the limit of 256 the grid has 257 * 257 = 66049 vertices, more than 16-bit indices could
    // address; the mesh's 32-bit ones can.
    int sub = std::clamp(p.integer("subdivisions", 1), 1, 256);
    float tile = p.number("tile", 0);
    MeshBuilder b;
    float us = tile > 0 ? size.x / tile : 1, vs = tile > 0 ? size.y / tile : 1;
    for (int j = 0; j <= sub; ++j)
        for (int i = 0; i <= sub; ++i) {
            float fx = static_cast<float>(i) / sub, fz = static_cast<float>(j) / sub;
            b.vertex({(fx - 0.5f) * size.x, 0, (fz - 0.5f) * size.y}, {0, 1, 0}, {fx * us, fz * vs});
        }
    int row = sub + 1;
    for (int j = 0; j < sub; ++j)
        for (int i = 0; i < sub; ++i) {
            // With one subdivision row is 2, and the cell becomes the triangles 0-2-3 and 0-3-1,
            // clockwise seen from above.
            uint32_t a = j * row + i, bb = a + 1, c = a + row, d = c + 1;
            b.index(a, c, d);
            b.index(a, d, bb);
        }
    return b.finish("");
}

// A frame along a strip: centre, forward, right and up (orthonormal), and the distance along it.
struct StripFrame {
    Vector3 c, t, r, u;
    float dist = 0;
};

// The driving surface, underside, sides, end caps and optional barriers of a strip of frames.
void ribbon(MeshBuilder& b, const std::vector<StripFrame>& f, float width, float thickness, float vTile,
            float barrier, const std::string& surfaceMaterial, bool closed) {
    // Needs at least two frames and a nonzero vTile. Both callers see to the frames: makeRoad
    // gives up on fewer than two distinct points, and loop makes at least nine.
    float hw = width * 0.5f;
    size_t n = f.size();
    b.subMesh(surfaceMaterial);
    uint32_t first = b.vertexCount();
    // Neighbouring segments share these vertices and take the frame's up as normal, so the driving
    // surface is shaded smoothly, unlike the flat quads of sides and barriers.
    for (const StripFrame& s : f) {
        float v = s.dist / vTile;
        b.vertex(s.c - s.r * hw, s.u, {0, v});
        b.vertex(s.c + s.r * hw, s.u, {1, v});
    }
    for (size_t i = 0; i + 1 < n; ++i) {
        uint32_t l0 = first + 2 * static_cast<uint32_t>(i), r0 = l0 + 1, l1 = l0 + 2, r1 = l0 + 3;
        b.index(l0, l1, r1);
        b.index(l0, r1, r0);
    }
    b.subMesh("RoadSide");
    auto L = [&](size_t i) { return f[i].c - f[i].r * hw; };
    auto R = [&](size_t i) { return f[i].c + f[i].r * hw; };
    // Depth is measured against the frame's own up and not the world's, so the slab keeps its
    // thickness when banked or upside down.
    auto down = [&](size_t i) { return f[i].u * -thickness; };
    if (thickness > 0) {
        for (size_t i = 0; i + 1 < n; ++i) {
            // A repeat covers four thicknesses, matching the quarter of the texture used for the
            // height: at thickness 0.5 both directions show one repeat per 2 units. For thin slabs
            // the floor of 0.5 limits the repeats.
            float u0 = f[i].dist / std::max(thickness * 4, 0.5f),
                  u1 = f[i + 1].dist / std::max(thickness * 4, 0.5f);
            b.quad(R(i) + down(i), R(i), R(i + 1), R(i + 1) + down(i + 1), {u0, 0}, {u0, 0.25f}, {u1, 0.25f},
                   {u1, 0});
            b.quad(L(i + 1) + down(i + 1), L(i + 1), L(i), L(i) + down(i), {u1, 0}, {u1, 0.25f}, {u0, 0.25f},
                   {u0, 0});
            b.quad(R(i) + down(i), R(i + 1) + down(i + 1), L(i + 1) + down(i + 1), L(i) + down(i));
        }
        // A closed strip has no ends to cover; an open one gets a face looking back at its start
        // and one looking forward at its end.
        if (!closed) {
            b.quad(L(0) + down(0), L(0), R(0), R(0) + down(0));
            size_t e = n - 1;
            b.quad(R(e) + down(e), R(e), L(e), L(e) + down(e));
        }
    }
    if (barrier > 0) {
        b.subMesh("Barrier");
        // The wall's thickness is taken from inside the edge, so each barrier narrows the drivable
        // surface by 0.3: a road 8 wide keeps 7.4.
        float bt = 0.3f;
        for (int side = -1; side <= 1; side += 2) {
            for (size_t i = 0; i + 1 < n; ++i) {
                // A wall standing on the edge: inner face, top, outer face.
                auto at = [&](size_t k, float across, float up) {
                    // `across` counts outwards from the edge on either side, so -bt is the inner
                    // face and 0 the outer one, flush with the side of the slab.
                    return f[k].c + f[k].r * (side * (hw + across)) + f[k].u * up;
                };
                float u0 = f[i].dist / 2.0f, u1 = f[i + 1].dist / 2.0f;
                // Mirroring to the left side reverses the winding, so each side lists its corners
                // in its own order to keep the fronts outwards.
                if (side > 0) {
                    b.quad(at(i + 1, -bt, 0), at(i + 1, -bt, barrier), at(i, -bt, barrier), at(i, -bt, 0),
                           {u1, 0}, {u1, 1}, {u0, 1}, {u0, 0});
                    b.quad(at(i, -bt, barrier), at(i + 1, -bt, barrier), at(i + 1, 0, barrier),
                           at(i, 0, barrier));
                    b.quad(at(i, 0, 0), at(i, 0, barrier), at(i + 1, 0, barrier), at(i + 1, 0, 0), {u0, 0},
                           {u0, 1}, {u1, 1}, {u1, 0});
                } else {
                    b.quad(at(i, -bt, 0), at(i, -bt, barrier), at(i + 1, -bt, barrier), at(i + 1, -bt, 0),
                           {u0, 0}, {u0, 1}, {u1, 1}, {u1, 0});
                    b.quad(at(i, 0, barrier), at(i + 1, 0, barrier), at(i + 1, -bt, barrier),
                           at(i, -bt, barrier));
                    b.quad(at(i + 1, 0, 0), at(i + 1, 0, barrier), at(i, 0, barrier), at(i, 0, 0), {u1, 0},
                           {u1, 1}, {u0, 1}, {u0, 0});
                }
            }
        }
    }
}

// A cubic curve that passes through p1 at t = 0 and p2 at t = 1, with p0 and p3 shaping only its
// direction there. The tangent at p1 is (p2 - p0) / 2, and the next leg uses the same rule at its
// start, so the legs join without a kink.
Vector3 catmullRom(const Vector3& p0, const Vector3& p1, const Vector3& p2, const Vector3& p3, float t) {
    float t2 = t * t, t3 = t2 * t;
    return (p1 * 2 + (p2 - p0) * t + (p0 * 2 - p1 * 5 + p2 * 4 - p3) * t2 +
            (p1 * 3 - p0 - p2 * 3 + p3) * t3) *
           0.5f;
}

// One full turn that starts at the origin heading towards +Z, climbs to twice the radius and comes
// back down, with the driving surface on the inside.
std::shared_ptr<Mesh> loop(MeshParams& p) {
    float radius = std::max(1.0f, p.number("radius", 8));
    float width = p.number("width", 6);
    int seg = std::clamp(p.integer("segments", 64), 8, 512);
    float thickness = p.number("thickness", 0.5f);
    // Sideways drift over the whole turn, so that the exit lies beside the entry. The default
    // leaves a gap of 1: a width of 6 moves the exit 7 along X.
    float shift = p.number("shift", width + 1);
    std::vector<StripFrame> frames;
    float dist = 0;
    Vector3 prev;
    for (int i = 0; i <= seg; ++i) {
        float th = 2 * kPi * i / seg;
        StripFrame s;
        s.c = {shift * th / (2 * kPi), radius * (1 - std::cos(th)), radius * std::sin(th)};
        // The derivative of the position by `th`, hence the exact direction of travel including
        // the sideways drift.
        s.t = Vector3{shift / (2 * kPi), radius * std::sin(th), radius * std::cos(th)}.normalized();
        Vector3 centre{s.c.x, radius, 0};
        Vector3 in = (centre - s.c);
        // Up points at the loop's axis, with any part along the direction of travel removed so the
        // frame stays orthogonal. The radius is at least 1, so `in` never has zero length.
        s.u = (in - s.t * Vector3::dot(in, s.t)).normalized();
        s.r = Vector3::cross(s.u, s.t).normalized();
        if (i > 0) dist += (s.c - prev).magnitude();
        s.dist = dist;
        prev = s.c;
        frames.push_back(s);
    }
    MeshBuilder b;
    // Using the width as vTile makes one repeat of the surface texture as long as it is wide. The
    // drift leaves two separate ends, so the strip is passed as open.
    ribbon(b, frames, width, thickness, width, 0, "Road", false);
    return b.finish("");
}

// Extrudes a cross-section along Z. The flat bottom lies at y = 0 and the decks at y = radius.
std::shared_ptr<Mesh> halfpipe(MeshParams& p) {
    float length = p.number("length", 20), radius = std::max(0.5f, p.number("radius", 4));
    float flat = std::max(0.0f, p.number("flat", 6)), deck = std::max(0.0f, p.number("deck", 1.5f));
    int seg = std::clamp(p.integer("segments", 12), 2, 128);
    // A minimum thickness keeps the underside below the flat bottom, so the two never share a
    // plane.
    float thickness = std::max(0.05f, p.number("thickness", 0.5f));
    // The cross-section from the left deck to the right deck: points with inward normals.
    struct P {
        float x, y;
        Vector2 n;
    };
    std::vector<P> prof;
    float half = flat * 0.5f;
    // With the defaults this point is at x = -(3 + 4 + 1.5) = -8.5 and its counterpart on the
    // right at 8.5. Points must be added from left to right: the surface winding and the end caps
    // below depend on it.
    prof.push_back({-(half + radius + deck), radius, {0, 1}});
    for (int i = 0; i <= seg; ++i) {
        // The left curve runs from the vertical lip (a quarter turn) down to the floor (0), the
        // right one back up. The flat part needs no points of its own, being the segment between
        // the two curves.
        float a = kPi * 0.5f * (1 - static_cast<float>(i) / seg);
        prof.push_back(
            {-half - radius * std::sin(a), radius - radius * std::cos(a), {std::sin(a), std::cos(a)}});
    }
    for (int i = 0; i <= seg; ++i) {
        float a = kPi * 0.5f * static_cast<float>(i) / seg;
        prof.push_back(
            {half + radius * std::sin(a), radius - radius * std::cos(a), {-std::sin(a), std::cos(a)}});
    }
    prof.push_back({half + radius + deck, radius, {0, 1}});
    float hz = length * 0.5f;
    MeshBuilder b;
    b.subMesh("RampTop");
    float acc = 0;
    for (size_t j = 0; j + 1 < prof.size(); ++j) {
        const P& a = prof[j];
        const P& c = prof[j + 1];
        float seglen = std::hypot(c.x - a.x, c.y - a.y);
        // One texture repeat per 4 units, measured along the profile and not along X, so the steep
        // parts aren't stretched; `length / 4` gives the same scale along Z.
        float u0 = acc / 4, u1 = (acc + seglen) / 4;
        acc += seglen;
        Vector3 na{a.n.x, a.n.y, 0}, nc{c.n.x, c.n.y, 0};
        // With no flat part or no deck, two neighbouring points coincide and there is nothing to
        // draw between them.
        if (seglen < 1e-4f) continue;
        uint32_t i0 = b.vertex({a.x, a.y, -hz}, na, {u0, 0});
        uint32_t i1 = b.vertex({a.x, a.y, hz}, na, {u0, length / 4});
        uint32_t i2 = b.vertex({c.x, c.y, hz}, nc, {u1, length / 4});
        uint32_t i3 = b.vertex({c.x, c.y, -hz}, nc, {u1, 0});
        b.index(i0, i1, i2);
        b.index(i0, i2, i3);
    }
    b.subMesh("RampSide");
    // The slab's outside: underside, then the two outer walls, which reach from the bottom up to
    // deck height.
    float bottom = -thickness, xl = prof.front().x, xr = prof.back().x;
    b.quad({xr, bottom, -hz}, {xr, bottom, hz}, {xl, bottom, hz}, {xl, bottom, -hz});
    b.quad({xr, bottom, -hz}, {xr, radius, -hz}, {xr, radius, hz}, {xr, bottom, hz});
    b.quad({xl, bottom, hz}, {xl, radius, hz}, {xl, radius, -hz}, {xl, bottom, -hz});
    for (size_t j = 0; j + 1 < prof.size(); ++j) {
        const P& a = prof[j];
        const P& c = prof[j + 1];
        // A strip this narrow has practically no area, as where a missing flat part or deck puts
        // two points at the same x.
        if (c.x - a.x < 1e-5f) continue;
        // End caps: vertical strips under the surface. Front (+Z) seen from +Z: +X runs left.
        b.quad({c.x, bottom, hz}, {c.x, c.y, hz}, {a.x, a.y, hz}, {a.x, bottom, hz});
        b.quad({a.x, bottom, -hz}, {a.x, a.y, -hz}, {c.x, c.y, -hz}, {c.x, bottom, -hz});
    }
    return b.finish("");
}

std::shared_ptr<Mesh> wheel(MeshParams& p) {
    float r = p.number("radius", 0.35f), w = p.number("width", 0.25f);
    int spokes = std::clamp(p.integer("spokes", 5), 0, 12);
    CarWheelParams wp;
    wp.radius = r;
    wp.width = w;
    wp.spokes = spokes;
    MeshBuilder b;
    addCarWheel(b, wp, Matrix4::identity());
    return b.finish("");
}

// Kept in step by hand with the branches of generateMesh; a new generator needs an entry here to
// appear in the list of names and in the error text. "ramp" is a second name for "wedge".
constexpr std::string_view kGenerators[] = {"box",  "wedge", "ramp",     "cylinder", "sphere", "plane",
                                            "road", "loop",  "halfpipe", "car",      "wheel"};

}  // namespace

std::span<const std::string_view> meshGeneratorNames() {
    return kGenerators;
}

// The description names the generator but not the size, centre or tile, unlike those written by
// generateMesh.
std::shared_ptr<Mesh> makeBox(const Vector3& size, const Vector3& center, float tile) {
    MeshBuilder b;
    boxInto(b, size, center, tile);
    return b.finish("{\"generator\":\"box\"}");
}

// Returns null when fewer than two distinct points remain. The description is left empty for
// generateMesh to fill in.
std::shared_ptr<Mesh> makeRoad(const RoadParams& rp) {
    std::vector<Vector3> pts = rp.points;
    // Drop repeated points, which have no direction.
    pts.erase(std::unique(pts.begin(), pts.end(),
                          [](const Vector3& a, const Vector3& b) { return (a - b).sqrMagnitude() < 1e-8f; }),
              pts.end());
    if (pts.size() < 2) return nullptr;
    float segLen = std::max(0.1f, rp.segmentLength);
    // Samples along the path with the banking interpolated between the given points.
    std::vector<Vector3> samples;
    std::vector<float> bank;
    // One value banks the whole road; a list that is too short goes on with its last value, so {0,
    // 10} over four points gives 0, 10, 10, 10.
    auto bankAt = [&](size_t i) {
        if (rp.banking.empty()) return 0.0f;
        return rp.banking.size() == 1 ? rp.banking[0] : rp.banking[std::min(i, rp.banking.size() - 1)];
    };
    for (size_t i = 0; i + 1 < pts.size(); ++i) {
        float len = (pts[i + 1] - pts[i]).magnitude();
        // Enough steps that none exceeds segLen along the straight line between the points: 10
        // units at 4 per segment give 3 steps. Without smoothing the leg is straight and one step
        // will do.
        int steps = std::max(1, static_cast<int>(std::ceil(len / segLen)));
        if (!rp.smooth) steps = 1;
        // At either end of the path the missing neighbour is replaced by the end point itself.
        const Vector3& p0 = pts[i == 0 ? 0 : i - 1];
        const Vector3& p3 = pts[std::min(i + 2, pts.size() - 1)];
        // Stops short of t = 1, since the next leg begins with that point; the path's last point
        // is added after the loops. Otherwise every joint would appear twice.
        for (int s = 0; s < steps; ++s) {
            float t = static_cast<float>(s) / steps;
            samples.push_back(rp.smooth ? catmullRom(p0, pts[i], pts[i + 1], p3, t)
                                        : Vector3::lerp(pts[i], pts[i + 1], t));
            bank.push_back(lerpf(bankAt(i), bankAt(i + 1), t));
        }
    }
    samples.push_back(pts.back());
    bank.push_back(bankAt(pts.size() - 1));

    std::vector<StripFrame> frames(samples.size());
    float dist = 0;
    for (size_t i = 0; i < samples.size(); ++i) {
        // The direction runs from the previous sample to the next, which averages the two legs at
        // a bend; the first and last samples have just one neighbour to use.
        Vector3 t = (samples[std::min(i + 1, samples.size() - 1)] - samples[i == 0 ? 0 : i - 1]).normalized();
        Vector3 r = Vector3::cross(Vector3::up(), t);
        // A vertical stretch has no level right-hand direction, so world right stands in for it.
        if (r.sqrMagnitude() < 1e-6f) r = Vector3::right();
        r = r.normalized();
        Vector3 u = Vector3::cross(t, r).normalized();
        float b = bank[i] * kDeg2Rad;
        // Turns right and up together about the direction of travel, so the frame stays
        // orthonormal. Positive banking lowers the right edge: at 30 degrees a road 8 wide has it
        // 4 * 0.5 = 2 below the centre line and the left edge 2 above.
        Vector3 rb = r * std::cos(b) - u * std::sin(b);
        Vector3 ub = u * std::cos(b) + r * std::sin(b);
        if (i > 0) dist += (samples[i] - samples[i - 1]).magnitude();
        frames[i] = {samples[i], t, rb, ub, dist};
    }
    MeshBuilder b;
    // Without a tile size the texture repeats once per road width; the floor keeps ribbon from
    // dividing by zero.
    float vTile = rp.tile > 0 ? rp.tile : std::max(0.5f, rp.width);
    ribbon(b, frames, rp.width, rp.thickness, vTile, rp.barrier, rp.markings ? "Road" : "Asphalt", false);
    return b.finish("");
}

// `error` is written only on failure, together with a null result; on success it keeps whatever it
// held.
std::shared_ptr<Mesh> generateMesh(std::string_view generator, const DataValue& params, std::string& error) {
    MeshParams p(params);
    std::shared_ptr<Mesh> mesh;
    if (generator == "box") {
        Vector3 size = p.vec3("size", {1, 1, 1});
        Vector3 center = p.vec3("center", {0, 0, 0});
        float tile = p.number("tile", 0);
        MeshBuilder b;
        boxInto(b, size, center, tile);
        mesh = b.finish("");
    } else if (generator == "wedge" || generator == "ramp") {
        mesh = wedge(p);
    } else if (generator == "cylinder") {
        mesh = cylinder(p);
    } else if (generator == "sphere") {
        mesh = sphere(p);
    } else if (generator == "plane") {
        mesh = plane(p);
    } else if (generator == "road") {
        RoadParams rp;
        rp.points = p.points("points", rp.points);
        rp.width = std::max(0.1f, p.number("width", rp.width));
        rp.banking = p.numbers("banking", rp.banking);
        rp.thickness = std::max(0.0f, p.number("thickness", rp.thickness));
        rp.segmentLength = p.number("segmentLength", rp.segmentLength);
        rp.smooth = p.flag("smooth", rp.smooth);
        rp.tile = p.number("tile", rp.tile);
        rp.barrier = std::max(0.0f, p.number("barrier", rp.barrier));
        rp.markings = p.flag("markings", rp.markings);
        // Checked before building, so that a malformed "points" is reported as such and not hidden
        // behind the message about too few points.
        std::string e = p.finish(generator);
        if (!e.empty()) {
            error = e;
            return nullptr;
        }
        mesh = makeRoad(rp);
        if (!mesh) {
            error = "road: needs at least two different points";
            return nullptr;
        }
    } else if (generator == "loop") {
        mesh = loop(p);
    } else if (generator == "halfpipe") {
        mesh = halfpipe(p);
    } else if (generator == "car") {
        CarBodyParams cp;
        std::string style = p.text("style", "hatchback");
        if (!parseCarBodyStyle(style, cp.style)) {
            std::string list;
            for (std::string_view n : carBodyStyleNames())
                list += (list.empty() ? "" : ", ") + std::string(n);
            error = "car: unknown style '" + style + "' (one of: " + list + ")";
            return nullptr;
        }
        cp.wheels = p.flag("wheels", true);
        cp.length = p.number("length", 0);
        cp.width = p.number("width", 0);
        cp.seed = p.integer("seed", 0);
        std::string e = p.finish(generator);
        if (!e.empty()) {
            error = e;
            return nullptr;
        }
        mesh = makeCarBody(cp);
    } else if (generator == "wheel") {
        mesh = wheel(p);
    } else {
        std::string list;
        for (std::string_view n : kGenerators) list += (list.empty() ? "" : ", ") + std::string(n);
        error = "unknown mesh generator '" + std::string(generator) + "' (one of: " + list + ")";
        return nullptr;
    }
    // The simpler shapes read their parameters while building, so their check can only come now,
    // and a finished mesh is dropped if it fails. For "road" and "car" it repeats a check already
    // passed.
    std::string e = p.finish(generator);
    if (!e.empty()) {
        error = e;
        return nullptr;
    }
    // After finish, anything but an object can only be null, so an empty object takes its place.
    // Adding the generator's name makes the description enough to build the mesh again.
    DataValue d = params.isObject() ? params : DataValue::object();
    d.set("generator", std::string(generator));
    mesh->description = d.toJson();
    return mesh;
}

}  // namespace rw

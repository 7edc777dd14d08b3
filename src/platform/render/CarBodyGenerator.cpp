/*
 * Builds car bodies and wheels as meshes from a table of style proportions. scaledShape takes a
 * style's table entry and varies it by the caller's seed; both carBodyLayout and makeCarBody start
 * from it, so the same parameters give wheel centres that fit the mesh. makeCarBody extrudes a
 * side profile, sets a windowed cabin on it, then adds style details, lights, bumpers, wheel
 * arches and, on request, wheels. The car stands on y = 0 with its front towards +z, and its parts
 * go into named sub-meshes, one per material.
 */
#include "platform/render/CarBodyGenerator.h"

#include <algorithm>
#include <cmath>

namespace rw {

namespace {

// The order must match the values of CarBodyStyle, because parseCarBodyStyle casts the index found
// here straight to the enum.
constexpr std::string_view kStyleNames[] = {"hatchback", "coupe", "muscle", "pickup",
                                            "truck",     "bus",   "buggy"};

// The shape of one style. Lengths in metres; z runs from the rear (-length/2) to the front.
struct StyleShape {
    // shapeOf fills this struct by position, so moving or inserting a field silently shifts the
    // numbers of every style.
    float length, width, wheelR, wheelW;
    std::vector<float> axles;  // z of each axle, front first
    // The first six are heights above the ground; noseRound and tailRound are lengths along z by
    // which the upper edge is set back from the car's ends.
    float bottom, belt, noseLow, hoodFront, rearTop, tailLow, noseRound, tailRound;
    float wsZ, deckZ;  // where the hood meets the windscreen; where the rear deck meets the rear window
    bool cabin = true;
    // tumblehome is the roof's half-width as a share of the cabin's half-width at the belt;
    // roofFront and roofRear are z positions.
    float roof = 0, roofFront = 0, roofRear = 0, tumblehome = 0.85f;
    int sideWindows = 1;
    // Metres taken off each side between the bottom and the belt. Styles whose list ends earlier
    // keep this default; the truck and the bus give their own.
    float taper = 0.06f;
};

StyleShape shapeOf(CarBodyStyle s) {
    switch (s) {
        case CarBodyStyle::Hatchback:
            return {3.9f,   1.74f, 0.31f, 0.2f,   {1.25f, -1.25f}, 0.25f, 0.92f,
                    0.62f,  0.75f, 0.92f, 0.8f,   0.15f,           0.05f, 0.7f,
                    -1.85f, true,  1.48f, -0.15f, -1.75f,          0.85f, 2};
        case CarBodyStyle::Coupe:
            return {4.3f, 1.84f, 0.33f, 0.24f,  {1.35f, -1.3f}, 0.22f, 0.78f, 0.5f,   0.6f,  0.8f, 0.7f,
                    0.2f, 0.08f, 0.55f, -1.45f, true,           1.24f, -0.1f, -0.95f, 0.82f, 1};
        case CarBodyStyle::Muscle:
            return {4.75f, 1.9f,  0.36f, 0.28f, {1.45f, -1.4f}, 0.28f, 0.92f, 0.72f,  0.85f, 0.92f, 0.84f,
                    0.1f,  0.05f, 0.3f,  -1.3f, true,           1.32f, -0.3f, -0.95f, 0.86f, 1};
        case CarBodyStyle::Pickup:
            return {5.2f,  1.95f, 0.4f,  0.28f,  {1.7f, -1.5f}, 0.45f, 1.15f, 0.95f, 1.08f, 1.15f, 1.1f,
                    0.12f, 0.03f, 0.85f, -0.55f, true,          1.85f, 0.35f, -0.5f, 0.9f,  1};
        case CarBodyStyle::Truck:
            return {6.8f, 2.4f,  0.52f, 0.34f, {2.3f, -1.7f, -2.8f},
                    0.6f, 1.35f, 1.15f, 1.3f,  1.35f,
                    1.3f, 0.08f, 0.03f, 3.2f,  1.5f,
                    true, 3.1f,  3.0f,  1.6f,  0.95f,
                    1,    0.03f};
        case CarBodyStyle::Bus:
            return {10.5f, 2.5f,  0.5f,  0.3f,   {3.3f, -3.0f}, 0.45f, 1.35f, 1.2f,  1.35f, 1.35f, 1.3f,
                    0.08f, 0.05f, 5.17f, -5.15f, true,          3.1f,  5.0f,  -5.1f, 0.97f, 6,     0.02f};
        case CarBodyStyle::Buggy:
            return {3.4f,  1.75f, 0.43f, 0.32f, {1.2f, -1.15f}, 0.5f,  0.95f, 0.75f, 0.85f, 1.0f, 0.9f,
                    0.15f, 0.05f, 0.6f,  -0.9f, false,          1.75f, 0.3f,  -0.9f, 0.9f,  0};
    }
    // Reached when the value matches none of the cases, such as a number cast to the enum.
    return shapeOf(CarBodyStyle::Hatchback);
}

// A small deterministic generator for the per-car variations.
struct Vary {
    // An xorshift generator. The multiplication spreads neighbouring seeds apart, so cars numbered
    // 1, 2, 3 do not look alike. Results depend on the order of the calls, so an extra next()
    // changes what every later call on the same object returns.
    uint32_t s;
    explicit Vary(int seed) : s(static_cast<uint32_t>(seed) * 2654435761u + 12345u) {}
    float next() {
        s ^= s << 13;
        s ^= s >> 17;
        s ^= s << 5;
        // Uses the low 24 bits, which a float holds exactly; the result runs from 0 to 1, both
        // included.
        return static_cast<float>(s & 0xffffff) / static_cast<float>(0xffffff);
    }
};

Vector3 lerp3(const Vector3& a, const Vector3& b, float t) {
    return a + (b - a) * t;
}

// A point on a quad a (bottom-left) b (top-left) c (top-right) d (bottom-right): s across, t up.
Vector3 onQuad(const Vector3& a, const Vector3& b, const Vector3& c, const Vector3& d, float s, float t) {
    // Interpolates along the bottom and top edges first, then between them: (0, 0) gives a, (0, 1)
    // gives b, (1, 1) gives c and (1, 0) gives d.
    return lerp3(lerp3(a, d, s), lerp3(b, c, s), t);
}

// A window: the quad's frame in paint, the inner part in glass standing slightly proud.
void windowPanel(MeshBuilder& b, const Vector3& a, const Vector3& bb, const Vector3& c, const Vector3& d,
                 const Vector3& outward, float side0, float side1, float top, float bottom) {
    // Width and height are measured on the bottom and left edges only, to turn the frame's metres
    // into shares of the quad. The floors avoid dividing by zero on a collapsed quad.
    float w = std::max(0.05f, (d - a).magnitude()), h = std::max(0.05f, (bb - a).magnitude());
    // A 0.09 m frame on a 1.8 m wide pane becomes 0.05, so the glass runs from 0.05 to 0.95. The
    // cap of 0.45 leaves at least a tenth of the pane as glass however small it is.
    float s0 = std::min(0.45f, side0 / w), s1 = 1 - std::min(0.45f, side1 / w);
    float t0 = std::min(0.45f, bottom / h), t1 = 1 - std::min(0.45f, top / h);
    Vector3 ia = onQuad(a, bb, c, d, s0, t0), ib = onQuad(a, bb, c, d, s0, t1);
    Vector3 ic = onQuad(a, bb, c, d, s1, t1), id = onQuad(a, bb, c, d, s1, t0);
    // Four quads run from the outer corners to the inner ones and close the frame without gaps.
    // The builder is left on "Glass" afterwards, so callers must select a sub-mesh again before
    // adding other parts.
    b.subMesh("CarPaint");
    b.quadFacing(a, bb, ib, ia, outward);
    b.quadFacing(ib, bb, c, ic, outward);
    b.quadFacing(id, ic, c, d, outward);
    b.quadFacing(a, ia, id, d, outward);
    b.subMesh("Glass");
    // Callers pass directions of any length, so it is normalised to keep the offset at 6 mm.
    Vector3 off = outward.normalized() * 0.006f;
    b.quadFacing(ia + off, ib + off, ic + off, id + off, outward);
}

// A flat rectangle facing `n` with up axis `v`.
void patch(MeshBuilder& b, const Vector3& c, const Vector3& n, const Vector3& v, float hw, float hh) {
    // n and v must be unit vectors at right angles, since hw and hh, the half sizes, are
    // multiplied straight onto v and the cross product.
    Vector3 u = Vector3::cross(n, v);
    b.quadFacing(c - u * hw - v * hh, c - u * hw + v * hh, c + u * hw + v * hh, c + u * hw - v * hh, n);
}

}  // namespace

std::span<const std::string_view> carBodyStyleNames() {
    return kStyleNames;
}

bool parseCarBodyStyle(std::string_view name, CarBodyStyle& out) {
    for (size_t i = 0; i < std::size(kStyleNames); ++i)
        if (kStyleNames[i] == name) {
            // out is written only on a match, so a caller's default survives an unknown name. The
            // comparison is exact, including case.
            out = static_cast<CarBodyStyle>(i);
            return true;
        }
    return false;
}

static StyleShape scaledShape(const CarBodyParams& p) {
    StyleShape s = shapeOf(p.style);
    Vary v(p.seed);
    // A given length wins; otherwise the seed varies it by up to 3% either way. A given length
    // draws no number, so the width's variation then comes from the first draw instead of the
    // second.
    float kl = p.length > 0 ? p.length / s.length : 1 + (v.next() - 0.5f) * 0.06f;
    float kw = p.width > 0 ? p.width / s.width : 1 + (v.next() - 0.5f) * 0.04f;
    s.length *= kl;
    s.width *= kw;
    // Positions along z follow the length, while heights, wheel sizes and the roundings stay as
    // they are. A hatchback of 4.29 m has kl = 1.1, which moves its axles from 1.25 to 1.375 m off
    // the middle.
    for (float& a : s.axles) a *= kl;
    s.wsZ *= kl;
    s.deckZ *= kl;
    s.roofFront *= kl;
    s.roofRear *= kl;
    return s;
}

CarLayout carBodyLayout(const CarBodyParams& p) {
    StyleShape s = scaledShape(p);
    CarLayout out;
    out.length = s.length;
    out.width = s.width;
    out.height = s.cabin ? s.roof : s.roof;
    out.wheelRadius = s.wheelR;
    out.wheelWidth = s.wheelW;
    // Puts the wheel's outer face 4 cm outside the body's side: for an unscaled hatchback 0.87 -
    // 0.1 + 0.04 = 0.81.
    float x = s.width * 0.5f - s.wheelW * 0.5f + 0.04f;
    // Centres come in pairs, left (-x) before right, from the front axle back; a height of one
    // radius rests the wheels on the ground.
    for (float z : s.axles) {
        out.wheelCenters.push_back({-x, s.wheelR, z});
        out.wheelCenters.push_back({x, s.wheelR, z});
    }
    return out;
}

void addCarWheel(MeshBuilder& b, const CarWheelParams& p, const Matrix4& transform) {
    // The wheel is modelled round the x axis with its centre at the origin and its rim facing +x;
    // the transform places it and is cleared at the end.
    b.setTransform(transform);
    const int seg = 20;
    float r = p.radius, hw = p.width * 0.5f;
    // The cap at half of hw keeps the flat tread at least half as wide as the tyre, even on a
    // narrow wheel of large radius.
    float shoulder = std::min(r * 0.12f, hw * 0.5f);
    float rimR = r * 0.62f;
    auto ring = [&](float x, float rad, float a) { return Vector3{x, std::cos(a) * rad, std::sin(a) * rad}; };
    b.subMesh("Tyre");
    for (int i = 0; i < seg; ++i) {
        float a0 = 2 * kPi * i / seg, a1 = 2 * kPi * (i + 1) / seg, am = (a0 + a1) * 0.5f;
        // The direction at the middle of the segment tells the builder which way its faces look;
        // the shoulders add a sideways part to it.
        Vector3 out{0, std::cos(am), std::sin(am)};
        // Tread, rounded shoulders, sidewalls.
        b.quadFacing(ring(-hw + shoulder, r, a0), ring(hw - shoulder, r, a0), ring(hw - shoulder, r, a1),
                     ring(-hw + shoulder, r, a1), out);
        b.quadFacing(ring(hw - shoulder, r, a0), ring(hw, r - shoulder, a0), ring(hw, r - shoulder, a1),
                     ring(hw - shoulder, r, a1), out + Vector3{1, 0, 0});
        b.quadFacing(ring(-hw, r - shoulder, a0), ring(-hw + shoulder, r, a0), ring(-hw + shoulder, r, a1),
                     ring(-hw, r - shoulder, a1), out + Vector3{-1, 0, 0});
        // The outer sidewall stops at rimR to leave the opening that the rim fills; the inner side
        // is closed by a plain disc below.
        b.quadFacing(ring(hw, rimR, a0), ring(hw, r - shoulder, a0), ring(hw, r - shoulder, a1),
                     ring(hw, rimR, a1), {1, 0, 0});
        b.quadFacing(ring(-hw, rimR, a0), ring(-hw, r - shoulder, a0), ring(-hw, r - shoulder, a1),
                     ring(-hw, rimR, a1), {-1, 0, 0});
        b.triangleFacing({-hw, 0, 0}, ring(-hw, rimR, a0), ring(-hw, rimR, a1), {-1, 0, 0});
    }
    b.subMesh("Rim");
    float xr = hw - 0.02f;
    for (int i = 0; i < seg; ++i) {
        float a0 = 2 * kPi * i / seg, a1 = 2 * kPi * (i + 1) / seg;
        // A shallow dish: the rim's edge stands out, the centre sits back.
        b.quadFacing(ring(xr, rimR * 0.82f, a0), ring(hw + 0.004f, rimR, a0), ring(hw + 0.004f, rimR, a1),
                     ring(xr, rimR * 0.82f, a1), {1, 0, 0});
        b.triangleFacing({xr - 0.02f, 0, 0}, ring(xr - 0.02f, rimR * 0.82f, a0),
                         ring(xr - 0.02f, rimR * 0.82f, a1), {1, 0, 0});
        // The short step between the dish and the flat face behind it looks inwards, towards the
        // axle, hence the negated direction.
        b.quadFacing(ring(xr - 0.02f, rimR * 0.82f, a0), ring(xr, rimR * 0.82f, a0),
                     ring(xr, rimR * 0.82f, a1), ring(xr - 0.02f, rimR * 0.82f, a1),
                     {0, -std::cos(a0), -std::sin(a0)});
    }
    // With no spokes the loop does not run, so the division by p.spokes is not reached. The bars
    // end at 0.8 of rimR, just inside the step at 0.82.
    for (int k = 0; k < p.spokes; ++k) {
        float a = 2 * kPi * k / p.spokes;
        Vector3 dir{0, std::cos(a), std::sin(a)};
        b.bar(Vector3{xr - 0.005f, 0, 0} + dir * (rimR * 0.12f),
              Vector3{xr - 0.005f, 0, 0} + dir * (rimR * 0.8f), std::max(0.03f, r * 0.1f));
    }
    // The hub hides the inner ends of the spokes, which start a little way off the axle.
    b.box({xr, 0, 0}, {0.05f, r * 0.22f, r * 0.22f});
    b.clearTransform();
}

std::shared_ptr<Mesh> makeCarBody(const CarBodyParams& p) {
    StyleShape s = scaledShape(p);
    // A generator of its own keeps the choice of extras independent of how many numbers
    // scaledShape has drawn, so giving a length or width does not change which extras a seed gets.
    Vary vary(p.seed + 7);
    MeshBuilder b;
    // Fix the sub-mesh order first so material slots are the same for every style.
    for (const char* name : {"CarPaint", "Glass", "Trim", "Chrome", "Headlight", "Taillight", "Tyre", "Rim"})
        b.subMesh(name);

    const float front = s.length * 0.5f, rear = -s.length * 0.5f, hw = s.width * 0.5f;
    // Half-width of the body at a height: full at the bottom, narrowing evenly to the belt and
    // constant above it. An unscaled hatchback goes from 0.87 to 0.81, with 0.84 halfway. Parts
    // fixed to the sides use it to follow the slope.
    auto halfW = [&](float y) {
        return hw - s.taper * clamp01((y - s.bottom) / std::max(0.1f, s.belt - s.bottom));
    };

    // ---- the lower body: a side profile (z, y) extruded across, a little narrower at the top.
    struct ZY {
        float z, y;
    };
    // A closed outline that starts at the rear bottom and runs forwards, up the nose and back over
    // the top; neighbouring points form the panels, so their order matters. The std::min keeps the
    // windscreen's foot from passing the front edge of the hood.
    std::vector<ZY> prof = {{rear, s.bottom},
                            {front, s.bottom},
                            {front, s.noseLow},
                            {front - s.noseRound, s.hoodFront},
                            {std::min(s.wsZ, front - s.noseRound), s.belt},
                            {s.deckZ, s.belt},
                            {rear + s.tailRound, s.rearTop},
                            {rear, s.tailLow}};
    auto R = [&](const ZY& q) { return Vector3{halfW(q.y), q.y, q.z}; };
    auto L = [&](const ZY& q) { return Vector3{-halfW(q.y), q.y, q.z}; };
    b.subMesh("CarPaint");
    // Each side is closed by a fan of triangles from the average of its points, which needs an
    // outline whose every edge can be seen from that point.
    Vector3 centroidR, centroidL;
    for (const ZY& q : prof) {
        centroidR += R(q);
        centroidL += L(q);
    }
    centroidR = centroidR / static_cast<float>(prof.size());
    centroidL = centroidL / static_cast<float>(prof.size());
    for (size_t i = 0; i < prof.size(); ++i) {
        const ZY& q0 = prof[i];
        const ZY& q1 = prof[(i + 1) % prof.size()];
        // Coinciding points would give panels without area. On a bus of exactly 10.5 m the hood's
        // edge and the windscreen's foot both lie at z 5.17, y 1.35.
        if (std::fabs(q0.z - q1.z) + std::fabs(q0.y - q1.y) < 1e-4f) continue;
        b.triangleFacing(centroidR, R(q0), R(q1), {1, 0, 0});
        b.triangleFacing(centroidL, L(q0), L(q1), {-1, 0, 0});
        // The panel along this edge faces away from the profile's middle.
        Vector3 mid{0, (q0.y + q1.y) * 0.5f, (q0.z + q1.z) * 0.5f};
        Vector3 centre{0, (s.bottom + s.belt) * 0.5f, 0};
        b.quadFacing(R(q0), R(q1), L(q1), L(q0), mid - centre);
    }

    // ---- the cabin (greenhouse) with framed windows.
    if (s.cabin) {
        // The cabin's base sits 3 cm inside the belt, and tumblehome narrows it towards the roof:
        // an unscaled hatchback has 0.78 below and 0.663 above.
        float hb = halfW(s.belt) - 0.03f, ht = hb * s.tumblehome;
        float yb = s.belt, yt = s.roof;
        Vector3 BRL{-hb, yb, s.deckZ}, BRR{hb, yb, s.deckZ}, BFL{-hb, yb, s.wsZ}, BFR{hb, yb, s.wsZ};
        Vector3 TRL{-ht, yt, s.roofRear}, TRR{ht, yt, s.roofRear}, TFL{-ht, yt, s.roofFront},
            TFR{ht, yt, s.roofFront};
        b.subMesh("CarPaint");
        b.quadFacing(TRL, TFL, TFR, TRR, {0, 1, 0});
        // The cross product follows the slope of the glass; the sign test then makes it point
        // forwards whatever the corner order. The rear window does the same towards the back.
        Vector3 fwdN = Vector3::cross(TFR - BFR, BFL - BFR);
        if (fwdN.z < 0) fwdN = -fwdN;
        windowPanel(b, BFR, TFR, TFL, BFL, fwdN, 0.09f, 0.09f, 0.07f, 0.06f);
        Vector3 backN = Vector3::cross(TRL - BRL, BRR - BRL);
        if (backN.z > 0) backN = -backN;
        windowPanel(b, BRL, TRL, TRR, BRR, backN, 0.1f, 0.1f, 0.07f, 0.08f);
        for (int side = -1; side <= 1; side += 2) {
            // Seen from outside this side: bottom-left, top-left, top-right, bottom-right.
            Vector3 a = side > 0 ? BRR : BFL, bb = side > 0 ? TRR : TFL, c = side > 0 ? TFR : TRL,
                    d = side > 0 ? BFR : BRL;
            // The slight upward tilt suits side panes that lean inwards; it also sets the
            // direction in which their glass is raised.
            Vector3 n{static_cast<float>(side), 0.15f, 0};
            int count = std::max(1, s.sideWindows);
            // Cuts the side into equal panes. The outer ends get 9 cm of frame and the inner ones
            // 5 cm, so two neighbours form a 10 cm pillar.
            for (int k = 0; k < count; ++k) {
                float s0 = static_cast<float>(k) / count, s1 = static_cast<float>(k + 1) / count;
                windowPanel(b, onQuad(a, bb, c, d, s0, 0), onQuad(a, bb, c, d, s0, 1),
                            onQuad(a, bb, c, d, s1, 1), onQuad(a, bb, c, d, s1, 0), n, k == 0 ? 0.09f : 0.05f,
                            k == count - 1 ? 0.09f : 0.05f, 0.06f, 0.05f);
            }
        }
        // Mirrors.
        b.subMesh("CarPaint");
        for (int side = -1; side <= 1; side += 2)
            b.box({side * (hb + 0.09f), yb + 0.1f, s.wsZ - 0.12f}, {0.14f, 0.1f, 0.16f});
    }

    // ---- style details.
    if (p.style == CarBodyStyle::Pickup) {
        // Four walls stand on the closed deck between the cabin and the tail. Unscaled, they run
        // from z -0.59 to -2.58, so len is 1.99.
        float h = 0.42f, bedFront = s.deckZ - 0.04f, bedRear = rear + 0.02f, len = bedFront - bedRear;
        float zc = (bedFront + bedRear) * 0.5f, xw = halfW(s.belt);
        b.subMesh("CarPaint");
        b.box({xw - 0.05f, s.belt + h * 0.5f, zc}, {0.1f, h, len});
        b.box({-xw + 0.05f, s.belt + h * 0.5f, zc}, {0.1f, h, len});
        // The end walls are 0.2 m narrower than the bed so that they fit between the two side
        // walls of 0.1 m each.
        b.box({0, s.belt + h * 0.5f, bedRear + 0.05f}, {2 * xw - 0.2f, h, 0.1f});
        b.box({0, s.belt + h * 0.5f, bedFront - 0.05f}, {2 * xw - 0.2f, h, 0.1f});
        b.subMesh("Trim");
        // The floor lies 1 cm above the painted deck, as two surfaces in the same plane would
        // flicker.
        patch(b, {0, s.belt + 0.01f, zc}, {0, 1, 0}, {0, 0, 1}, xw - 0.1f, len * 0.5f - 0.1f);
    }
    if (p.style == CarBodyStyle::Truck) {
        // The 0.3 m left between the cab and the cargo box holds the exhaust stacks, which stand
        // 0.12 m behind the cab.
        float boxFront = s.deckZ - 0.3f, boxRear = rear + 0.1f, h = 2.1f;
        b.subMesh("CarPaint");
        b.box({0, s.belt + h * 0.5f + 0.05f, (boxFront + boxRear) * 0.5f},
              {s.width - 0.06f, h, boxFront - boxRear});
        b.subMesh("Trim");
        // This strip covers the 5 cm gap between the belt and the underside of the box.
        b.box({0, s.belt + 0.03f, (boxFront + boxRear) * 0.5f},
              {s.width - 0.02f, 0.1f, boxFront - boxRear + 0.1f});
        b.subMesh("Chrome");
        for (int side = -1; side <= 1; side += 2)  // exhaust stacks behind the cab
            b.bar({side * (hw - 0.2f), s.belt, s.deckZ - 0.12f},
                  {side * (hw - 0.2f), s.roof + 0.4f, s.deckZ - 0.12f}, 0.12f);
    }
    if (p.style == CarBodyStyle::Muscle) {
        // The scoop sits halfway along the hood, and t finds the hood's height there: unscaled, z
        // is 1.2875 and y is 0.885, midway between 0.92 and 0.85.
        float zc = (front - s.noseRound + s.wsZ) * 0.5f;
        float t = (zc - s.wsZ) / std::max(0.01f, (front - s.noseRound) - s.wsZ);
        float y = lerpf(s.belt, s.hoodFront, t);
        b.subMesh("Trim");
        b.box({0, y + 0.06f, zc}, {0.6f, 0.14f, 0.7f});
    }
    // The style is tested first, so a number is drawn only for a coupe (60% get a spoiler) or a
    // muscle car (70%).
    bool spoiler = (p.style == CarBodyStyle::Coupe && vary.next() < 0.6f) ||
                   (p.style == CarBodyStyle::Muscle && vary.next() < 0.7f);
    if (spoiler) {
        b.subMesh("Trim");
        float z = rear + 0.22f, y = s.rearTop + 0.2f;
        b.box({0, y, z}, {s.width * 0.82f, 0.05f, 0.3f});
        for (int side = -1; side <= 1; side += 2)
            b.box({side * s.width * 0.3f, s.rearTop + 0.09f, z + 0.03f}, {0.05f, 0.2f, 0.12f});
    }
    if (p.style == CarBodyStyle::Hatchback && vary.next() < 0.5f) {
        b.subMesh("Chrome");
        // Repeats the cabin's roof half-width, so the rack fits only while both formulas agree.
        float ht = (halfW(s.belt) - 0.03f) * s.tumblehome;
        for (float z : {s.roofRear + 0.3f, s.roofFront - 0.25f})
            b.bar({-ht, s.roof + 0.06f, z}, {ht, s.roof + 0.06f, z}, 0.04f);
        for (int side = -1; side <= 1; side += 2)
            b.bar({side * (ht - 0.05f), s.roof + 0.04f, s.roofRear + 0.2f},
                  {side * (ht - 0.05f), s.roof + 0.04f, s.roofFront - 0.15f}, 0.04f);
    }
    if (p.style == CarBodyStyle::Buggy) {
        // A roll cage over two seats.
        b.subMesh("Trim");
        for (int side = -1; side <= 1; side += 2)
            b.box({side * 0.38f, s.belt + 0.3f, -0.25f}, {0.48f, 0.6f, 0.5f});
        b.subMesh("Chrome");
        // The posts start 8 cm inside the belt and lean in by another 12 cm at the top; front and
        // rear posts also lean towards each other.
        float yTop = s.roof, x0 = halfW(s.belt) - 0.08f, x1 = x0 - 0.12f;
        float zr = s.deckZ + 0.05f, zf = s.wsZ - 0.15f;
        for (int side = -1; side <= 1; side += 2) {
            b.bar({side * x0, s.belt, zr}, {side * x1, yTop, zr + 0.15f}, 0.07f);
            b.bar({side * x0, s.belt, zf}, {side * x1, yTop, zf - 0.25f}, 0.07f);
            b.bar({side * x1, yTop, zr + 0.15f}, {side * x1, yTop, zf - 0.25f}, 0.07f);
        }
        b.bar({-x1, yTop, zr + 0.15f}, {x1, yTop, zr + 0.15f}, 0.07f);
        b.bar({-x1, yTop, zf - 0.25f}, {x1, yTop, zf - 0.25f}, 0.07f);
        // A diagonal brace from the top left of the rear hoop to the foot of its right post.
        b.bar({-x1, yTop, zr + 0.15f}, {x1, s.belt + 0.1f, zr}, 0.06f);
    }

    // ---- lights, bumpers, grille, arches.
    float lightY = std::max(s.bottom + 0.1f, s.noseLow - 0.12f);
    // The inset from the side shrinks with the car, so the lamps of a narrow body do not crowd
    // towards the middle.
    float lightX = hw - std::min(0.32f, hw * 0.3f);
    b.subMesh("Headlight");
    for (int side = -1; side <= 1; side += 2)
        patch(b, {side * lightX, lightY, front + 0.006f}, {0, 0, 1}, {0, 1, 0}, 0.17f, 0.07f);
    b.subMesh("Taillight");
    float tailY = std::max(s.bottom + 0.1f, s.tailLow - 0.1f);
    for (int side = -1; side <= 1; side += 2)
        patch(b, {side * (hw - 0.26f), tailY, rear - 0.006f}, {0, 0, -1}, {0, 1, 0}, 0.15f, 0.06f);
    b.subMesh("Trim");
    // Like the lamps, the grille stands a few millimetres off the body, because flat patches in
    // the same plane as the nose would flicker.
    patch(b, {0, lightY, front + 0.005f}, {0, 0, 1}, {0, 1, 0}, std::max(0.1f, lightX - 0.3f), 0.08f);
    // Each bumper reaches 11 cm past the body, so the finished mesh is longer than the length that
    // carBodyLayout reports.
    b.box({0, s.bottom + 0.08f, front + 0.04f}, {s.width * 0.97f, 0.18f, 0.14f});
    b.box({0, s.bottom + 0.08f, rear - 0.04f}, {s.width * 0.97f, 0.18f, 0.14f});
    const int arcSeg = 10;
    for (float z : s.axles) {
        for (int side = -1; side <= 1; side += 2) {
            for (int i = 0; i < arcSeg; ++i) {
                // The arch is the upper half circle round the wheel's centre, in ten steps of 18
                // degrees, as a band from 2 cm to 10 cm outside the tyre.
                float a0 = kPi * i / arcSeg, a1 = kPi * (i + 1) / arcSeg;
                auto at = [&](float a, float rad) {
                    float y = s.wheelR + std::sin(a) * rad;
                    return Vector3{side * (halfW(y) + 0.006f), y, z + std::cos(a) * rad};
                };
                float r0 = s.wheelR + 0.02f, r1 = s.wheelR + 0.1f;
                // A segment is dropped only when both its outer corners lie below the body. One
                // that crosses the lower edge is kept whole, such as the buggy's first, which
                // rises from 0.43 to 0.59 past a bottom at 0.5.
                if (s.wheelR + std::sin(a0) * r1 < s.bottom && s.wheelR + std::sin(a1) * r1 < s.bottom)
                    continue;
                b.quadFacing(at(a0, r0), at(a0, r1), at(a1, r1), at(a1, r0),
                             {static_cast<float>(side), 0, 0});
            }
        }
    }

    if (p.wheels) {
        // Takes the centres from the same layout that callers get, so built-in wheels and wheels
        // placed separately stand in the same spots.
        CarLayout lay = carBodyLayout(p);
        CarWheelParams wp;
        wp.radius = s.wheelR;
        wp.width = s.wheelW;
        wp.spokes = p.style == CarBodyStyle::Truck || p.style == CarBodyStyle::Bus ? 8 : 5;
        for (const Vector3& c : lay.wheelCenters) {
            // Rims face outwards: the left wheels are turned round.
            Quaternion q = c.x < 0 ? Quaternion::euler(0, 180, 0) : Quaternion::identity();
            addCarWheel(b, wp, Matrix4::trs(c, q, Vector3::one()));
        }
    }
    return b.finish("");
}

}  // namespace rw

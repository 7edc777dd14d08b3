/*
 * Turns an element's rectangle into textured triangles. populate looks up the sprite by name, may
 * narrow the rectangle to the sprite's proportions, then takes one of three routes: up to nine
 * quads for a sliced sprite with borders, quads over the covered cells for a whole picture, or a
 * cut quad or a fan for a partial fill. Rectangle y grows upwards while texture v is 0 at the
 * picture's top, so each route flips v. Without a sprite the whole or partly filled rectangle is
 * drawn in the plain colour.
 */
#include "platform/ui/Image.h"

#include <algorithm>
#include <cmath>

#include "platform/core/Engine.h"
#include "platform/ui/Sprite.h"
#include "platform/ui/UiDrawList.h"
#include "platform/ui/UiSystem.h"

namespace rw {

RW_COMPONENT(Image) {
    r.base<Graphic>();
    r.field("sprite", &Image::sprite);
    r.field("imageType", &Image::imageType);
    r.field("fillMethod", &Image::fillMethod);
    r.field("fillAmount", &Image::fillAmount);
    r.field("fillOrigin", &Image::fillOrigin);
    r.field("fillClockwise", &Image::fillClockwise);
    r.field("preserveAspect", &Image::preserveAspect);
    r.op("SetFillAmount", &Image::setFillAmount);
}

namespace {

// std::fmod keeps the sign of its dividend: fmod(-45, 360) is -45, which this turns into 315.
float positiveMod(float a, float m) {
    float r = std::fmod(a, m);
    return r < 0 ? r + m : r;
}

}  // namespace

// Lists the centre, the start of the sweep, the corners it passes and its end. Origin 0,
// clockwise, amount 0.25 gives the centre, top middle, top right corner (45 degrees) and right
// middle: two triangles.
void Image::radialFill(const Rect& rect, float amount, int origin, bool clockwise,
                       std::vector<FillPoint>& out) {
    out.clear();
    amount = clamp01(amount);
    if (amount <= 0 || rect.width <= 0 || rect.height <= 0) return;
    const float start = static_cast<float>(((origin % 4) + 4) % 4) * 90.0f;  // clockwise from the top
    const float sign = clockwise ? 1.0f : -1.0f;
    const float end = amount * 360.0f;
    const Vector2 c = rect.center();
    auto pointAt = [&](float theta) {
        // Direction at `theta` degrees of sweep, then out to the square's edge (the rectangle
        // stretched to a square, so 1/8 of a fill always reaches a corner).
        float phi = (start + sign * theta) * kDeg2Rad;
        float dx = std::sin(phi), dy = std::cos(phi);
        // Dividing by the larger component puts the point on the edge of the square from -1 to 1.
        // For a sine and cosine it is at least about 0.707, so never zero.
        float m = std::max(std::fabs(dx), std::fabs(dy));
        dx /= m;
        dy /= m;
        FillPoint p;
        p.position = {c.x + dx * rect.width * 0.5f, c.y + dy * rect.height * 0.5f};
        p.uv = {(dx + 1) * 0.5f, (1 - dy) * 0.5f};
        return p;
    };
    out.push_back({c, {0.5f, 0.5f}});
    out.push_back(pointAt(0));
    float corners[4];
    int n = 0;
    for (float corner : {45.0f, 135.0f, 225.0f, 315.0f}) {
        // The sweep angle at which this corner is reached. Clockwise from the right (start 90) the
        // four come out as 315, 45, 135, 225, hence the sort below.
        float theta = positiveMod(sign * (corner - start), 360.0f);
        // Strictly less than the end: a corner exactly there is already added as the end point.
        if (theta > 0 && theta < end) corners[n++] = theta;
    }
    for (int i = 1; i < n; ++i)  // at most four: a plain insertion sort
        for (int j = i; j > 0 && corners[j - 1] > corners[j]; --j) std::swap(corners[j - 1], corners[j]);
    for (int i = 0; i < n; ++i) out.push_back(pointAt(corners[i]));
    out.push_back(pointAt(end));
}

// A failed lookup is repeated on every call, but its error is logged only once until the name
// changes.
const Sprite* Image::resolveSprite() {
    if (sprite.empty()) return nullptr;
    if (m_resolved && m_resolvedName == sprite) return m_resolved;
    if (m_resolvedName != sprite) m_reported = false;
    m_resolvedName = sprite;
    std::string error;
    m_resolved = UiSystem::of(engine()).sprites().get(sprite, &error);
    if (!m_resolved && !m_reported) {
        m_reported = true;
        logError(error);
    }
    return m_resolved;
}

void Image::populate(UiDrawList& out, const Affine2& toScreen, const Rect& rectIn) {
    Color col = drawColor();
    if (col.a <= 0) return;
    const Sprite* s = resolveSprite();
    UiTexture tex{s, nullptr};
    Rect r = rectIn;
    // A 200 × 100 sprite in a 300 × 100 rectangle: 3 > 2, so the width becomes 200 and x moves in
    // by 50.
    if (preserveAspect && s && s->width > 0 && s->height > 0 && imageType != ImageType::Sliced &&
        r.width > 0 && r.height > 0) {
        float aspect = static_cast<float>(s->width) / static_cast<float>(s->height);
        if (r.width / r.height > aspect) {
            float w = r.height * aspect;
            r.x += (r.width - w) * 0.5f;
            r.width = w;
        } else {
            float h = r.width / aspect;
            r.y += (r.height - h) * 0.5f;
            r.height = h;
        }
    }
    auto vtx = [&](float x, float y, float u, float v) {
        Vector2 p = toScreen.apply({x, y});
        return UiVertex{p.x, p.y, u, v, col};
    };
    auto quad = [&](float x0, float y0, float x1, float y1, float u0, float v0, float u1, float v1) {
        // (u0, v0) belongs to the lower-left corner (x0, y0).
        out.quad(tex, vtx(x0, y0, u0, v0), vtx(x0, y1, u0, v1), vtx(x1, y1, u1, v1), vtx(x1, y0, u1, v0));
    };

    if (imageType == ImageType::Sliced && s && s->hasBorder()) {
        float l = s->borderLeft, b = s->borderBottom, rr = s->borderRight, t = s->borderTop;
        // Borders shrink together when the rectangle is smaller than they are.
        if (l + rr > r.width && l + rr > 0) {
            float k = r.width / (l + rr);
            l *= k;
            rr *= k;
        }
        if (b + t > r.height && b + t > 0) {
            float k = r.height / (b + t);
            b *= k;
            t *= k;
        }
        float xs[4] = {r.x, r.x + l, r.xMax() - rr, r.xMax()};
        float ys[4] = {r.y, r.y + b, r.yMax() - t, r.yMax()};
        // Taken from the unshrunk borders, so a shrunken corner shows its whole piece of the
        // picture, squeezed rather than cropped.
        float us[4] = {0, s->borderLeft / static_cast<float>(s->width),
                       1 - s->borderRight / static_cast<float>(s->width), 1};
        float vs[4] = {1, 1 - s->borderBottom / static_cast<float>(s->height),
                       s->borderTop / static_cast<float>(s->height), 0};
        for (int iy = 0; iy < 3; ++iy)
            for (int ix = 0; ix < 3; ++ix) {
                if (xs[ix + 1] - xs[ix] <= 0 || ys[iy + 1] - ys[iy] <= 0) continue;
                quad(xs[ix], ys[iy], xs[ix + 1], ys[iy + 1], us[ix], vs[iy], us[ix + 1], vs[iy + 1]);
            }
        return;
    }

    if (imageType != ImageType::Filled || fillAmount >= 1.0f) {
        if (imageType == ImageType::Filled && fillAmount <= 0) return;
        if (!s) {
            quad(r.x, r.y, r.xMax(), r.yMax(), 0, 1, 1, 0);
            return;
        }
        // Only the parts of the picture that are not fully transparent (a ring's hole, an icon's
        // surroundings): blended, the rest would change no pixel. Runs of rows with the same cells
        // share their quads, so a picture without transparent parts is still one quad.
        const auto& rows = s->coverage();
        constexpr int n = Sprite::kCoverageCells;
        for (int j = 0; j < n;) {
            // Rows j to k - 1 have identical cell masks and can share one set of quads.
            int k = j + 1;
            while (k < n && rows[static_cast<size_t>(k)] == rows[static_cast<size_t>(j)]) ++k;
            const float v0 = static_cast<float>(j) / n, v1 = static_cast<float>(k) / n;
            const float yTop = r.yMax() - v0 * r.height, yBottom = r.yMax() - v1 * r.height;
            for (int i = 0; i < n;) {
                if (!(rows[static_cast<size_t>(j)] >> i & 1u)) {
                    ++i;
                    continue;
                }
                // Extends over neighbouring set bits: with cells 2 to 4 set, i = 2 and e = 5 give
                // one quad from u = 2/n to 5/n.
                int e = i + 1;
                while (e < n && (rows[static_cast<size_t>(j)] >> e & 1u)) ++e;
                const float u0 = static_cast<float>(i) / n, u1 = static_cast<float>(e) / n;
                quad(r.x + u0 * r.width, yBottom, r.x + u1 * r.width, yTop, u0, v1, u1, v0);
                i = e;
            }
            j = k;
        }
        return;
    }
    float a = clamp01(fillAmount);
    if (a <= 0) return;
    switch (fillMethod) {
        case FillMethod::Horizontal:
            // Position and texture are cut by the same fraction, so the picture is revealed, not
            // squeezed: a = 0.25 from the right keeps the last quarter, u 0.75 to 1.
            if (fillOrigin == 1)
                quad(r.xMax() - r.width * a, r.y, r.xMax(), r.yMax(), 1 - a, 1, 1, 0);
            else
                quad(r.x, r.y, r.x + r.width * a, r.yMax(), 0, 1, a, 0);
            break;
        case FillMethod::Vertical:
            if (fillOrigin == 1)
                quad(r.x, r.yMax() - r.height * a, r.xMax(), r.yMax(), 0, a, 1, 0);
            else
                quad(r.x, r.y, r.xMax(), r.y + r.height * a, 0, 1, 1, 1 - a);
            break;
        case FillMethod::Radial360: {
            std::vector<FillPoint>& fan = UiSystem::of(engine()).scratchFan();
            radialFill(r, a, fillOrigin, fillClockwise, fan);
            // Each pair of neighbouring rim points forms a triangle with the centre. Testing i + 1
            // < size() rather than i < size() - 1 keeps the unsigned count from wrapping on an
            // empty fan.
            for (size_t i = 1; i + 1 < fan.size(); ++i)
                out.triangle(
                    tex, vtx(fan[0].position.x, fan[0].position.y, fan[0].uv.x, fan[0].uv.y),
                    vtx(fan[i].position.x, fan[i].position.y, fan[i].uv.x, fan[i].uv.y),
                    vtx(fan[i + 1].position.x, fan[i + 1].position.y, fan[i + 1].uv.x, fan[i + 1].uv.y));
            break;
        }
    }
}

}  // namespace rw

/*
 * Works out where an element lies on the screen from its anchors, pivot, size and position
 * relative to its parent. computeLayout starts at the outermost canvas, or at the screen when
 * there is none, and applies layoutChild to each object down to the target, each result being the
 * parent of the next step. The screen queries repeat this walk on each call and cache nothing, so
 * their cost grows with depth. The same maps let tweens move an element in screen pixels.
 */
#include "platform/ui/RectTransform.h"

#include <algorithm>

#include "platform/core/Engine.h"
#include "platform/tween/PositionAccess.h"
#include "platform/ui/Canvas.h"

namespace rw {
namespace {

// Registered by hand so that "anchoredPosition" in data reads and writes the local position.
const bool kRegistered = [] {
    auto info = std::make_unique<TypeInfo>();
    info->name = "RectTransform";
    info->type = typeid(RectTransform);
    info->create = [] { return std::make_shared<RectTransform>(); };
    TypeBuilder<RectTransform> r(*info);
    r.base<Transform>();
    r.field("anchorMin", &RectTransform::anchorMin);
    r.field("anchorMax", &RectTransform::anchorMax);
    r.field("pivot", &RectTransform::pivot);
    r.field("sizeDelta", &RectTransform::sizeDelta);
    FieldInfo f;
    f.name = "anchoredPosition";
    f.typeName = FieldTraits<Vector2>::typeName();
    f.read = [](void* owner, const DataValue& v, FieldContext& ctx) {
        Vector2 p;
        std::string e = FieldTraits<Vector2>::read(v, p, ctx);
        if (e.empty()) static_cast<RectTransform*>(owner)->setAnchoredPosition(p);
        return e;
    };
    f.write = [](const void* owner) {
        return FieldTraits<Vector2>::write(static_cast<const RectTransform*>(owner)->anchoredPosition());
    };
    info->fields.push_back(std::move(f));
    Registry::add(std::move(info));
    return true;
}();

// The linear part of a transform's local rotation and scale, projected on the screen plane.
Affine2 rotationScale(const Transform& t) {
    Quaternion q = t.localRotation();
    Vector3 s = t.localScale();
    Vector3 ex = q * Vector3(1, 0, 0);
    Vector3 ey = q * Vector3(0, 1, 0);
    // The image of the x axis, then that of the y axis, with z dropped. A turn of 60 degrees about
    // x shortens the y axis to half, so tilted elements look foreshortened.
    return {ex.x * s.x, ex.y * s.x, ey.x * s.y, ey.y * s.y, 0, 0};
}

// Keeps climbing after a match, so the outermost canvas wins and a nested one is laid out like an
// ordinary element. rootObject is written only when a canvas is found.
Canvas* rootCanvasOf(const GameObject* o, const GameObject** rootObject) {
    Canvas* found = nullptr;
    for (const GameObject* p = o; p; p = p->parent())
        if (Canvas* c = p->getComponent<Canvas>()) {
            found = c;
            if (rootObject) *rootObject = p;
        }
    return found;
}

}  // namespace

Vector2 RectTransform::anchoredPosition() const {
    Vector3 p = localPosition();
    return {p.x, p.y};
}

void RectTransform::setAnchoredPosition(Vector2 p) {
    Vector3 cur = localPosition();
    if (cur.x == p.x && cur.y == p.y) return;
    setLocalPosition({p.x, p.y, cur.z});
}

void RectTransform::stretchToParent() {
    anchorMin = {0, 0};
    anchorMax = {1, 1};
    pivot = {0.5f, 0.5f};
    sizeDelta = {0, 0};
    setAnchoredPosition({0, 0});
}

void RectTransform::layoutChild(const Transform& child, const Affine2& parentToScreen, const Rect& parentRect,
                                Affine2& outToScreen, Rect& outRect) {
    if (const auto* rt = dynamic_cast<const RectTransform*>(&child)) {
        Vector2 aMin{parentRect.x + rt->anchorMin.x * parentRect.width,
                     parentRect.y + rt->anchorMin.y * parentRect.height};
        Vector2 aMax{parentRect.x + rt->anchorMax.x * parentRect.width,
                     parentRect.y + rt->anchorMax.y * parentRect.height};
        // With anchors 0 and 1 in a parent 200 wide and a sizeDelta of -20, the span is 200 and
        // the width 180; with both anchors at 0.5 the span is 0 and sizeDelta is the width itself.
        Vector2 span = aMax - aMin;
        Vector2 size = span + rt->sizeDelta;
        Vector2 ref{aMin.x + span.x * rt->pivot.x, aMin.y + span.y * rt->pivot.y};
        Vector2 pivotAt = ref + rt->anchoredPosition();
        // The rectangle is relative to the pivot, which is the element's own origin: width 40 and
        // pivot 0.5 give -20 to 20. Rotation and scale therefore act about the pivot.
        outRect = {-rt->pivot.x * size.x, -rt->pivot.y * size.y, size.x, size.y};
        outToScreen = parentToScreen * Affine2::translation(pivotAt) * rotationScale(child);
    } else {
        // A plain transform under a canvas: a point at its local position.
        Vector3 p = child.localPosition();
        outRect = {};
        outToScreen = parentToScreen * Affine2::translation({p.x, p.y}) * rotationScale(child);
    }
}

namespace {
// Walks from the root canvas (or the top of the hierarchy) down to `target`.
void computeLayout(const Transform& target, Affine2& map, Rect& rect) {
    const GameObject* rootObject = nullptr;
    Canvas* canvas = rootCanvasOf(&target.gameObject(), &rootObject);
    std::vector<const GameObject*> chain;
    const GameObject* stop = canvas ? rootObject : nullptr;
    // Collected from the target upwards, without the canvas's own object, whose map and rectangle
    // are the starting values. If the target is that object, the chain stays empty and those
    // values are the result.
    for (const GameObject* o = &target.gameObject(); o && o != stop; o = o->parent()) chain.push_back(o);
    if (canvas) {
        map = canvas->toScreen();
        rect = canvas->rect();
    } else {
        const Screen& s = target.gameObject().engine().screen();
        map = Affine2::identity();
        rect = {0, 0, static_cast<float>(s.width), static_cast<float>(s.height)};
    }
    for (auto it = chain.rbegin(); it != chain.rend(); ++it) {
        Affine2 m;
        Rect r;
        RectTransform::layoutChild((*it)->transform(), map, rect, m, r);
        map = m;
        rect = r;
    }
}
}  // namespace

Rect RectTransform::rect() const {
    Affine2 m;
    Rect r;
    computeLayout(*this, m, r);
    return r;
}

Affine2 RectTransform::localToScreen() const {
    Affine2 m;
    Rect r;
    computeLayout(*this, m, r);
    return m;
}

void RectTransform::screenCorners(Vector2 out[4]) const {
    Affine2 m;
    Rect r;
    computeLayout(*this, m, r);
    out[0] = m.apply({r.x, r.y});
    out[1] = m.apply({r.x, r.yMax()});
    out[2] = m.apply({r.xMax(), r.yMax()});
    out[3] = m.apply({r.xMax(), r.y});
}

// The upright box around the four corners; a 10 × 10 square turned by 45 degrees on the screen
// gives about 14.1 × 14.1.
Rect RectTransform::screenRect() const {
    Vector2 c[4];
    screenCorners(c);
    float x0 = c[0].x, x1 = c[0].x, y0 = c[0].y, y1 = c[0].y;
    for (int i = 1; i < 4; ++i) {
        x0 = std::min(x0, c[i].x);
        x1 = std::max(x1, c[i].x);
        y0 = std::min(y0, c[i].y);
        y1 = std::max(y1, c[i].y);
    }
    return {x0, y0, x1 - x0, y1 - y0};
}

Vector2 RectTransform::screenCenter() const {
    Affine2 m;
    Rect r;
    computeLayout(*this, m, r);
    return m.apply(r.center());
}

bool RectTransform::containsScreenPoint(Vector2 pixel) const {
    Affine2 m;
    Rect r;
    computeLayout(*this, m, r);
    // A scale of 0 on an axis flattens the element to a line, which has no inverse map and cannot
    // be hit.
    if (!m.invertible()) return false;
    return r.contains(m.inverse().apply(pixel));
}

Canvas* RectTransform::canvas() const {
    return rootCanvasOf(&gameObject(), nullptr);
}

Affine2 RectTransform::parentToScreen() const {
    GameObject* p = gameObject().parent();
    if (!p) return Affine2::identity();
    Affine2 m;
    Rect r;
    computeLayout(p->transform(), m, r);
    return m;
}

const PositionAccess& RectTransform::tweenPositionAccess() {
    // The first function tells whether this access applies; the other two cast statically and rely
    // on it having accepted the transform.
    static const PositionAccess access{
        [](const Transform& t) { return dynamic_cast<const RectTransform*>(&t) != nullptr; },
        [](const Transform& t, Space space) {
            const auto& rt = static_cast<const RectTransform&>(t);
            Vector3 local = rt.localPosition();
            if (space == Space::Self) return local;
            // Outside Space::Self, x and y are the pivot's screen pixel while z stays the local
            // one.
            Vector2 px = rt.localToScreen().apply({0, 0});
            return Vector3{px.x, px.y, local.z};
        },
        [](Transform& t, const Vector3& position, Space space) {
            auto& rt = static_cast<RectTransform&>(t);
            if (space == Space::Self) {
                rt.setLocalPosition(position);
                return;
            }
            // Move the pivot to that pixel: the change in pixels, back in the parent's units.
            Affine2 parent = rt.parentToScreen();
            // A flattened parent offers no way back from pixels to its units, so the element stays
            // where it is.
            if (!parent.invertible()) return;
            Vector2 now = rt.localToScreen().apply({0, 0});
            // Mapped as a vector because a difference has no origin: with a parent scale of 2,
            // moving from pixel 100 to 120 adds 10 units.
            Vector2 delta = parent.inverse().applyVector(Vector2{position.x, position.y} - now);
            Vector3 local = rt.localPosition();
            rt.setLocalPosition({local.x + delta.x, local.y + delta.y, position.z});
        },
    };
    return access;
}

}  // namespace rw

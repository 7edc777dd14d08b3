/*
 * Turns touches into pointer events and turns the live canvases into one list of triangles. Hit
 * testing and drawing share m_elements, which is laid out afresh for each of them, so a press is
 * tested against the current layout. The input phase attaches the renderer overlay, then matches
 * the touches against m_pointers, where an entry lasts from press to lift. The tween phase
 * advances fades, and the render phase collects the immediate-mode boxes that buildDrawList puts
 * on top. Canvases and carousels are held as raw pointers and must be removed before they die;
 * receivers, colliders and fades are held weakly.
 */
#include "platform/ui/UiSystem.h"

#include <algorithm>
#include <cmath>

#include "platform/core/Engine.h"
#include "platform/input/InputSystem.h"
#include "platform/physics/Collider.h"
#include "platform/physics/PhysicsWorld.h"
#include "platform/render/Camera.h"
#include "platform/render/RenderSystem.h"
#include "platform/tween/TweenSystem.h"
#include "platform/ui/Canvas.h"
#include "platform/ui/Font.h"
#include "platform/ui/Graphic.h"
#include "platform/ui/RectTransform.h"
#include "platform/ui/SceneBrowser.h"
#include "platform/ui/SwipeCarousel.h"
#include "platform/ui/Text.h"
#include "platform/ui/UiNavigator.h"
#include "platform/ui/UiRenderer.h"

namespace rw {

UiSystem::UiSystem(Engine& engine) : EngineSystem(engine), m_sprites(engine.config().assetsDir) {
    // Systems are made here, outside the frame's walk over the systems.
    InputSystem::of(engine);
    // Has to be read now: a lookup made later would also find a renderer created after this
    // system, and could not tell which of the two goes first at shutdown.
    m_rendererOutlivesUs = engine.findSystem<RenderSystem>() != nullptr;
    installTweenAccess();
}

// The flag is set only once a TweenSystem has been found, so the call from onInputPhase keeps
// trying each frame and then registers the access exactly once.
void UiSystem::installTweenAccess() {
    if (m_tweenAccessInstalled) return;
    if (TweenSystem* ts = engine().findSystem<TweenSystem>()) {
        ts->addPositionAccess(RectTransform::tweenPositionAccess());
        m_tweenAccessInstalled = true;
    }
}

UiSystem::~UiSystem() {
    // Systems go in reverse order of creation: a renderer made after this system is gone already.
    if (m_overlay) m_overlay->shutDown(m_rendererOutlivesUs);
}

UiSystem& UiSystem::of(Engine& engine) {
    return engine.system<UiSystem>();
}

// ---- canvases and layout -----------------------------------------------------------------------

void UiSystem::addCanvas(Canvas* canvas) {
    // Adding a canvas twice is harmless; a second entry would have its whole tree laid out and
    // drawn twice.
    if (std::find(m_canvases.begin(), m_canvases.end(), canvas) == m_canvases.end())
        m_canvases.push_back(canvas);
    m_canvasOrderDirty = true;
}

void UiSystem::removeCanvas(Canvas* canvas) {
    std::erase(m_canvases, canvas);
}

const std::vector<Canvas*>& UiSystem::canvases() {
    // Sorting orders may change at any time; a stable sort keeps creation order among equals.
    std::stable_sort(m_canvases.begin(), m_canvases.end(),
                     [](const Canvas* a, const Canvas* b) { return a->sortingOrder < b->sortingOrder; });
    m_canvasOrderDirty = false;
    return m_canvases;
}

// Lists an object's own graphics before its children, so a child lies over its parent and a later
// sibling over an earlier one. hitTest relies on this order when it reads the list backwards.
void UiSystem::walk(GameObject& o, const Affine2& map, const Rect& rect) {
    // One buffer serves every level of the recursion. That works because it is read to the end
    // before the first child is walked; using it after the recursive call would see a descendant's
    // graphics.
    thread_local std::vector<Graphic*> graphics;
    graphics.clear();
    o.getComponents<Graphic>(graphics);
    for (Graphic* g : graphics)
        if (g->isActiveAndEnabled()) m_elements.push_back({g, map, rect});
    for (const auto& child : o.children()) {
        // Skipping a child here drops its whole subtree from both drawing and hit testing.
        if (!child->activeInHierarchy() || child->isDestroyed()) continue;
        Affine2 m;
        Rect r;
        RectTransform::layoutChild(child->transform(), map, rect, m, r);
        walk(*child, m, r);
    }
}

void UiSystem::rebuildElements() {
    m_elements.clear();
    for (Canvas* c : canvases()) {
        // Only root canvases start a walk. Objects below them are reached through their parents,
        // so starting at a nested canvas too would list its elements twice.
        if (!c->isActiveAndEnabled() || !c->isRoot()) continue;
        walk(c->gameObject(), c->toScreen(), c->rect());
    }
}

// The reference is to the shared list, which the next hitTest or buildDrawList clears and refills,
// so don't hold it across those calls.
const std::vector<UiSystem::Element>& UiSystem::elements() {
    rebuildElements();
    return m_elements;
}

// Climbs from the hit object to the first one with an enabled component that is not a transform,
// graphic or canvas. For a text label below an object with an image and a handler component, the
// label only draws, so the parent is returned. If nothing qualifies up to and including the
// canvas, the hit object itself receives the events.
GameObject* UiSystem::receiverFor(GameObject* hit) {
    for (GameObject* o = hit; o; o = o->parent()) {
        bool onlyDraws = true;
        bool isCanvas = false;
        for (const auto& c : o->components()) {
            if (c->isDestroyed() || !c->enabled()) continue;
            Component* raw = c.get();
            if (dynamic_cast<Canvas*>(raw)) isCanvas = true;
            if (dynamic_cast<Transform*>(raw) || dynamic_cast<Graphic*>(raw) || dynamic_cast<Canvas*>(raw))
                continue;
            onlyDraws = false;
        }
        if (!onlyDraws) return o;
        if (isCanvas) break;  // never past the canvas
    }
    return hit;
}

bool UiSystem::hitTest(Vector2 pixel, Hit& out) {
    rebuildElements();
    // Backwards, because the last element is drawn on top. The pixel is taken into the element's
    // own space, where its rectangle is axis-aligned even if the element is rotated on screen.
    for (auto it = m_elements.rbegin(); it != m_elements.rend(); ++it) {
        // A map squashed by a scale of 0 must be skipped: inverse() then returns all zeros, which
        // would send every pixel to (0, 0) and hit any rectangle containing that point.
        if (!it->graphic->hitTestable || !it->toScreen.invertible()) continue;
        if (!it->rect.contains(it->toScreen.inverse().apply(pixel))) continue;
        out.graphic = it->graphic;
        out.object = &it->graphic->gameObject();
        out.receiver = receiverFor(out.object);
        return true;
    }
    return false;
}

bool UiSystem::raycast3D(Vector2 pixel, Collider*& collider, Vector3& worldPoint) {
    // Cleared first so that a false result leaves no collider behind; worldPoint is written only
    // on a hit.
    collider = nullptr;
    PhysicsWorld* world = engine().findSystem<PhysicsWorld>();
    Camera* cam = world ? Camera::main(engine()) : nullptr;
    if (!cam) return false;
    RaycastHit hit;
    // What the camera does not draw cannot be pressed; trigger volumes can (like solid shapes).
    auto mask = static_cast<uint32_t>(cam->cullingMask);
    if (!world->raycast(cam->screenPointToRay(pixel), cam->farClipPlane, hit, mask, true) || !hit.collider)
        return false;
    collider = hit.collider;
    worldPoint = hit.point;
    return true;
}

bool UiSystem::isPointerOverUi(int fingerId) const {
    // A finger that went down on empty space is tracked too, but has no receiver and so gives
    // false, as does one whose receiver has since been destroyed.
    for (const Pointer& p : m_pointers)
        if (p.fingerId == fingerId) return !p.is3D && !p.receiver.expired();
    return false;
}

// ---- pointer dispatch --------------------------------------------------------------------------

PointerEvent UiSystem::makeEvent(const Pointer& p, Vector2 position, Vector2 delta) const {
    PointerEvent e;
    e.fingerId = p.fingerId;
    e.position = position;
    e.delta = delta;
    e.pressPosition = p.pressPosition;
    // Judged by the farthest the finger has been from the press, not by where it is now, so moving
    // away and back does not make a click.
    e.isClick = p.maxDistance <= kClickSlop;
    if (auto c = p.collider.lock()) e.collider = static_cast<Collider*>(c.get());
    return e;
}

template <class F>
void UiSystem::deliver(GameObject* receiver, const char* hook, F&& call) {
    if (!receiver || receiver->isDestroyed() || !receiver->activeInHierarchy()) return;
    // Snapshot: a handler may add or remove components.
    std::vector<std::shared_ptr<Component>> comps = receiver->components();
    // The state is tested again before each call, since an earlier handler may have destroyed or
    // disabled a later component of the snapshot.
    for (const auto& c : comps)
        if (!c->isDestroyed() && c->isActiveAndEnabled()) engine().safeCall(*c, hook, [&] { call(*c); });
}

SwipeCarousel* UiSystem::carouselFor(GameObject* receiver, bool anythingHit, Vector2 pixel) {
    // The nearest enabled carousel at or above the receiver decides. If it already has a finger
    // the result is null, and the search does not go on to an outer one.
    for (GameObject* o = receiver; o; o = o->parent())
        if (auto* c = o->getComponent<SwipeCarousel>(); c && c->isActiveAndEnabled())
            return c->hasFinger() ? nullptr : c;
    if (anythingHit) return nullptr;
    // Nothing under the finger: the topmost carousel whose area holds it (screen ones first).
    SwipeCarousel* best = nullptr;
    // A screen carousel replaces a best one that is not on screen; between two of the same kind
    // the one added first stays.
    for (SwipeCarousel* c : m_carousels) {
        if (!c->isActiveAndEnabled() || c->hasFinger() || !c->areaContains(pixel)) continue;
        bool onScreen = dynamic_cast<RectTransform*>(&c->transform()) != nullptr;
        bool bestOnScreen = best && dynamic_cast<RectTransform*>(&best->transform()) != nullptr;
        if (!best || (onScreen && !bestOnScreen)) best = c;
    }
    return best;
}

void UiSystem::beginPointer(int fingerId, Vector2 position) {
    Pointer p;
    p.fingerId = fingerId;
    p.pressPosition = p.lastPosition = position;
    p.seen = true;
    GameObject* receiver = nullptr;
    Hit hit;
    Collider* collider = nullptr;
    Vector3 worldPoint;
    bool anything = false;
    // The 3D scene is tried only when no screen element was hit, so widgets block presses on what
    // lies behind them.
    if (hitTest(position, hit)) {
        receiver = hit.receiver;
        anything = true;
    } else if (raycast3D(position, collider, worldPoint)) {
        receiver = &static_cast<Component*>(collider)->gameObject();
        p.is3D = true;
        p.collider = static_cast<Component*>(collider)->weak_from_this();
        anything = true;
    }
    if (receiver) p.receiver = receiver->weak_from_this();
    if (SwipeCarousel* c = carouselFor(receiver, anything, position)) {
        p.carousel = c->weak_from_this();
        c->pointerDown(fingerId, position);
    }
    // Stored even when nothing was hit, because a carousel may still follow the finger. It goes in
    // before onPointerDown is delivered, so a handler that asks isPointerOverUi already gets the
    // right answer.
    m_pointers.push_back(p);
    if (receiver) {
        PointerEvent e = makeEvent(p, position, {});
        e.worldPosition = worldPoint;
        deliver(receiver, "onPointerDown", [&](Component& c) { c.onPointerDown(e); });
    }
}

void UiSystem::movePointer(Pointer& p, Vector2 position, Vector2 delta) {
    p.lastPosition = position;
    // The distance only grows. From a press at (100, 100), a move to (106, 108) gives 10, still a
    // click; a move to (109, 112) gives 15, and coming back does not undo it.
    p.maxDistance = std::max(p.maxDistance, (position - p.pressPosition).magnitude());
    int finger = p.fingerId;
    // Copied out before the handlers run: p lies in m_pointers and would dangle if that list
    // changed during delivery.
    std::weak_ptr<Component> carousel = p.carousel;
    std::shared_ptr<GameObject> receiver = p.receiver.lock();
    PointerEvent e = makeEvent(p, position, delta);
    if (receiver) {
        if (p.is3D) {
            Collider* c = nullptr;
            Vector3 wp;
            // The ray is cast again so worldPosition follows the finger. It may land on a
            // different collider from the pressed one; the receiver stays the same.
            if (raycast3D(position, c, wp)) e.worldPosition = wp;
        }
        deliver(receiver.get(), "onPointerDrag", [&](Component& c) { c.onPointerDrag(e); });
    }
    if (auto c = carousel.lock()) static_cast<SwipeCarousel*>(c.get())->pointerMove(finger, position);
}

// Removes the pointer, then tells the carousel, then sends onPointerUp and perhaps onPointerClick.
// A cancelled pointer still gets onPointerUp, but never a click.
void UiSystem::endPointer(Pointer& p, Vector2 position, bool cancelled) {
    // A finger can lift at a place no move reported, so that last jump has to count towards the
    // click limit as well.
    if (!(position == p.lastPosition))
        p.maxDistance = std::max(p.maxDistance, (position - p.pressPosition).magnitude());
    Pointer done = p;  // the handlers below may start new pointers
    // From here on p no longer refers to this pointer, so everything below uses the copy.
    std::erase_if(m_pointers, [&](const Pointer& q) { return q.fingerId == done.fingerId; });
    std::shared_ptr<GameObject> receiver = done.receiver.lock();
    PointerEvent e = makeEvent(done, position, position - done.lastPosition);
    if (cancelled) e.isClick = false;
    if (auto c = done.carousel.lock())
        static_cast<SwipeCarousel*>(c.get())->pointerUp(done.fingerId, position);
    if (!receiver) return;
    Vector3 wp;
    bool overSame = false;
    if (done.is3D) {
        Collider* c = nullptr;
        Hit hit;
        // A widget now covering the 3D object prevents the click, just as it would have taken the
        // press.
        if (!hitTest(position, hit) && raycast3D(position, c, wp))
            overSame = &static_cast<Component*>(c)->gameObject() == receiver.get();
    } else {
        Hit hit;
        overSame = hitTest(position, hit) && hit.receiver == receiver.get();
    }
    e.worldPosition = wp;
    deliver(receiver.get(), "onPointerUp", [&](Component& c) { c.onPointerUp(e); });
    if (e.isClick && overSame)
        deliver(receiver.get(), "onPointerClick", [&](Component& c) { c.onPointerClick(e); });
}

void UiSystem::onInputPhase() {
    connectRenderer();
    installTweenAccess();
    // The start of the frame: nothing drawn last frame is drawn again, so the glyph pages may be
    // emptied here if they grew past their limit.
    if (m_font) m_font->beginFrame();
    InputSystem* input = engine().findSystem<InputSystem>();
    if (!input) return;
    if (input->getKeyDown("F1")) toggleInspector();
    // Each touch that is still down sets the mark again below; pointers left unmarked after the
    // loop have lost their finger.
    for (Pointer& p : m_pointers) p.seen = false;
    for (const Touch& t : input->touches()) {
        auto it = std::find_if(m_pointers.begin(), m_pointers.end(),
                               [&](const Pointer& p) { return p.fingerId == t.fingerId; });
        switch (t.phase) {
            case TouchPhase::Began:
                // A new press for a finger still being tracked means its end never arrived, so the
                // old press is cancelled first and keeps a single entry per finger.
                if (it != m_pointers.end()) endPointer(*it, it->lastPosition, true);
                beginPointer(t.fingerId, t.position);
                break;
            case TouchPhase::Moved:
                if (it != m_pointers.end()) {
                    it->seen = true;
                    movePointer(*it, t.position, t.deltaPosition);
                }
                break;
            case TouchPhase::Stationary:
                if (it != m_pointers.end()) it->seen = true;
                break;
            case TouchPhase::Ended:
            case TouchPhase::Cancelled:
                if (it != m_pointers.end()) endPointer(*it, t.position, t.phase == TouchPhase::Cancelled);
                break;
        }
    }
    // A finger that vanished without an end (the input was reset) is cancelled.
    for (size_t i = 0; i < m_pointers.size();) {
        if (!m_pointers[i].seen) {
            // This erases the entry, so index i already names the next pointer and must not be
            // advanced.
            endPointer(m_pointers[i], m_pointers[i].lastPosition, true);
            continue;
        }
        ++i;
    }
}

void UiSystem::onSceneUnloaded() {
    // Tracked presses are dropped without onPointerUp or a carousel pointerUp.
    m_pointers.clear();
    m_fades.clear();
}

// ---- fades and carousels -----------------------------------------------------------------------

void UiSystem::trackFade(Graphic& g) {
    // A graphic listed twice would have its fade advanced twice a frame.
    for (const auto& w : m_fades)
        if (auto s = w.lock(); s && s.get() == &g) return;
    m_fades.push_back(g.weak_from_this());
}

void UiSystem::onTweenPhase() {
    const GameTime& t = engine().time();
    for (size_t i = 0; i < m_fades.size();) {
        auto s = m_fades[i].lock();
        // The cast holds because trackFade puts only graphics in this list. An expired entry gives
        // null and is erased, as is a fade found finished on the following pass.
        auto* g = static_cast<Graphic*>(s.get());
        if (!g || g->isDestroyed() || !g->isFading()) {
            m_fades.erase(m_fades.begin() + static_cast<long>(i));
            continue;
        }
        g->advanceFade(t.deltaTime(), t.unscaledDeltaTime());
        ++i;
    }
}

void UiSystem::addCarousel(SwipeCarousel* c) {
    if (std::find(m_carousels.begin(), m_carousels.end(), c) == m_carousels.end()) m_carousels.push_back(c);
}

void UiSystem::removeCarousel(SwipeCarousel* c) {
    std::erase(m_carousels, c);
    // Fingers still down let go of the carousel as well, so later moves and the lift no longer
    // reach it.
    for (Pointer& p : m_pointers)
        if (auto s = p.carousel.lock(); s && s.get() == c) p.carousel.reset();
}

void UiSystem::setTextScale(float scale) {
    // 3 becomes 2 and 0.1 becomes 0.5; NaN or infinity falls back to 1, since clamping would let
    // NaN through.
    m_textScale = std::isfinite(scale) ? std::clamp(scale, 0.5f, 2.0f) : 1.0f;
}

// ---- resources ---------------------------------------------------------------------------------

bool UiSystem::loadFont(std::string& error) {
    if (m_font) return true;
    m_font = Font::loadDefault(engine().config().assetsDir, error);
    m_fontFailed = !m_font;
    return m_font != nullptr;
}

Font* UiSystem::font() {
    // After a failure font() gives null without trying again, which keeps the error to one line. A
    // direct loadFont call does try again and updates the flag.
    if (m_font || m_fontFailed) return m_font.get();
    std::string error;
    if (!loadFont(error)) Log::error("{}", error);
    return m_font.get();
}

// ---- immediate-mode overlay --------------------------------------------------------------------

void UiSystem::runImmediatePass() {
    m_boxes.clear();
    m_inImmediate = true;
    engine().dispatchImmediateGui();
    m_inImmediate = false;
}

void UiSystem::addBox(const Rect& topLeftPixels, std::string text) {
    // Boxes count only during the pass; the list is emptied at the start of the next one, so each
    // box must be added again every time.
    if (!m_inImmediate) return;
    m_boxes.push_back({topLeftPixels, std::move(text)});
}

void UiSystem::onRenderPhase() {
    // Once frames are drawn, the shapes and icons are made ahead on a worker thread.
    if (!m_spritesAhead)
        if (RenderSystem* rs = engine().findSystem<RenderSystem>(); rs && rs->canDraw()) {
            m_sprites.makeProceduralAhead();
            m_spritesAhead = true;
        }
    // Before the renderer's own render phase (it runs last), so its overlay draws this frame's boxes.
    runImmediatePass();
}

void UiSystem::connectRenderer() {
    if (m_overlay) return;
    if (RenderSystem* rs = engine().findSystem<RenderSystem>())
        m_overlay = std::make_unique<UiOverlay>(engine(), *rs);
}

void UiSystem::toggleInspector() {
    if (SceneBrowser* d = inspector()) d->toggle();
}

SceneBrowser* UiSystem::inspector() {
    return m_overlay ? m_overlay->inspector() : nullptr;
}

const UiRenderer* UiSystem::renderer() const {
    return m_overlay ? m_overlay->renderer() : nullptr;
}

// ---- drawing -----------------------------------------------------------------------------------

void UiSystem::buildDrawList(UiDrawList& out) {
    out.clear();
    rebuildElements();
    // Order in the list is order on screen: widgets first, then the focus ring, then the
    // immediate-mode boxes over both.
    for (const Element& e : m_elements) e.graphic->populate(out, e.toScreen, e.rect);
    if (UiNavigator* nav = engine().findSystem<UiNavigator>()) nav->drawFocusRing(out);

    // Immediate-mode boxes: a translucent dark box with the text centred in white, in pixels.
    Font* f = m_boxes.empty() ? nullptr : font();
    const float screenH = static_cast<float>(engine().screen().height);
    thread_local std::vector<uint32_t> cps;
    thread_local TextLayout layout;
    for (const ImmediateBox& b : m_boxes) {
        // Boxes measure y down from the top, the draw list up from the bottom. On a screen 1080
        // high, a box at y 10 with height 30 gets its lower edge at 1040 and its upper edge at
        // 1070.
        Rect r{b.rect.x, screenH - b.rect.y - b.rect.height, b.rect.width, b.rect.height};
        Color bg{0.1f, 0.1f, 0.1f, 0.7f};
        out.quad({}, {r.x, r.y, 0, 1, bg}, {r.x, r.yMax(), 0, 0, bg}, {r.xMax(), r.yMax(), 1, 0, bg},
                 {r.xMax(), r.y, 1, 1, bg});
        // Without a font the dark background is still drawn, only the text is left out.
        if (!f || b.text.empty()) continue;
        decodeUtf8(b.text, cps);
        Text::layoutText(*f, cps, 14.0f, r, TextAlignment::MiddleCenter, false, 1.0f, layout);
        Text::emitGlyphs(out, *f, layout, Affine2::identity(), {0, 0}, Color::white());
    }
}

}  // namespace rw

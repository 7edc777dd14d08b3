/*
 * Each input phase refreshes the mouse highlight, drops a focus that can no longer be pressed,
 * turns a key or stick push into one step between buttons and presses the focused button on
 * request. Moving, focus checks and ring drawing all read the list from candidates(), which is
 * built from the widgets' elements and hit test and cached by frame number. Focus and hover are
 * weak references, so neither keeps a button alive.
 */
#include "platform/ui/UiNavigator.h"

#include <algorithm>
#include <cmath>

#include "platform/core/Engine.h"
#include "platform/core/GameObject.h"
#include "platform/input/InputSystem.h"
#include "platform/ui/Button.h"
#include "platform/ui/Graphic.h"
#include "platform/ui/UiDrawList.h"
#include "platform/ui/UiSystem.h"

namespace rw {
namespace {

// The screen bounds of an element's rectangle (its four corners mapped to the screen).
Rect screenBounds(const Affine2& toScreen, const Rect& r) {
    Vector2 corners[4] = {toScreen.apply({r.x, r.y}), toScreen.apply({r.xMax(), r.y}),
                          toScreen.apply({r.x, r.yMax()}), toScreen.apply({r.xMax(), r.yMax()})};
    Vector2 lo = corners[0], hi = corners[0];
    for (const Vector2& c : corners) {
        lo = {std::min(lo.x, c.x), std::min(lo.y, c.y)};
        hi = {std::max(hi.x, c.x), std::max(hi.y, c.y)};
    }
    return {lo.x, lo.y, hi.x - lo.x, hi.y - lo.y};
}

Button* pressableButton(GameObject* receiver) {
    if (!receiver || !receiver->activeInHierarchy()) return nullptr;
    Button* b = receiver->getComponent<Button>();
    return b && b->isActiveAndEnabled() && b->interactable ? b : nullptr;
}

}  // namespace

UiNavigator& UiNavigator::of(Engine& engine) {
    return engine.system<UiNavigator>();
}

void UiNavigator::setEnabled(bool on) {
    m_enabled = on;
    if (!on) m_focus.reset();
}

Button* UiNavigator::focused() const {
    auto c = m_focus.lock();
    // The object may still be held elsewhere after it is destroyed, so a successful lock is not
    // enough. The cast holds because only buttons are stored in m_focus.
    return c && !c->isDestroyed() ? static_cast<Button*>(c.get()) : nullptr;
}

Button* UiNavigator::hovered() const {
    auto c = m_hover.lock();
    return c && !c->isDestroyed() ? static_cast<Button*>(c.get()) : nullptr;
}

void UiNavigator::focus(Button* button) {
    if (button)
        m_focus = button->weak_from_this();
    else
        m_focus.reset();
}

const std::vector<UiNavigator::Candidate>& UiNavigator::candidates() {
    const uint64_t frame = engine().time().frameCount();
    // The returned reference is good until the next rebuild. A button that changes later in the
    // same frame is not noticed until the frame number moves on.
    if (m_candidatesFrame == frame) return m_candidates;
    m_candidatesFrame = frame;
    m_candidates.clear();
    UiSystem& ui = UiSystem::of(engine());
    const float screenW = static_cast<float>(engine().screen().width);
    const float screenH = static_cast<float>(engine().screen().height);
    for (const UiSystem::Element& e : ui.elements()) {
        if (!e.graphic->hitTestable) continue;
        Button* b = pressableButton(UiSystem::receiverFor(&e.graphic->gameObject()));
        if (!b) continue;
        // Several graphics, such as a background and a label, can lead to one button; the first
        // that passes the tests below gives its bounds.
        if (std::any_of(m_candidates.begin(), m_candidates.end(),
                        [b](const Candidate& c) { return c.button == b; }))
            continue;
        Rect bounds = screenBounds(e.toScreen, e.rect);
        if (bounds.width < 1 || bounds.height < 1) continue;  // scaled away (popping in or out)
        const Vector2 c = bounds.center();
        if (c.x < 0 || c.y < 0 || c.x > screenW || c.y > screenH) continue;  // slid off the screen
        m_candidates.push_back({b, bounds.center(), bounds});
    }
    // Only what a press at its centre would reach: a pop-up hides the buttons beneath it.
    std::erase_if(m_candidates, [&](const Candidate& c) {
        UiSystem::Hit hit;
        return !ui.hitTest(c.center, hit) || hit.receiver != &c.button->gameObject();
    });
    return m_candidates;
}

bool UiNavigator::focusedIsCandidate() {
    Button* f = focused();
    if (!f) return false;
    const auto& list = candidates();
    return std::any_of(list.begin(), list.end(), [f](const Candidate& c) { return c.button == f; });
}

bool UiNavigator::move(int dx, int dy) {
    const auto& list = candidates();
    if (list.empty()) return false;
    const Candidate* from = nullptr;
    if (Button* f = focused())
        for (const Candidate& c : list)
            if (c.button == f) from = &c;
    const Candidate* best = nullptr;
    float bestScore = 0;
    if (!from) {
        // The first move: the highest button, the leftmost of a row.
        const float screenH = static_cast<float>(engine().screen().height);
        for (const Candidate& c : list) {
            // The lowest score wins, and one pixel down costs as much as four across. On a screen
            // 1080 high, (100, 900) scores 4 * 180 + 100 = 820 and beats (500, 900) at 1220.
            float score = 4 * (screenH - c.center.y) + c.center.x;
            if (!best || score < bestScore) best = &c, bestScore = score;
        }
    } else {
        Vector2 dir{static_cast<float>(dx), static_cast<float>(dy)};
        for (const Candidate& c : list) {
            if (&c == from) continue;
            Vector2 v = c.center - from->center;
            // along is the distance in the pressed direction and across the distance off that
            // line, which costs 2.5 times as much. Pressing right from (0, 0), a button at (200,
            // 0) scores 200 and beats one at (100, 60) with 100 + 150 = 250. Buttons level with
            // the start or behind it are skipped.
            float along = v.x * dir.x + v.y * dir.y;
            if (along <= 1) continue;
            float across = std::fabs(v.x * dir.y - v.y * dir.x);
            float score = along + 2.5f * across;
            if (!best || score < bestScore) best = &c, bestScore = score;
        }
    }
    if (!best) return false;
    focus(best->button);
    return true;
}

void UiNavigator::updateHover() {
    InputSystem& input = InputSystem::of(engine());
    Button* now = nullptr;
    if (!input.touchScreenSeen()) {
        UiSystem::Hit hit;
        if (UiSystem::of(engine()).hitTest(input.mousePosition(), hit)) now = pressableButton(hit.receiver);
    }
    Button* before = hovered();
    if (before == now) return;
    if (before) before->setHighlighted(false);
    if (now) {
        now->setHighlighted(true);
        m_hover = now->weak_from_this();
    } else {
        m_hover.reset();
    }
}

void UiNavigator::onInputPhase() {
    updateHover();
    if (!m_enabled) return;
    InputSystem& input = InputSystem::of(engine());
    if (focused() && !focusedIsCandidate()) m_focus.reset();

    int dx = 0, dy = 0;
    if (input.getKeyDown("Left") || input.getKeyDown("GamepadDpadLeft")) dx = -1;
    if (input.getKeyDown("Right") || input.getKeyDown("GamepadDpadRight")) dx = 1;
    if (input.getKeyDown("Up") || input.getKeyDown("GamepadDpadUp")) dy = 1;
    if (input.getKeyDown("Down") || input.getKeyDown("GamepadDpadDown")) dy = -1;
    // A stick pushed past half way counts as one press of that direction.
    if (input.connectedGamepadCount() > 0) {
        float x = input.getAxisRaw("Horizontal"), y = input.getAxisRaw("Vertical");
        // Acts only on crossing 0.5: readings of 0.3, 0.7 and 0.9 give one step, at 0.7, and the
        // stick must come back to 0.5 or less before it counts again. A key pressed in the same
        // frame takes precedence.
        if (std::fabs(x) > 0.5f && std::fabs(m_stickX) <= 0.5f && dx == 0) dx = x > 0 ? 1 : -1;
        if (std::fabs(y) > 0.5f && std::fabs(m_stickY) <= 0.5f && dy == 0) dy = y > 0 ? 1 : -1;
        m_stickX = x;
        m_stickY = y;
    }
    if (dx != 0 || dy != 0) {
        if (!focused()) {
            move(0, 0);  // the first press only shows where the focus is
        } else if (dx != 0 && dy != 0) {
            move(dx, 0);
        } else {
            move(dx, dy);
        }
    }
    // Comes after the move, so a direction and Return in the same frame press the newly focused
    // button.
    if (input.getKeyDown("Return") || input.getKeyDown("GamepadA"))
        if (Button* b = focused()) b->Click();
}

void UiNavigator::onSceneUnloaded() {
    m_focus.reset();
    m_hover.reset();
    // The list holds plain button pointers, so it is marked stale with a value no frame count
    // reaches; the next candidates() call rebuilds it even within the same frame.
    m_candidatesFrame = ~0ull;
}

void UiNavigator::drawFocusRing(UiDrawList& out) {
    if (!m_enabled) return;
    Button* f = focused();
    if (!f) return;
    const auto& list = candidates();
    for (const Candidate& c : list) {
        if (c.button != f) continue;
        const float w = ringWidth, gap = 3;
        // Bounds of 100 by 40 at (200, 300) with w = 5 give an outer box of 116 by 56 at (192,
        // 292). The side bars are then 46 high, so the corners are not painted twice, which would
        // show with a translucent ringColor.
        Rect r{c.bounds.x - gap - w, c.bounds.y - gap - w, c.bounds.width + 2 * (gap + w),
               c.bounds.height + 2 * (gap + w)};
        auto bar = [&](float x, float y, float bw, float bh) {
            out.quad({}, {x, y, 0, 1, ringColor}, {x, y + bh, 0, 0, ringColor},
                     {x + bw, y + bh, 1, 0, ringColor}, {x + bw, y, 1, 1, ringColor});
        };
        bar(r.x, r.y, r.width, w);               // bottom
        bar(r.x, r.yMax() - w, r.width, w);      // top
        bar(r.x, r.y + w, w, r.height - 2 * w);  // left
        bar(r.xMax() - w, r.y + w, w, r.height - 2 * w);
        return;
    }
}

}  // namespace rw

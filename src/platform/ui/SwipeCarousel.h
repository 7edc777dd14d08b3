#pragma once
// A row (or column) of items that the player swipes through. The active children of the
// carousel's object are the items, laid out `spacing` apart along the direction (later items to
// the right, or below); the current item sits at the carousel's origin. Dragging moves the row
// with the finger (or mouse); on release it glides (ease-out, real time) to the item nearest the
// origin. The current index can be read and set (gliding, or jumping at once); when the row
// settles on a different item than before, onIndexChanged runs once (an operation taking an int
// gets the new index when the binding gives none) and the listeners are called.
//
// Items may be screen elements (their anchored positions are set) or 3D objects (their local
// positions). A press becomes a swipe once the finger has moved more than dragThreshold pixels;
// presses on the items themselves still reach them (a swipe is not a tap: see PointerEvent).
// The carousel takes a finger that goes down on itself or on one of its items, or — with nothing
// else under the finger — anywhere inside its own rectangle (the whole screen for a carousel
// without one).

#include <functional>
#include <vector>

#include "platform/core/Component.h"
#include "platform/ui/ClickBinding.h"

namespace rw {

enum class CarouselDirection { Horizontal, Vertical };

class SwipeCarousel : public Component {
public:
    CarouselDirection direction = CarouselDirection::Horizontal;
    /// Distance between neighbouring items: canvas units for screen items, metres for 3D items. Default 300.
    float spacing = 300;
    /// Length of the glide to an item, seconds of real time. Default 0.3.
    float glideTime = 0.3f;
    /// How far a press must move before it drags the row, pixels. Default 10.
    float dragThreshold = 10;
    /// Item units moved per pixel of drag; 0 works it out (screen items: from the canvas scale;
    /// 3D items: at their distance from the main camera, else 0.01). Default 0.
    float unitsPerPixel = 0;
    /// The item shown when the carousel starts (the scene field "currentIndex"). Default 0.
    int startIndex = 0;
    /// Runs when the row settles on a new item.
    std::vector<ClickBinding> onIndexChanged;

    /// The item the row rests on or is gliding to (while dragging: the one nearest the origin).
    int currentIndex() const;
    /// Glides to `index` (clamped to the items), or moves there at once with `jump`.
    void setCurrentIndex(int index, bool jump = false);
    /// Registered operations: "SetCurrentIndex" glides, "JumpToIndex" jumps, "Next", "Previous".
    void SetCurrentIndex(int index) { setCurrentIndex(index, false); }
    void JumpToIndex(int index) { setCurrentIndex(index, true); }
    void Next() { setCurrentIndex(currentIndex() + 1); }
    void Previous() { setCurrentIndex(currentIndex() - 1); }

    int itemCount() const;
    /// The scroll position: item i sits i × spacing − scroll along the direction.
    float scroll() const { return m_scroll; }
    bool isDragging() const { return m_dragging; }
    bool isGliding() const { return m_gliding; }
    void addChangeListener(std::function<void(int)> listener) { m_listeners.push_back(std::move(listener)); }

    // ---- driven by the UI system's pointer dispatch
    /// Whether a press at `pixel` with nothing else under it is inside the carousel's area.
    bool areaContains(Vector2 pixel) const;
    bool hasFinger() const { return m_finger >= 0; }
    void pointerDown(int fingerId, Vector2 pixel);
    void pointerMove(int fingerId, Vector2 pixel);
    void pointerUp(int fingerId, Vector2 pixel);

    void onEnable() override;
    void onDisable() override;
    void onStart() override;
    void onFrame() override;

private:
    void collectItems(std::vector<Transform*>& out) const;
    void layout();
    void settle();
    void glideTo(int index);
    float pixelsToUnits(Vector2 deltaPixels) const;
    float maxScroll() const;

    float m_scroll = 0;
    int m_target = 0;
    int m_settled = -1;
    bool m_dragging = false, m_gliding = false, m_started = false;
    int m_finger = -1;
    Vector2 m_pressPixel, m_lastPixel;
    float m_glideFrom = 0, m_glideElapsed = 0;
    std::vector<std::function<void(int)>> m_listeners;
    mutable std::vector<Transform*> m_items;
};

}  // namespace rw

RW_ENUM_NAMES(rw::CarouselDirection, "Horizontal", "Vertical");

#pragma once
// The showroom's swipe: on a screen element behind the car page's buttons, a finger (or the mouse)
// dragged sideways by more than `mf_swipePixels` and let go steps to the next car (dragged left) or
// the previous one (dragged right) through the router, so a swipe is locked out while the camera
// moves just like the arrow buttons.

#include "platform/core/Component.h"

class ShowroomSwipe : public rw::Component {
public:
    float mf_swipePixels = 60.0f;  ///< sideways movement that counts as a swipe, pixels

    void onPointerUp(const rw::PointerEvent& e) override;
};

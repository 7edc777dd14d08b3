/*
 * Judges the gesture once, on release, from the net movement since the press, and passes it by
 * name to UIInputHandler.
 */
#include "game/frontend/ShowroomSwipe.h"

#include <cmath>

#include "game/hud/UIInputHandler.h"

void ShowroomSwipe::onPointerUp(const rw::PointerEvent& e) {
    const float dx = e.position.x - e.pressPosition.x;
    const float dy = e.position.y - e.pressPosition.y;
    // With a threshold of 60, dx = 60 is ignored, and so is dx = 80 with dy = 100.
    if (std::fabs(dx) <= mf_swipePixels || std::fabs(dx) < std::fabs(dy)) return;
    if (UIInputHandler* router = UIInputHandler::mee) router->InputRecieved(dx < 0 ? "NextCar" : "PrevCar");
}

RW_COMPONENT(ShowroomSwipe) {
    r.field("mf_swipePixels", &ShowroomSwipe::mf_swipePixels);
}

/*
 * Waits startAfter seconds, then starts one looping tween that does all the pulsing, so nothing
 * here runs per frame.
 */
#include "game/props/PingPong.h"

#include "platform/tween/Tween.h"

void PingPong::onStart() {
    ScheduleCall(&PingPong::Pulse, startAfter);
}

void PingPong::Pulse() {
    // No z is given. With X at 1.3, an x scale of 2 grows to 2.6 and returns.
    rw::Tween::scaleBy(&gameObject(), rw::AxisValues{.x = X, .y = Y},
                       {.time = time, .ease = effectType, .loop = rw::LoopType::PingPong});
}

RW_COMPONENT(PingPong) {
    r.field("X", &PingPong::X)
        .field("Y", &PingPong::Y)
        .field("time", &PingPong::time)
        .field("startAfter", &PingPong::startAfter)
        .field("effectType", &PingPong::effectType)
        .op("Pulse", &PingPong::Pulse);
}

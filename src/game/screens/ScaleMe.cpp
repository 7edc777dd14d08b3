/*
 * Enabling starts one growth tween per element with rising delays, and disabling stops those
 * tweens and sets the sizes directly.
 */
#include "game/screens/ScaleMe.h"

#include "platform/core/GameObject.h"
#include "platform/core/Transform.h"
#include "platform/tween/Tween.h"

void ScaleMe::onEnable() {
    for (size_t i = 0; i < buttons.size(); ++i) {
        if (!buttons[i]) continue;
        // With the defaults the delays are (1 + 0) × 0.2 = 0.2 s, then 0.4 and 0.6 s; a null entry
        // still uses up its step.
        rw::Tween::scaleFrom(
            buttons[i], {.x = 0.0f, .y = 0.0f},
            {.time = time, .delay = (delay + static_cast<float>(i)) * buttonQueDelay, .ease = easetype});
    }
}

void ScaleMe::onDisable() {
    for (rw::GameObject* b : buttons) {
        if (!b || b->isDestroyed()) continue;
        // A growth still running (an element outside this object's tree) would shrink it again.
        rw::Tween::stop(b, rw::TweenKind::ScaleFrom);
        // Sets exactly 1 on each axis, whatever scale the element had in the scene.
        b->transform().setLocalScale(rw::Vector3::one());
    }
}

RW_COMPONENT(ScaleMe) {
    r.field("buttons", &ScaleMe::buttons)
        .field("time", &ScaleMe::time)
        .field("delay", &ScaleMe::delay)
        .field("buttonQueDelay", &ScaleMe::buttonQueDelay)
        .field("easetype", &ScaleMe::easetype);
}

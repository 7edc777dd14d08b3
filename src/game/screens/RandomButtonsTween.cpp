/*
 * Enabling draws an index and starts an endless back-and-forth scale tween on that element;
 * disabling uses the remembered index to stop it.
 */
#include "game/screens/RandomButtonsTween.h"

#include "platform/core/Engine.h"
#include "platform/core/Transform.h"
#include "platform/tween/Tween.h"

void RandomButtonsTween::onEnable() {
    if (buttons.empty()) return;
    // Three buttons give 0, 1 or 2; the result is used as an index without a further check.
    randomNum = engine().random().range(0, static_cast<int>(buttons.size()));
    if (rw::GameObject* b = buttons[static_cast<size_t>(randomNum)])
        rw::Tween::scaleTo(b, {.x = 1.2f, .y = 1.2f},
                           {.time = 0.25f, .ease = rw::Ease::Spring, .loop = rw::LoopType::PingPong});
}

void RandomButtonsTween::onDisable() {
    // The index is checked again because the list may have changed since the pick.
    if (buttons.empty() || randomNum < 0 || randomNum >= static_cast<int>(buttons.size())) return;
    rw::GameObject* b = buttons[static_cast<size_t>(randomNum)];
    if (!b || b->isDestroyed()) return;
    // Stopped first, since the pulse has no end of its own and would overwrite the restored size.
    rw::Tween::stop(b);
    b->transform().setLocalScale(rw::Vector3::one());
}

RW_COMPONENT(RandomButtonsTween) {
    r.field("buttons", &RandomButtonsTween::buttons);
}

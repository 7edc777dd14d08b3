/*
 * Starts one tween per element on enable, a move or a growth as tweenTypee says, all at once but
 * with delays that rise along the row. Nothing runs per frame here; the tweens carry the whole
 * animation.
 */
#include "game/screens/MoveMe.h"

#include "platform/core/GameObject.h"
#include "platform/core/Transform.h"
#include "platform/tween/Tween.h"

namespace {
constexpr float kQueueStep = 0.2f;  // s between two elements
}

void MoveMe::onEnable() {
    for (size_t i = 0; i < button.size(); ++i) {
        rw::GameObject* b = button[i];
        if (!b) continue;
        // Delays are 0.2, 0.4 and 0.6 s for the first three elements. They follow the index, so a
        // null entry leaves a gap of one step instead of pulling later elements forward.
        rw::TweenParams p{.time = time,
                          .delay = static_cast<float>(i + 1) * kQueueStep,
                          .ease = easetype,
                          .space = rw::Space::Self};
        if (tweenTypee == TweenType::movable) {
            if (axis == MoveAxis::X)
                rw::Tween::moveFrom(b, {.x = static_cast<float>(x)}, std::move(p));
            else
                rw::Tween::moveFrom(b, {.y = static_cast<float>(y)}, std::move(p));
        } else {
            rw::Tween::scaleFrom(b, {.x = 0.0f, .y = 0.0f}, std::move(p));
        }
    }
}

void MoveMe::onDisable() {
    logInfo("MoveMe disabled");
    // In an X row, y is not a starting point but the local height at which the first element is
    // placed here.
    if (tweenTypee == TweenType::movable && axis == MoveAxis::X) {
        logInfo("axisIs X");
        if (!button.empty() && button[0] && !button[0]->isDestroyed())
            button[0]->transform().setLocalPosition({0.0f, static_cast<float>(y), 0.0f});
    }
}

RW_COMPONENT(MoveMe) {
    r.field("tweenTypee", &MoveMe::tweenTypee)
        .field("axis", &MoveMe::axis)
        .field("x", &MoveMe::x)
        .field("y", &MoveMe::y)
        .field("time", &MoveMe::time)
        .field("button", &MoveMe::button)
        .field("easetype", &MoveMe::easetype);
}

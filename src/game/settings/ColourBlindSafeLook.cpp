/*
 * Follows the colour-blind setting by polling: each late frame compares it with the value last
 * applied, and the colour and mark are touched only on a difference.
 */
#include "game/settings/ColourBlindSafeLook.h"

#include "game/settings/PlayerSettings.h"
#include "platform/core/Engine.h"
#include "platform/core/GameObject.h"
#include "platform/ui/Graphic.h"

void ColourBlindSafeLook::onEnable() {
    apply(PlayerSettings::of(engine()).colourBlindSafe());
}

void ColourBlindSafeLook::onLateFrame() {
    const bool safe = PlayerSettings::of(engine()).colourBlindSafe();
    if (m_applied != (safe ? 1 : 0)) apply(safe);
}

void ColourBlindSafeLook::apply(bool safe) {
    m_applied = safe ? 1 : 0;
    if (auto* graphic = getComponent<rw::Graphic>()) {
        // The own colour is taken once, before the first overwrite; saving again while safeColor
        // shows would lose it.
        if (!m_saved) {
            m_ownColor = graphic->color;
            m_saved = true;
        }
        graphic->color = safe && safeColor.a > 0 ? safeColor : m_ownColor;
    }
    if (safeMark) safeMark->setActive(safe);
}

RW_COMPONENT(ColourBlindSafeLook) {
    r.field("safeColor", &ColourBlindSafeLook::safeColor).field("safeMark", &ColourBlindSafeLook::safeMark);
}

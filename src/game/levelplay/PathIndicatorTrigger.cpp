/*
 * Runs one marker from inert to live to hidden. Enabling it switches its box off, PathIndicator
 * makes it live through ActivatePathTrigger, and the player's entry passes the turn on before
 * hiding it. The whole look is painted in applyLook from the live flag and the colour-blind
 * setting, so either can change without the other being lost.
 */
#include "game/levelplay/PathIndicatorTrigger.h"

#include "game/levelplay/PathIndicator.h"
#include "game/settings/PlayerSettings.h"
#include "platform/core/Engine.h"
#include "platform/core/GameObject.h"
#include "platform/physics/BoxCollider.h"
#include "platform/render/MeshRenderer.h"

void PathIndicatorTrigger::onEnable() {
    mbox_col = getComponent<rw::BoxCollider>();
    script_pathIndicator = gameObject().getComponentInParent<PathIndicator>();
    rend = getComponent<rw::MeshRenderer>();
    if (mbox_col) mbox_col->setEnabled(false);  // every marker starts inert
}

void PathIndicatorTrigger::onStart() {
    if (rend) rend->material().setColor("_SpecColor", rw::Color(1, 0, 0, 1));
    // Painting from m_live keeps the live look of a marker that was activated before its own start
    // ran.
    applyLook();
}

void PathIndicatorTrigger::onLateFrame() {
    // Compares with the setting last painted, so the material is touched only when the player
    // changes it; the initial -1 matches neither value.
    if (m_safeApplied != (PlayerSettings::of(engine()).colourBlindSafe() ? 1 : 0)) applyLook();
}

void PathIndicatorTrigger::ActivatePathTrigger() {
    if (!mbox_col) mbox_col = getComponent<rw::BoxCollider>();
    if (mbox_col) mbox_col->setEnabled(true);
    SetActivateProperties();
}

void PathIndicatorTrigger::SetActivateProperties() {
    m_live = true;
    applyLook();
}

void PathIndicatorTrigger::applyLook() {
    const bool safe = PlayerSettings::of(engine()).colourBlindSafe();
    m_safeApplied = safe ? 1 : 0;
    if (!rend) rend = getComponent<rw::MeshRenderer>();
    if (rend) {
        rw::Material& m = rend->material();
        // The marker's own colours are read once, before the first repaint. Read later, they could
        // be the green or safe colours, and an inert marker could not get its own back.
        if (!m_lookSaved) {
            m_ownColor = m.getColor("_Color");
            m_ownGlow = m.getColor("_EmissionColor");
            m_lookSaved = true;
        }
        if (safe) {
            m.setColor("_Color", m_live ? kSafeLiveColor : kSafeInertColor);
            m.setColor("_EmissionColor", m_live ? kSafeLiveGlow : m_ownGlow);
        } else {
            m.setColor("_Color", m_live ? rw::Color(0, 1, 0, 1) : m_ownColor);
            m.setColor("_EmissionColor", m_ownGlow);
        }
    }
    if (routeArrow) routeArrow->setActive(!safe || m_live);
}

void PathIndicatorTrigger::onTriggerEnter(rw::Collider& other) {
    if (!other.gameObject().compareTag("Player")) return;
    if (mbox_col) mbox_col->setEnabled(false);
    // The name is the next index: a marker named "4" wakes entry 4.
    if (script_pathIndicator) script_pathIndicator->ActivateNextPath(gameObject().name());
    gameObject().setActive(false);
}

RW_COMPONENT(PathIndicatorTrigger) {
    r.field("script_pathIndicator", &PathIndicatorTrigger::script_pathIndicator)
        .field("routeArrow", &PathIndicatorTrigger::routeArrow)
        .op("ActivatePathTrigger", &PathIndicatorTrigger::ActivatePathTrigger)
        .op("SetActivateProperties", &PathIndicatorTrigger::SetActivateProperties);
}

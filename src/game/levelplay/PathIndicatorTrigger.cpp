#include "game/levelplay/PathIndicatorTrigger.h"

#include "game/levelplay/PathIndicator.h"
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
}

void PathIndicatorTrigger::ActivatePathTrigger() {
    if (!mbox_col) mbox_col = getComponent<rw::BoxCollider>();
    if (mbox_col) mbox_col->setEnabled(true);
    SetActivateProperties();
}

void PathIndicatorTrigger::SetActivateProperties() {
    if (!rend) rend = getComponent<rw::MeshRenderer>();
    if (rend) rend->material().setColor("_Color", rw::Color(0, 1, 0, 1));
}

void PathIndicatorTrigger::onTriggerEnter(rw::Collider& other) {
    if (!other.gameObject().compareTag("Player")) return;
    if (mbox_col) mbox_col->setEnabled(false);
    if (script_pathIndicator) script_pathIndicator->ActivateNextPath(gameObject().name());
    gameObject().setActive(false);
}

RW_COMPONENT(PathIndicatorTrigger) {
    r.field("script_pathIndicator", &PathIndicatorTrigger::script_pathIndicator)
        .op("ActivatePathTrigger", &PathIndicatorTrigger::ActivatePathTrigger)
        .op("SetActivateProperties", &PathIndicatorTrigger::SetActivateProperties);
}

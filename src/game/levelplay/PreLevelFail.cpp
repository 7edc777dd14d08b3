/*
 * Counts down from 5 seconds in physics steps while its object is active and mirrors the remaining
 * time in the image. When time runs out it may fail the level through GameManager, then hides its
 * own object.
 */
#include "game/levelplay/PreLevelFail.h"

#include "game/levelplay/GameManager.h"
#include "game/state/StaticVariables.h"
#include "platform/core/Engine.h"
#include "platform/ui/Image.h"

PreLevelFail* PreLevelFail::_instance = nullptr;

void PreLevelFail::onCreate() {
    _instance = this;
}

void PreLevelFail::onDestroy() {
    if (_instance == this) _instance = nullptr;
}

void PreLevelFail::onEnable() {
    if (Resumeimage) Resumeimage->setFillAmount(1.0f);
    resettimervalue = 5.0f;
}

void PreLevelFail::onPhysicsStep() {
    resettimervalue -= engine().time().deltaTime();
    // The fill is a fraction of the full 5 seconds: 2.5 seconds left gives 0.5.
    if (Resumeimage) Resumeimage->setFillAmount(resettimervalue / 5.0f);
    if (resettimervalue > 0) return;
    // A level won while the offer was open stays won: the countdown only fails a level in play.
    if (StaticVariables::enum_GameState == e_GameState::Gameplay && GameManager::staticscript)
        GameManager::staticscript->LevelFail();
    resettimervalue = 3.0f;
    gameObject().setActive(false);
}

RW_COMPONENT(PreLevelFail) {
    r.field("resettimervalue", &PreLevelFail::resettimervalue)
        .field("Resumeimage", &PreLevelFail::Resumeimage);
}

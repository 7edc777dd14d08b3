/*
 * Runs a timed camera cut when an object tagged Player enters the trigger. onTriggerEnter swaps
 * the active camera and schedules TimeSlowDown, TimeReset and ResetCamPos; until ResetCamPos runs,
 * onFrame keeps turning the chosen camera toward the object aimTarget picks. jumpStarted and
 * randomCameraInt link these steps, and onDestroy restores the time scale if TimeReset is still
 * pending.
 */
#include "game/cameras/JumpEffectHandler.h"

#include "game/levelplay/GameManager.h"
#include "game/settings/PlayerSettings.h"
#include "platform/audio/AudioSystem.h"
#include "platform/core/Engine.h"
#include "platform/core/Transform.h"
#include "platform/physics/Collider.h"

void JumpEffectHandler::onStart() {
    mainCarCamera = engine().find("Main Camera");
}

void JumpEffectHandler::onTriggerEnter(rw::Collider& other) {
    if (!other.gameObject().compareTag("Player")) return;
    if (cameras.empty()) {
        logError("JumpEffectHandler has no jump cameras");
        return;
    }
    jumpStarted = true;
    // A weak reference does not keep the entered object alive, so aimTarget has to lock it and
    // handle its loss.
    m_entered = other.gameObject().weak_from_this();
    logInfo("hit::" + other.gameObject().name());
    randomCameraInt = engine().random().range(0, static_cast<int>(cameras.size()));
    if (rw::GameObject* cam = cameras[static_cast<size_t>(randomCameraInt)]) cam->setActive(true);
    if (mainCarCamera) mainCarCamera->setActive(false);
    // In real time 0.5 s pass at full speed, the next 0.7 s at a fifth take 3.5 s, and the last
    // 0.8 s run at full speed: 4.8 s.
    ScheduleCall(&JumpEffectHandler::TimeSlowDown, 0.5f);
    ScheduleCall(&JumpEffectHandler::TimeReset, 1.2f);
    ScheduleCall(&JumpEffectHandler::ResetCamPos, 2.0f);
}

void JumpEffectHandler::onFrame() {
    if (!jumpStarted || randomCameraInt < 0 || randomCameraInt >= static_cast<int>(cameras.size())) return;
    rw::GameObject* cam = cameras[static_cast<size_t>(randomCameraInt)];
    rw::GameObject* car = aimTarget();
    if (cam && car) cam->transform().lookAt(car->transform().position());
}

rw::GameObject* JumpEffectHandler::aimTarget() const {
    rw::GameObject* car = GameManager::staticscript ? GameManager::staticscript->myPlayer : nullptr;
    if (car && !car->isDestroyed()) return car;
    // Without a level controller (a test ground): the body of what entered.
    auto entered = m_entered.lock();
    if (!entered || entered->isDestroyed()) return nullptr;
    // Climbs while the parent is tagged Player and stops below the first untagged one, so a hit on
    // a tagged child part aims at the topmost object of that chain.
    rw::GameObject* o = entered.get();
    while (o->parent() && o->parent()->compareTag("Player")) o = o->parent();
    return o;
}

void JumpEffectHandler::onDestroy() {
    // Its pending steps die with it: a slow motion it started must not outlive it.
    if (IsCallScheduled("TimeReset")) TimeReset();
}

void JumpEffectHandler::TimeSlowDown() {
    // The camera cut and the aiming still run; only the time scale and the sound are left alone.
    if (PlayerSettings::of(engine()).reducedMotion()) return;  // the player asked for no slow motion
    engine().time().setTimeScale(kSlowMotion);
    // Heard too: the engine, the music and every other sound slow down with the game.
    if (auto* audio = engine().findSystem<rw::AudioSystem>()) audio->setSlowMotion(kSlowMotion);
}

void JumpEffectHandler::TimeReset() {
    engine().time().setTimeScale(1.0f);
    if (auto* audio = engine().findSystem<rw::AudioSystem>()) audio->setSlowMotion(1.0f);
}

void JumpEffectHandler::ResetCamPos() {
    jumpStarted = false;
    if (randomCameraInt >= 0 && randomCameraInt < static_cast<int>(cameras.size()))
        if (rw::GameObject* cam = cameras[static_cast<size_t>(randomCameraInt)]) cam->setActive(false);
    // A second entry during a cut may draw another camera and overwrite the index, so the whole
    // list is switched off, not just the current one.
    for (rw::GameObject* cam : cameras)
        if (cam) cam->setActive(false);
    if (mainCarCamera) mainCarCamera->setActive(true);
}

RW_COMPONENT(JumpEffectHandler) {
    r.field("cameras", &JumpEffectHandler::cameras)
        .field("mainCarCamera", &JumpEffectHandler::mainCarCamera)
        .field("randomCameraInt", &JumpEffectHandler::randomCameraInt)
        .field("jumpStarted", &JumpEffectHandler::jumpStarted)
        .op("TimeSlowDown", &JumpEffectHandler::TimeSlowDown)
        .op("TimeReset", &JumpEffectHandler::TimeReset)
        .op("ResetCamPos", &JumpEffectHandler::ResetCamPos);
}

#include "game/props/AiDestroyer.h"

#include "game/audio/SoundManager.h"
#include "game/levelplay/GameManager.h"
#include "platform/core/GameObject.h"
#include "platform/physics/Collider.h"

void AiDestroyer::onTriggerEnter(rw::Collider& other) {
    if (!other.gameObject().compareTag("Player")) return;
    if (SoundManager::staticscript) SoundManager::staticscript->PreGameFailSound();
    // Each touch schedules its own call: two touches within a second open the offer twice.
    ScheduleCall(&AiDestroyer::CallPreGameFailPopUp, 1.0f);
}

void AiDestroyer::CallPreGameFailPopUp() {
    if (GameManager::staticscript) GameManager::staticscript->PreLevelFail();
}

RW_COMPONENT(AiDestroyer) {
    r.op("CallPreGameFailPopUp", &AiDestroyer::CallPreGameFailPopUp);
}

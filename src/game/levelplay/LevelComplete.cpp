#include "game/levelplay/LevelComplete.h"

#include "game/levelplay/GameManager.h"
#include "game/levelplay/LevelData.h"
#include "platform/core/GameObject.h"
#include "platform/physics/Collider.h"

void LevelComplete::onTriggerEnter(rw::Collider& other) {
    if (!other.gameObject().compareTag("Player")) return;
    // The fail volume goes off so a car that reached the finish cannot fail on its way out.
    if (LevelData::instance && LevelData::instance->levelFailCollider)
        LevelData::instance->levelFailCollider->setActive(false);
    // Each entering collider of the car schedules its own call; the controller accepts the first.
    if (GameManager::staticscript) GameManager::staticscript->ScheduleCall(&GameManager::LevelComplete, 1.0f);
}

void LevelComplete::LevelCompleteM() {
    if (GameManager::staticscript) GameManager::staticscript->LevelComplete();
}

RW_COMPONENT(LevelComplete) {}

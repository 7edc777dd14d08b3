/*
 * Publishes the level definition created last through a static pointer and binds its fields by
 * name.
 */
#include "game/levelplay/LevelData.h"

LevelData* LevelData::instance = nullptr;

void LevelData::onCreate() {
    instance = this;
}

void LevelData::onDestroy() {
    // A definition created later has already replaced the pointer, so destroying an older one must
    // not clear it.
    if (instance == this) instance = nullptr;
}

RW_COMPONENT(LevelData) {
    r.field("enum_missionType", &LevelData::enum_missionType)
        .field("mt_startPosition", &LevelData::mt_startPosition)
        .field("mf_timer", &LevelData::mf_timer)
        .field("mi_numberOfParkings", &LevelData::mi_numberOfParkings)
        .field("mg_parkingPathArray", &LevelData::mg_parkingPathArray)
        .field("Skyboxsky", &LevelData::Skyboxsky)
        .field("levelFailCollider", &LevelData::levelFailCollider);
}

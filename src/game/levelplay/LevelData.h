#pragma once
// The definition of one level: mission kind, start point, time limit, parking targets, sky and fail
// volume. One per level object; only the selected level's object is activated in a scene.

#include <vector>

#include "game/state/StaticVariables.h"
#include "platform/core/Component.h"

class LevelData : public rw::Component {
public:
    /// The definition of the level being played (set when its object is first activated).
    static LevelData* instance;

    e_MissionType enum_missionType = e_MissionType::None;
    rw::Transform* mt_startPosition = nullptr;  ///< where the car is placed (world pose)
    std::vector<float> mf_timer;                ///< time limits, s; the first is a TimerBased level's limit
    int mi_numberOfParkings = 0;
    std::vector<rw::GameObject*> mg_parkingPathArray;
    skyBoxSky Skyboxsky = skyBoxSky::sunny;
    rw::GameObject* levelFailCollider = nullptr;  ///< the fail volume, switched off at the finish

    void onCreate() override;
    void onDestroy() override;
};

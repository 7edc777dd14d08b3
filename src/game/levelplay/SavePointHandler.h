#pragma once
// The scene's registry of the save point reached last (where a continue puts the car back).

#include <vector>

#include "platform/core/Component.h"

class SavePoint;

class SavePointHandler : public rw::Component {
public:
    static SavePointHandler* _instance;

    std::vector<SavePoint*> SavePointArray;                  ///< the level's save points (not read)
    rw::Transform* LastSavePointTransform = nullptr;         ///< the save point reached last
    rw::Transform* LastSavePointTransformTrailer = nullptr;  ///< when set, a continue does not move the car

    void onCreate() override;
    void onDestroy() override;
};

#pragma once
// Records which of the three named save points ("SavePoint", "SavePoint1", "SavePoint2") was reached last.

#include "platform/core/Component.h"

class NumberedSavePoint : public rw::Component {
public:
    static NumberedSavePoint* mee;
    static int savePointNum;  ///< 1, 2 or 3 for the save point reached last; 0 before

    rw::Vector3 savePointPos;  ///< world position of the numbered save point reached last
    bool savePoint1 = false, savePoint2 = false, savePoint3 = false;  ///< not read

    void onCreate() override;
    void onDestroy() override;
    void onTriggerEnter(rw::Collider& other) override;
};

/*
 * Turns the name of a save point the player enters into a number from 1 to 3, kept in a static
 * shared by all save points. The position is stored on the save point that was entered, not in the
 * shared state.
 */
#include "game/levelplay/NumberedSavePoint.h"

#include <fmt/format.h>

#include "platform/core/GameObject.h"
#include "platform/core/Transform.h"
#include "platform/physics/Collider.h"

NumberedSavePoint* NumberedSavePoint::mee = nullptr;
int NumberedSavePoint::savePointNum = 0;

void NumberedSavePoint::onCreate() {
    mee = this;
}

void NumberedSavePoint::onDestroy() {
    // Only the instance created last resets the shared number; destroying an earlier one leaves
    // both statics alone.
    if (mee == this) {
        mee = nullptr;
        savePointNum = 0;  // the record belongs to the scene that held the save points
    }
}

void NumberedSavePoint::onTriggerEnter(rw::Collider& other) {
    logInfo(gameObject().name());
    if (!other.gameObject().compareTag("Player")) return;
    const std::string& name = gameObject().name();
    int number = name == "SavePoint" ? 1 : name == "SavePoint1" ? 2 : name == "SavePoint2" ? 3 : 0;
    // An object with another name leaves the earlier record untouched.
    if (number == 0) return;
    savePointNum = number;
    logInfo("savepoint:" + std::to_string(number));
    savePointPos = transform().position();
    logInfo(fmt::format("savepoint Position::({:.2f}, {:.2f}, {:.2f})", savePointPos.x, savePointPos.y,
                        savePointPos.z));
}

RW_COMPONENT(NumberedSavePoint) {
    r.field("savePointPos", &NumberedSavePoint::savePointPos)
        .field("savePoint1", &NumberedSavePoint::savePoint1)
        .field("savePoint2", &NumberedSavePoint::savePoint2)
        .field("savePoint3", &NumberedSavePoint::savePoint3);
}

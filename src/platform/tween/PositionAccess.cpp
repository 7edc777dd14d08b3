/*
 * Supplies the fallback access: a single shared set of captureless functions, built on first use,
 * that accepts every transform and reads or writes its own local or world position.
 */
#include "platform/tween/PositionAccess.h"

namespace rw {

const PositionAccess& PositionAccess::transformPosition() {
    static const PositionAccess access{
        [](const Transform&) { return true; },
        [](const Transform& t, Space space) {
            return space == Space::Self ? t.localPosition() : t.position();
        },
        [](Transform& t, const Vector3& p, Space space) {
            if (space == Space::Self)
                t.setLocalPosition(p);
            else
                t.setPosition(p);
        },
    };
    return access;
}

}  // namespace rw

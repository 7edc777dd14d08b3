#pragma once
// A crane whose load swings: `RotObj` (the hook's pivot) swings about one of its own axes from
// the scene's angle plus `dist_from_center` to that angle minus `dist_from_center` and back,
// `rtime` seconds a swing (ease in-out sine), for ever. Triggered() takes the rope away (a
// BreakTrigger calls it when its structure breaks).

#include "platform/core/Component.h"

enum class RevAxis { X, Y, Z };
RW_ENUM_NAMES(RevAxis, "X", "Y", "Z");

class CraneOperator : public rw::Component {
public:
    RevAxis axis = RevAxis::X;         ///< the pivot's own axis of the swing: "X", "Y" or "Z". Default X.
    float dist_from_center = 5.0f;     ///< swing each side, degrees. Default 5.
    float rtime = 1.0f;                ///< seconds per swing from side to side. Default 1.
    rw::GameObject* RotObj = nullptr;  ///< the swinging part (scene)
    rw::GameObject* Rope = nullptr;    ///< the rope (scene)
    rw::GameObject* breaktrigger = nullptr;  ///< kept for scene data; not used

    void onStart() override;
    /// Deactivates the rope.
    void Triggered();
};

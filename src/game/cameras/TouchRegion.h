#pragma once
// The drag area of the gameplay screen: reports pointer down and up on its element so that the
// camera rig (CameraTouchMovementControl) takes as its camera finger only a touch that went down
// here, never one that went down on the pedals or another control.

#include "platform/core/Component.h"

class TouchRegion : public rw::Component {
public:
    /// The current region; set when the component is created (cleared when it is destroyed).
    static TouchRegion* Instance;

    bool ControlsPressed = false;  ///< a pointer went down on the region and has not come up
    bool ControlsReleased =
        false;  ///< a pointer came up from the region; cleared once at most one touch remains

    void onCreate() override;
    void onFrame() override;
    void onPointerDown(const rw::PointerEvent& e) override;
    void onPointerUp(const rw::PointerEvent& e) override;
    void onDisable() override;
    void onDestroy() override;
};

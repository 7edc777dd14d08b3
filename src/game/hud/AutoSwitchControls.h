#pragma once
// Picks the vehicle package's control style when it is created, and again whenever its operation is
// triggered (the HUD's control-switch button): the player's chosen style, which is the touch-screen
// buttons unless the settings say otherwise. Every call selects the same style.

#include "platform/core/Component.h"

namespace rw {
class VehicleSettings;
}

class AutoSwitchControls : public rw::Component {
public:
    void onCreate() override;

    /// Selects the touch-screen style and settings page 1 (logs and flips `changeIndex` first).
    void AutoChange();

    bool changeIndexValue() const { return changeIndex; }

private:
    rw::VehicleSettings* vehicleSettings =
        nullptr;               // the package's global settings, loaded by name at creation
    bool changeIndex = false;  // flips on every AutoChange; nothing else reads it
};

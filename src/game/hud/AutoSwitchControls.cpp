/*
 * Copies the stored control style into the shared vehicle settings at creation and on each
 * AutoChange, so a style changed in between takes effect at the next call.
 */
#include "game/hud/AutoSwitchControls.h"

#include "game/settings/PlayerSettings.h"
#include "platform/vehicle/VehicleSettings.h"

void AutoSwitchControls::onCreate() {
    vehicleSettings = &rw::VehicleSettings::load(engine());
    AutoChange();
}

void AutoSwitchControls::AutoChange() {
    logInfo(std::string("change index : ") + (changeIndex ? "True" : "False"));
    changeIndex = !changeIndex;
    // Covers an AutoChange triggered before onCreate has filled the pointer.
    if (!vehicleSettings) vehicleSettings = &rw::VehicleSettings::load(engine());
    // The player's control style (the touch buttons unless chosen otherwise in the settings).
    vehicleSettings->controlType =
        static_cast<rw::VehicleControlType>(PlayerSettings::of(engine()).get(Setting::ControlStyle));
    vehicleSettings->selectedPage = 1;
}

RW_COMPONENT(AutoSwitchControls) {
    r.op("AutoChange", &AutoSwitchControls::AutoChange);
}

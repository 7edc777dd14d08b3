#include "game/hud/AutoSwitchControls.h"

#include "platform/vehicle/VehicleSettings.h"

void AutoSwitchControls::onCreate() {
    vehicleSettings = &rw::VehicleSettings::load(engine());
    AutoChange();
}

void AutoSwitchControls::AutoChange() {
    logInfo(std::string("change index : ") + (changeIndex ? "True" : "False"));
    changeIndex = !changeIndex;
    if (!vehicleSettings) vehicleSettings = &rw::VehicleSettings::load(engine());
    vehicleSettings->controlType = rw::VehicleControlType::TouchButtons;
    vehicleSettings->selectedPage = 1;
}

RW_COMPONENT(AutoSwitchControls) {
    r.op("AutoChange", &AutoSwitchControls::AutoChange);
}

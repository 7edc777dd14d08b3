/*
 * Publishes the most recently created selector as Instance; destroying an older one leaves the
 * newer registration in place.
 */
#include "game/hud/GearTogglesUI.h"

#include "platform/ui/ToggleGroup.h"

GearTogglesUI* GearTogglesUI::Instance = nullptr;

void GearTogglesUI::onCreate() {
    Instance = this;
}

void GearTogglesUI::onDestroy() {
    if (Instance == this) Instance = nullptr;
}

RW_COMPONENT(GearTogglesUI) {
    r.field("GearToggles", &GearTogglesUI::GearToggles).field("Gearval", &GearTogglesUI::Gearval);
}

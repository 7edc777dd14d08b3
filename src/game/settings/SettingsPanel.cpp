/*
 * Open and Close only switch the object's active state; the enable and disable callbacks keep
 * s_open in step with it.
 */
#include "game/settings/SettingsPanel.h"

#include "platform/core/GameObject.h"

SettingsPanel* SettingsPanel::s_open = nullptr;

SettingsPanel* SettingsPanel::open() {
    return s_open;
}

void SettingsPanel::Open() {
    gameObject().setActive(true);
}

void SettingsPanel::Close() {
    gameObject().setActive(false);
}

void SettingsPanel::onEnable() {
    s_open = this;
}

void SettingsPanel::onDisable() {
    // Clears only its own entry, so a panel disabled after another was enabled leaves the newer
    // one registered.
    if (s_open == this) s_open = nullptr;
}

void SettingsPanel::onDestroy() {
    if (s_open == this) s_open = nullptr;
}

RW_COMPONENT(SettingsPanel) {
    r.op("Open", &SettingsPanel::Open).op("Close", &SettingsPanel::Close);
}

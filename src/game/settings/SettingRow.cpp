/*
 * Looks the setting's name up once at creation, then compares the stored value with the last one
 * shown on each frame and rewrites the text only when they differ.
 */
#include "game/settings/SettingRow.h"

#include "game/settings/PlayerSettings.h"
#include "platform/ui/Text.h"

void SettingRow::onCreate() {
    // An unknown name leaves m_known false, which turns show, Next and Previous into no-ops.
    m_known = PlayerSettings::find(setting, m_setting);
    if (!m_known) logError("SettingRow: there is no setting \"" + setting + "\"");
}

void SettingRow::onFrame() {
    show();
}

void SettingRow::show() {
    if (!m_known || !mtext_value) return;
    PlayerSettings& settings = PlayerSettings::of(engine());
    if (settings.get(m_setting) == m_shown) return;
    m_shown = settings.get(m_setting);
    mtext_value->setText(settings.displayValue(m_setting));
}

void SettingRow::Next() {
    if (!m_known) return;
    PlayerSettings::of(engine()).step(m_setting, +1);
    // Shows the new value at once instead of waiting for the next onFrame.
    show();
}

void SettingRow::Previous() {
    if (!m_known) return;
    PlayerSettings::of(engine()).step(m_setting, -1);
    show();
}

RW_COMPONENT(SettingRow) {
    r.field("setting", &SettingRow::setting)
        .field("mtext_value", &SettingRow::mtext_value)
        .op("Next", &SettingRow::Next)
        .op("Previous", &SettingRow::Previous);
}

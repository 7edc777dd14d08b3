#pragma once
// One row of the settings panel: the value of one player setting with a − and a + button. The
// buttons step the value (numbers by their step, choices round and round); the value text follows
// every change, also one made elsewhere (F11, another row).

#include <string>

#include "game/settings/PlayerSettings.h"
#include "platform/core/Component.h"

namespace rw {
class Text;
}

class SettingRow : public rw::Component {
public:
    /// The setting's name as declared in PlayerSettings ("musicVolume"). Default "".
    std::string setting;
    /// The text that shows the value.
    rw::Text* mtext_value = nullptr;

    void onCreate() override;
    void onFrame() override;

    /// The next value (the + button).
    void Next();
    /// The previous value (the − button).
    void Previous();

private:
    void show();
    Setting m_setting = Setting::Count;
    bool m_known = false;
    int m_shown = -1;
};

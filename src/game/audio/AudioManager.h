#pragma once
// The sound switch on a sound button: mutes and unmutes everything at once through the global
// listener volume and shows the button's state. The mute flag is StaticVariables::sv_bsound (true
// while sound is off); it lives in memory only, so every launch starts with sound on.

#include <string>

#include "platform/core/Component.h"

namespace rw {
class Image;
class Text;
}  // namespace rw

class AudioManager : public rw::Component {
public:
    /// The current sound switch: set on enable when empty, emptied on disable.
    static AudioManager* staticscript_audio;

    rw::Image* mImg_source = nullptr;  ///< the button's image
    std::string msprite_soundOff;      ///< picture of the off state ("" = none: the text shows "/")
    std::string msprite_soundOn;       ///< picture of the on state ("" = none: the text is emptied)
    rw::Text* mtext_sound = nullptr;   ///< text used when the matching picture is absent

    void onEnable() override;
    void onStart() override;
    void onDisable() override;
    void onDestroy() override;

    /// The button's press handler: toggles the sound switch.
    void SoundClick();
    /// Shows the button state for the current flag.
    void checkButtonshow();

private:
    void showState(bool soundOff);
};

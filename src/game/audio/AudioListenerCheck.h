#pragma once
// Re-applies the sound switch whenever its object is enabled: listener volume 0 while sound is off
// (StaticVariables::sv_bsound), 1 otherwise.

#include "platform/core/Component.h"

class AudioListenerCheck : public rw::Component {
public:
    void onEnable() override;
};

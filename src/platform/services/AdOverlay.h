#pragma once
// The house adverts on screen: the banner strip, the interstitial and the rewarded-video overlay with
// their countdowns and close buttons, and a short notice when a video was asked for and none was
// there (it lets every tap through to the screen below). It mirrors the AdService's state every
// frame; the service makes it from the prefab "AdOverlay" the first time something is to be shown,
// and it outlives scenes.

#include "platform/core/Component.h"

namespace rw {

class Text;

class AdOverlay : public Component {
public:
    GameObject* banner = nullptr;         ///< the strip along the bottom
    GameObject* interstitial = nullptr;   ///< full-screen house advert
    GameObject* rewarded = nullptr;       ///< full-screen video with a countdown
    GameObject* closeButton = nullptr;    ///< shown once what is showing may be closed
    Text* countdown = nullptr;            ///< seconds left
    GameObject* noVideoNotice = nullptr;  ///< "no video right now", shown a moment when none was there

    void onLateFrame() override;
    /// The close button: closes what is showing (a rewarded video closed early earns nothing).
    void Close();

private:
    int m_shownSeconds = -1;
};

}  // namespace rw

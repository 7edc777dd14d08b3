#pragma once
// The splash controller of the first scene: shows the splash picture for 3 s of game time, then
// hides it and hands over to the advert manager's welcome pop-up (callbonus), whose claim leads on
// to the menu scene.

#include "platform/core/Component.h"
#include "platform/core/TimedSequence.h"

class XMLMenu : public rw::Component {
public:
    rw::GameObject* splashimage = nullptr;  ///< the splash picture covering the screen (scene)

    void onStart() override;

private:
    rw::TimedSequence CloseSplashscreen();
};

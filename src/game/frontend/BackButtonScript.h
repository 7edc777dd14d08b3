#pragma once
// Lives for the whole run: kept across scene loads, it reads the device's back key every frame and
// does nothing with it, so the back key has no effect anywhere in the game. The menu scene makes one
// each time it opens; only the first stays (a later one removes its own object).

#include "platform/core/Component.h"

class BackButtonScript : public rw::Component {
public:
    void onCreate() override;
    void onFrame() override;
    void onDestroy() override;

    static BackButtonScript* instance() { return s_instance; }

private:
    static BackButtonScript* s_instance;
};

#pragma once
// A stand-in for the menu, car store and level pages until the front end is built: its buttons start a
// level of theme 1 with the first car through the loading scene.

#include "platform/core/Component.h"

class QuickPlay : public rw::Component {
public:
    void onStart() override;
    /// Starts level `level` (from 1) of theme 1 with car 1.
    void PlayLevel(int level);
};

#pragma once
// The Quit button of the question asked before the game closes from its menu ("Quit Rampway?").

#include "platform/core/Component.h"

class QuitGame : public rw::Component {
public:
    /// Closes the game at the end of the frame.
    void Quit();
};

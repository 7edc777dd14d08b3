#pragma once
// Turns its object about its own x, y and z axes at steady speeds in degrees per second of game time.

#include "platform/core/Component.h"

class ObjectRotateTo : public rw::Component {
public:
    float xSpeed = 0;  ///< degrees per second about the local x axis. Default 0.
    float ySpeed = 0;  ///< degrees per second about the local y axis. Default 0.
    float zSpeed = 0;  ///< degrees per second about the local z axis. Default 0.

    void onFrame() override;
};

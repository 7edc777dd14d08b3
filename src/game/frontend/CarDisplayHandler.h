#pragma once
// On the display cars: re-runs the carousel's arrival step for the car in view (for the scene's own
// triggers).

#include "platform/core/Component.h"

class CarDisplayHandler : public rw::Component {
public:
    void GoForward();
};

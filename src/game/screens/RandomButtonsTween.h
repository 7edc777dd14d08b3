#pragma once
// Picks one element of a row at random when enabled and pulses its size between its scale and
// 1.2 for as long as it is enabled; disabling stops the pulse and puts the element at full size.

#include <vector>

#include "platform/core/Component.h"

class RandomButtonsTween : public rw::Component {
public:
    std::vector<rw::GameObject*> buttons;  ///< the candidates

    void onEnable() override;
    void onDisable() override;

    /// Index of the element picked by the last enable (-1 before any).
    int picked() const { return randomNum; }

private:
    int randomNum = -1;
};

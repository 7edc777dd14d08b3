#pragma once
// Brings a row of elements in one after the other when it is enabled (every 0.2 s): each either
// moves in from an offset along one axis or grows in from zero size.

#include <vector>

#include "platform/core/Component.h"
#include "platform/tween/Ease.h"

class MoveMe : public rw::Component {
public:
    enum class TweenType { scalable = 0, movable = 1 };
    enum class MoveAxis { X = 0, Y = 1 };

    TweenType tweenTypee = TweenType::scalable;  ///< move in or grow in (default scalable)
    MoveAxis axis = MoveAxis::X;                 ///< axis of a move-in (default X)
    int x = 0;                                   ///< local x a move-in along X starts at, layout units
    int y = 0;                                   ///< local y a move-in along Y starts at, layout units
    float time = 0.5f;                           ///< s each element takes (default 0.5)
    std::vector<rw::GameObject*> button;         ///< the row, in order; element i starts at (i + 1) × 0.2 s
    rw::Ease easetype = rw::Ease::Linear;        ///< ease (default linear)

    void onEnable() override;
    void onDisable() override;
};

RW_ENUM_NAMES(MoveMe::TweenType, "scalable", "movable");
RW_ENUM_NAMES(MoveMe::MoveAxis, "X", "Y");

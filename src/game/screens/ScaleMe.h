#pragma once
// Grows a row of elements in one after the other when it is enabled: each starts at zero width and
// height and scales back to its scene scale. Disabling the row puts every element at full size.

#include <vector>

#include "platform/core/Component.h"
#include "platform/tween/Ease.h"

class ScaleMe : public rw::Component {
public:
    std::vector<rw::GameObject*> buttons;  ///< the row, in the order they grow in
    float time = 0.5f;                     ///< s each element takes to grow (default 0.5)
    float delay =
        1.0f;  ///< start offset in queue steps: element i starts at (delay + i) × buttonQueDelay (default 1)
    float buttonQueDelay = 0.2f;            ///< s between two elements (default 0.2)
    rw::Ease easetype = rw::Ease::OutBack;  ///< ease of the growth (default easeOutBack)

    void onEnable() override;
    void onDisable() override;
};

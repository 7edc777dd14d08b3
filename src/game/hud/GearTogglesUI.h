#pragma once
// The HUD's gear selector: a toggle group and a gear value whose meaning the scene sets. It has no
// behaviour of its own beyond registering its instance; what its toggles do is bound in the scene.

#include <functional>

#include "platform/core/Component.h"

namespace rw {
class ToggleGroup;
}

class GearTogglesUI : public rw::Component {
public:
    /// The current selector: set when created, emptied when that selector is destroyed.
    static GearTogglesUI* Instance;

    rw::ToggleGroup* GearToggles = nullptr;  ///< the gear toggles
    int Gearval = 0;                         ///< the selected gear's value (set by the scene's bindings)
    /// A gear callback stored for the car; nothing invokes it.
    std::function<void()> ReferenceToGear;

    void onCreate() override;
    void onDestroy() override;
};

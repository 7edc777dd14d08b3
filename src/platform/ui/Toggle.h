#pragma once
// An on/off element. A click flips it (inside a group that does not allow switching off, a click
// on the toggle that is on does nothing); the object in `graphic` (a check mark) is shown while it
// is on; onValueChanged runs when the state changes (an operation taking a bool gets the new state
// when the binding gives no argument).

#include <functional>
#include <vector>

#include "platform/core/Component.h"
#include "platform/ui/ClickBinding.h"

namespace rw {

class Graphic;
class ToggleGroup;

class Toggle : public Component {
public:
    /// Whether it is on. Default true.
    bool isOn = true;
    bool interactable = true;
    /// The group it belongs to (at most one toggle of a group is on), or none.
    ToggleGroup* group = nullptr;
    /// Shown while on, hidden while off (may be empty).
    GameObject* graphic = nullptr;
    /// Tinted by the state, like a button's; default the first graphic on the object.
    Graphic* targetGraphic = nullptr;
    Color normalColor = Color::white();
    Color pressedColor{0.78f, 0.78f, 0.78f, 1};
    Color disabledColor{0.78f, 0.78f, 0.78f, 0.5f};
    std::vector<ClickBinding> onValueChanged;

    /// Sets the state; with `notify` the bindings and listeners run when it changes.
    void setIsOn(bool on, bool notify = true);
    void addListener(std::function<void(bool)> listener) { m_listeners.push_back(std::move(listener)); }
    /// As a click.
    void Flip();
    /// setIsOn with notification (the registered operation "SetIsOn").
    void setIsOnFromData(bool on);

    void onEnable() override;
    void onDisable() override;
    void onDestroy() override;
    void onLateFrame() override;
    void onPointerDown(const PointerEvent&) override;
    void onPointerUp(const PointerEvent&) override;
    void onPointerClick(const PointerEvent&) override;

private:
    friend class ToggleGroup;
    void showState();
    void setFromGroup(bool on);
    std::vector<std::function<void(bool)>> m_listeners;
    ToggleGroup* m_registeredIn = nullptr;
    int m_pressCount = 0;
};

}  // namespace rw

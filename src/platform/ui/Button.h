#pragma once
// A pressable element. A press that is released over the same element, without the finger having
// moved more than 10 pixels, is a click: the bindings of onClick run in order (see ClickBinding.h),
// then the listeners added in code. The target graphic is tinted by the button's state (normal,
// highlighted under the mouse, pressed, disabled).

#include <functional>
#include <vector>

#include "platform/core/Component.h"
#include "platform/ui/ClickBinding.h"

namespace rw {

class Graphic;

class Button : public Component {
public:
    /// False: presses do nothing and the graphic shows disabledColor. Default true.
    bool interactable = true;
    /// Tints of the target graphic (multiplied with its colour). Defaults white, 78 % grey, and
    /// 78 % grey at half alpha.
    Color normalColor = Color::white();
    Color pressedColor{0.78f, 0.78f, 0.78f, 1};
    Color disabledColor{0.78f, 0.78f, 0.78f, 0.5f};
    /// Tint while the mouse is over the button (and it is not pressed). Default a light blue-grey.
    Color highlightedColor{0.86f, 0.9f, 1.0f, 1};
    /// The graphic that shows the state; default the first graphic on the button's object.
    Graphic* targetGraphic = nullptr;
    /// Operations invoked on a click, in order.
    std::vector<ClickBinding> onClick;

    /// Adds a listener called after the bindings on every click.
    void addListener(std::function<void()> listener) { m_listeners.push_back(std::move(listener)); }
    /// Performs a click now (as if pressed and released), if interactable.
    void Click();
    bool isPressed() const { return m_pressCount > 0; }
    /// Whether the mouse is over the button (set by the UiNavigator).
    void setHighlighted(bool on);
    bool isHighlighted() const { return m_highlighted; }

    void onStart() override;
    void onDisable() override;
    void onLateFrame() override;
    void onPointerDown(const PointerEvent&) override;
    void onPointerUp(const PointerEvent&) override;
    void onPointerClick(const PointerEvent&) override;

private:
    void applyTint();
    Graphic* graphic();
    std::vector<std::function<void()>> m_listeners;
    int m_pressCount = 0;  // fingers down on the button
    bool m_highlighted = false;
};

}  // namespace rw

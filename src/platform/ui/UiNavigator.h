#pragma once
// Keyboard, gamepad and mouse on the screen widgets, for every screen without any set-up: the arrow
// keys, the gamepad's d-pad and left stick move a focus between the buttons that can be pressed
// now, Return (Enter) or the gamepad's A presses the focused one, and a ring is drawn round it. The
// mouse highlights the button it is over.
//
// A button can take the focus when it is active, enabled and interactable, its centre is on the
// screen and nothing else is drawn over it (so the buttons under a pop-up, or of a panel slid away,
// are passed over). The first move focuses
// the highest button (the leftmost of a row); each further move goes to the nearest button whose centre
// lies in that direction (a button straight along the way beats a closer one off to the side).
// While disabled (the game does this while a level is being driven, when the arrows steer) nothing
// takes the focus and the ring is hidden; the mouse still highlights.

#include <memory>
#include <vector>

#include "platform/core/EngineSystem.h"
#include "platform/math/Vector.h"
#include "platform/ui/UiTypes.h"

namespace rw {

class Button;
class Component;
class UiDrawList;

class UiNavigator : public EngineSystem {
public:
    explicit UiNavigator(Engine& engine) : EngineSystem(engine) {}
    static UiNavigator& of(Engine& engine);

    /// After the screen widgets' pointer dispatch.
    void onInputPhase() override;
    void onSceneUnloaded() override;

    /// Turns keyboard and gamepad focus on or off (off drops the focus). Default on.
    void setEnabled(bool on);
    bool enabled() const { return m_enabled; }

    /// The focused button, or nullptr.
    Button* focused() const;
    /// Focuses `button` (nullptr drops the focus).
    void focus(Button* button);
    /// The button under the mouse, or nullptr.
    Button* hovered() const;

    /// Moves the focus one step (dx, dy each −1, 0 or 1; y up); true when it moved.
    bool move(int dx, int dy);
    /// The buttons that can take the focus now, with their centres in screen pixels.
    struct Candidate {
        Button* button;
        Vector2 center;
        Rect bounds;  ///< screen pixels, axis-aligned
    };
    const std::vector<Candidate>& candidates();

    /// Adds the focus ring's triangles (the widgets' drawing calls this last).
    void drawFocusRing(UiDrawList& out);

    /// Colour and thickness (pixels) of the focus ring.
    Color ringColor{1.0f, 0.82f, 0.2f, 1};
    float ringWidth = 5;

private:
    bool focusedIsCandidate();
    void updateHover();

    bool m_enabled = true;
    std::weak_ptr<Component> m_focus;
    std::weak_ptr<Component> m_hover;
    std::vector<Candidate> m_candidates;
    uint64_t m_candidatesFrame = ~0ull;
    float m_stickX = 0, m_stickY = 0;  // last frame's stick, to act on a push rather than a hold
};

}  // namespace rw

#pragma once
// The pause screen's animation in and out. Its backdrop fades between alpha 0 and 0.75, the central
// panel and the home and more elements slide between their shown and hidden positions, and the
// resume, retry and sound buttons pop in (and shrink away) one after the other. The menu state
// becomes Pause when the last button has popped in and Gameplay when it has shrunk away.
//
// The in-game screen controller runs the two slide sequences on itself (so hiding the pause root
// does not stop them); the delayed calls and the tweens belong to the pause screen's objects.

#include "platform/core/Component.h"
#include "platform/core/TimedSequence.h"
#include "platform/math/Vector.h"

namespace rw {
class Image;
}
class SlideUI;

class PauseUITween : public rw::Component {
public:
    /// The current instance: set when enabled if empty, cleared when disabled (so it is set
    /// exactly while the pause screen is shown).
    static PauseUITween* staticscript;

    rw::GameObject* mg_resume = nullptr;  ///< resume button
    rw::GameObject* mg_retry = nullptr;   ///< retry button
    rw::GameObject* mg_sound = nullptr;   ///< sound button
    SlideUI* script_Panel = nullptr;      ///< slider of the central panel
    SlideUI* script_more = nullptr;       ///< slider of the more element
    SlideUI* script_home = nullptr;       ///< slider of the home element
    rw::Vector2 mv_Panel;                 ///< panel's anchored position while shown, layout units
    rw::Vector2 mv_more;                  ///< more's anchored position while shown
    rw::Vector2 mv_home;                  ///< home's anchored position while shown
    rw::Vector2 mv_PanelOut;              ///< panel's anchored position while hidden
    rw::Vector2 mv_moreOut;               ///< more's anchored position while hidden
    rw::Vector2 mv_homeOut;               ///< home's anchored position while hidden

    void onEnable() override;
    void onStart() override;
    void onDisable() override;
    void onDestroy() override;

    /// Backdrop alpha from `_fromvalue` to `_toValue` over 0.35 s after 0.12 s.
    void Fade(float _fromvalue, float _toValue);
    /// The animation in: panel, then (after `_delay` s) home and more, then the buttons pop in.
    /// Run on the in-game screen controller: StartSequence("SlideInPanelIn", SlideInPanelIn(0.15f)).
    rw::TimedSequence SlideInPanelIn(float _delay);
    /// The animation out: home and more, then (after `_delay` s) the panel, then the buttons shrink.
    rw::TimedSequence SlideInPanelOut(float _delay);
    /// Buttons pop in (called by ScheduleCall from SlideInPanelIn).
    void PopBtnIn();
    /// Buttons shrink away (called by ScheduleCall from SlideInPanelOut). The screen controller
    /// hides the pause root 1 s into a resume, before the shrink can play out; tweens of hidden
    /// elements hold still, so a shrink that finds the screen hidden (or is still running when it
    /// is hidden) ends at once: buttons at zero size, ready for the next pop-in, and the closing
    /// step (menu state Gameplay) run.
    void PopBtnOut();
    /// Menu state Pause (completion step of the last pop-in).
    void StateChange();
    /// Menu state Gameplay (completion step of the last shrink).
    void StateChangeOut();
    /// Per-update step of Fade: the backdrop's alpha, keeping its red, green and blue.
    void FadeValue(float v);

    rw::Image* backdrop() const { return mImg_alpha; }

private:
    void popButtons(const rw::Vector3& scale, const char* lastStep);
    void finishShrink();
    rw::Image* mImg_alpha = nullptr;  // the backdrop: the image on this object, taken at start
    bool m_shrinking = false;         // the buttons' shrink is under way
};

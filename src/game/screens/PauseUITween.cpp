/*
 * Each direction of the pause animation is a chain: a sequence starts the slides, a scheduled call
 * starts the button pops, and the sound button's tween names the step that writes the menu state.
 * m_shrinking is true from PopBtnOut until StateChangeOut, which lets onDisable complete a shrink
 * cut off by hiding. The backdrop fade stands apart from the chain and has to be started
 * separately through Fade.
 */
#include "game/screens/PauseUITween.h"

#include <memory>

#include "game/screens/SlideUI.h"
#include "game/state/StaticVariables.h"
#include "platform/core/Engine.h"
#include "platform/core/Transform.h"
#include "platform/tween/Tween.h"
#include "platform/ui/Image.h"

PauseUITween* PauseUITween::staticscript = nullptr;

namespace {
constexpr float kSlideTime = 1.0f;  // s of every slide
void slide(SlideUI* slider, float delay, rw::Vector2 to) {
    if (slider) slider->SetSlideValue(kSlideTime, delay, {to.x, to.y, 0.0f});
}
}  // namespace

void PauseUITween::onEnable() {
    if (!staticscript) staticscript = this;
}

void PauseUITween::onDisable() {
    if (staticscript == this) staticscript = nullptr;
    // Only a shrink is completed here; hiding the screen during a pop-in leaves the menu state as
    // it is.
    if (m_shrinking && !isDestroyed()) finishShrink();
}

void PauseUITween::onDestroy() {
    if (staticscript == this) staticscript = nullptr;
}

void PauseUITween::onStart() {
    if (!mImg_alpha) mImg_alpha = getComponent<rw::Image>();
}

void PauseUITween::Fade(float _fromvalue, float _toValue) {
    // The tween finds FadeValue by its registered name on this object, and the fade ends 0.47 s
    // after the call.
    rw::Tween::valueTo(&gameObject(), _fromvalue, _toValue,
                       {.time = 0.35f, .delay = 0.12f, .ease = rw::Ease::Linear, .onUpdate = "FadeValue"});
}

void PauseUITween::FadeValue(float v) {
    // The pause screen may fade before its first start phase has run.
    if (!mImg_alpha) mImg_alpha = getComponent<rw::Image>();
    if (mImg_alpha) mImg_alpha->color.a = v;
}

rw::TimedSequence PauseUITween::SlideInPanelIn(float _delay) {
    // This routine runs on the screen controller: it must not touch a pause screen destroyed meanwhile.
    std::weak_ptr<rw::Component> self = weak_from_this();
    // With _delay = 0.15, counted from the start of the sequence, the panel slides from 0.15 to
    // 1.15 s, home from 0.3 to 1.3 s and more from 0.45 to 1.45 s. PopBtnIn runs at 1.0 s, so the
    // buttons begin to pop while the slides are still finishing.
    slide(script_Panel, 0.15f, mv_Panel);
    co_await rw::Wait(_delay);
    // The order matters: once the pointer has expired, this object is gone and isDestroyed must
    // not be called on it. The second test catches one that is destroyed but still referenced.
    if (self.expired() || isDestroyed()) co_return;
    slide(script_home, 0.15f, mv_home);
    slide(script_more, 0.3f, mv_more);
    ScheduleCall(&PauseUITween::PopBtnIn, 0.85f);
}

rw::TimedSequence PauseUITween::SlideInPanelOut(float _delay) {
    // Taken before the wait, while this object is still there, and kept in the sequence's own
    // frame. Being weak, it does not prolong the pause screen's life.
    std::weak_ptr<rw::Component> self = weak_from_this();
    slide(script_home, 0.15f, mv_homeOut);
    slide(script_more, 0.3f, mv_moreOut);
    co_await rw::Wait(_delay);
    if (self.expired() || isDestroyed()) co_return;
    slide(script_Panel, 0.15f, mv_PanelOut);
    ScheduleCall(&PauseUITween::PopBtnOut, 0.85f);
}

void PauseUITween::popButtons(const rw::Vector3& scale, const char* lastStep) {
    struct Pop {
        rw::GameObject* button;
        float delay;
    };
    // The sound button has the longest delay and all three tweens last 1 s, so it finishes last,
    // at 1.45 s. That is why the closing step hangs on it, and why mg_sound must be bound for that
    // step to run.
    const Pop pops[] = {{mg_resume, 0.15f}, {mg_retry, 0.3f}, {mg_sound, 0.45f}};
    for (const Pop& p : pops) {
        if (!p.button) continue;
        rw::TweenParams params{.time = 1.0f, .delay = p.delay, .ease = rw::Ease::OutElastic};
        if (p.button == mg_sound) {
            params.onComplete = lastStep;
            // The tween runs on the button, but the named step is a method of this object.
            params.onCompleteTarget = &gameObject();
        }
        rw::Tween::scaleTo(p.button, scale, std::move(params));
    }
}

void PauseUITween::PopBtnIn() {
    // Ends any shrink still marked as running, so that hiding the screen from now on does not set
    // the buttons to zero size.
    m_shrinking = false;
    popButtons(rw::Vector3::one(), "StateChange");
}

void PauseUITween::PopBtnOut() {
    // Set before the visibility test; both ways out lead to StateChangeOut, which clears it.
    m_shrinking = true;
    if (!gameObject().activeInHierarchy()) {
        finishShrink();
        return;
    }
    popButtons(rw::Vector3::zero(), "StateChangeOut");
}

void PauseUITween::finishShrink() {
    for (rw::GameObject* b : {mg_resume, mg_retry, mg_sound}) {
        if (!b || b->isDestroyed()) continue;
        // Stopped before the scale is set, as a held tween would otherwise carry on at the next
        // showing and overwrite it.
        rw::Tween::stop(b, rw::TweenKind::ScaleTo);
        b->transform().setLocalScale(rw::Vector3::zero());
    }
    // Called directly, in place of the completion step of the sound button's tween.
    StateChangeOut();
}

void PauseUITween::StateChange() {
    StaticVariables::enum_MenuState = e_MenuState::Pause;
}

void PauseUITween::StateChangeOut() {
    m_shrinking = false;
    StaticVariables::enum_MenuState = e_MenuState::Gameplay;
}

// The op names are the strings that the tweens above use to reach these methods, so a renamed
// method needs its string changed in both places.
RW_COMPONENT(PauseUITween) {
    r.field("mg_resume", &PauseUITween::mg_resume)
        .field("mg_retry", &PauseUITween::mg_retry)
        .field("mg_sound", &PauseUITween::mg_sound)
        .field("script_Panel", &PauseUITween::script_Panel)
        .field("script_more", &PauseUITween::script_more)
        .field("script_home", &PauseUITween::script_home)
        .field("mv_Panel", &PauseUITween::mv_Panel)
        .field("mv_more", &PauseUITween::mv_more)
        .field("mv_home", &PauseUITween::mv_home)
        .field("mv_PanelOut", &PauseUITween::mv_PanelOut)
        .field("mv_moreOut", &PauseUITween::mv_moreOut)
        .field("mv_homeOut", &PauseUITween::mv_homeOut)
        .op("PopBtnIn", &PauseUITween::PopBtnIn)
        .op("PopBtnOut", &PauseUITween::PopBtnOut)
        .op("StateChange", &PauseUITween::StateChange)
        .op("StateChangeOut", &PauseUITween::StateChangeOut)
        .op("FadeValue", &PauseUITween::FadeValue);
}

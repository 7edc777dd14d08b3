/*
 * Hands each side button's SlideUI a duration, a delay and a target, taken from scene fields on
 * the way in and from the kOutX/kOutY constants on the way out; the movement itself is left to
 * SlideUI. Callers reach the component through staticscript, which keeps the first one enabled
 * until that one is disabled or destroyed.
 */
#include "game/frontend/MenuButtonSlideHandler.h"

#include "game/screens/SlideUI.h"

MenuButtonSlideHandler* MenuButtonSlideHandler::staticscript = nullptr;

namespace {
// A slider left unset is skipped, so one missing button does not stop the other.
void slide(SlideUI* slider, float time, float delay, rw::Vector2 to) {
    if (slider) slider->SetSlideValue(time, delay, rw::Vector3(to.x, to.y, 0));
}
}  // namespace

void MenuButtonSlideHandler::onEnable() {
    if (!staticscript) staticscript = this;
}

void MenuButtonSlideHandler::onDisable() {
    // Only the registered instance may clear the pointer; a second one going away leaves the first
    // registered.
    if (staticscript == this) staticscript = nullptr;
}

void MenuButtonSlideHandler::onDestroy() {
    if (staticscript == this) staticscript = nullptr;
}

void MenuButtonSlideHandler::CallMenuButtonSlide(float /*playDelay*/, float mgDelay, float stsDelay) {
    slide(script_moreGames, mf_animationTime, mgDelay, mv_mgPosi);
    slide(script_settings, mf_animationTime, stsDelay, mv_stsPosi);
}

void MenuButtonSlideHandler::OutMenuButton(float /*playDelay*/, float mgDelay, float stsDelay) {
    slide(script_moreGames, 1.0f, mgDelay, {kOutX, kOutY});
    slide(script_settings, 1.0f, stsDelay, {kOutX, kOutY});
}

RW_COMPONENT(MenuButtonSlideHandler) {
    r.field("script_play", &MenuButtonSlideHandler::script_play)
        .field("script_moreGames", &MenuButtonSlideHandler::script_moreGames)
        .field("script_settings", &MenuButtonSlideHandler::script_settings)
        .field("mv_playPosi", &MenuButtonSlideHandler::mv_playPosi)
        .field("mv_mgPosi", &MenuButtonSlideHandler::mv_mgPosi)
        .field("mv_stsPosi", &MenuButtonSlideHandler::mv_stsPosi)
        .field("mf_animationTime", &MenuButtonSlideHandler::mf_animationTime);
}

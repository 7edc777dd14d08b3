/*
 * Runs the menu's opening as a chain of timed sequences: onStart or CallMenuUI starts MenuIn,
 * which sets off the title fill and then starts MenuUIBtn for the buttons. The title and the side
 * buttons are reached through their own staticscript pointers, and a step is skipped when nothing
 * is registered there.
 */
#include "game/frontend/MenuManager.h"

#include "game/frontend/MenuButtonSlideHandler.h"
#include "game/frontend/MenuPopUpEffects.h"
#include "game/frontend/TitleAnimationHandler.h"
#include "game/screens/SlideUI.h"
#include "game/state/Progress.h"
#include "game/state/StaticVariables.h"
#include "platform/core/Engine.h"
#include "platform/store/SettingsStore.h"

MenuManager* MenuManager::staticscript = nullptr;

// Static and given the engine, so it needs no MenuManager instance to run.
void MenuManager::writeFirstRunDefaults(rw::Engine& engine) {
    rw::SettingsStore& s = Progress::store(engine);
    if (!s.HasKey(StaticVariables::sv_iprefLevels)) s.SetInt(StaticVariables::sv_iprefLevels, 1);
    if (!s.HasKey(StaticVariables::sv_iprefMoneyEarned)) s.SetInt(StaticVariables::sv_iprefMoneyEarned, 0);
    if (!s.HasKey(StaticVariables::sv_prefVehiclesBought))
        s.SetString(StaticVariables::sv_prefVehiclesBought, Progress::kFirstRunVehiclesBought);
}

void MenuManager::onEnable() {
    if (!staticscript) staticscript = this;
    writeFirstRunDefaults(engine());
}

void MenuManager::onDisable() {
    if (staticscript == this) staticscript = nullptr;
}

void MenuManager::onDestroy() {
    if (staticscript == this) staticscript = nullptr;
}

void MenuManager::onStart() {
    StartSequence("MenuIn", MenuIn(0.0f));
}

void MenuManager::CallMenuUI() {
    StartSequence("MenuIn", MenuIn(0.0f));
}

rw::TimedSequence MenuManager::MenuIn(float _delay) {
    co_await rw::Wait(_delay);
    if (TitleAnimationHandler* title = TitleAnimationHandler::staticscript) title->TitlePiece2Call();
    // Started rather than awaited, and timed from the title call, not from its end: the title
    // links add up to about 1.72 s, so the buttons appear while the last piece is still filling.
    StartSequence("MenuUIBtn", MenuUIBtn(1.5f));
}

rw::TimedSequence MenuManager::MenuUIBtn(float _delay) {
    co_await rw::Wait(_delay);
    if (script_menuUI) script_menuUI->gameObject().setActive(true);
    // More games starts 0.3 s after this point and settings 0.9 s after it; the 1.5 is ignored by
    // the callee.
    if (MenuButtonSlideHandler* slides = MenuButtonSlideHandler::staticscript)
        slides->CallMenuButtonSlide(1.5f, 0.3f, 0.9f);
}

void MenuManager::BarIn() {
    if (script_topBar) script_topBar->SetSlideValue(1.0f, 0.0f, mv_topBarSlide);
    if (script_btmBar) script_btmBar->SetSlideValue(1.0f, 0.0f, mv_btmBarSlide);
}

void MenuManager::BarOut() {
    // The delays add up: settings starts to leave 0.25 + 0.15 = 0.4 s after BarOut, and more games
    // 0.25 + 0.45 = 0.7 s after it.
    ScheduleCall(&MenuManager::MenuOut, 0.25f);
}

void MenuManager::MenuOut() {
    if (MenuButtonSlideHandler* slides = MenuButtonSlideHandler::staticscript)
        slides->OutMenuButton(0, 0.45f, 0.15f);
}

RW_COMPONENT(MenuManager) {
    r.field("script_menuUI", &MenuManager::script_menuUI)
        .field("script_topBar", &MenuManager::script_topBar)
        .field("script_btmBar", &MenuManager::script_btmBar)
        .field("mv_topBarSlide", &MenuManager::mv_topBarSlide)
        .field("mv_btmBarSlide", &MenuManager::mv_btmBarSlide)
        .op("CallMenuUI", &MenuManager::CallMenuUI)
        .op("BarIn", &MenuManager::BarIn)
        .op("BarOut", &MenuManager::BarOut)
        .op("MenuOut", &MenuManager::MenuOut);
}

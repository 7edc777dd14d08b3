/*
 * Drives the pop-up that opens after a crash: the first enable sends the buttons flying in, and
 * the click handlers then pass the player's choice on. ContinueButtonClicked only asks for the
 * video and raises lfpage, so the continue itself comes later from outside this class, while
 * DummyContinue and CloseButtonClicked act on GameManager at once.
 */
#include "game/screens/LevelFailTween.h"

#include "game/ads/AdManager.h"
#include "game/levelplay/GameManager.h"
#include "game/state/StaticVariables.h"
#include "platform/core/Engine.h"
#include "platform/tween/Tween.h"
#include "platform/ui/Image.h"

LevelFailTween* LevelFailTween::staticscript = nullptr;

namespace {
// Starts a one-second move from the given local coordinates; a null button is skipped, so a scene
// may leave some of the four unbound.
void flyIn(rw::GameObject* button, const rw::AxisValues& from) {
    if (!button) return;
    rw::Tween::moveFrom(button, from, {.time = 1.0f, .ease = rw::Ease::InBounce, .space = rw::Space::Self});
}
}  // namespace

void LevelFailTween::onEnable() {
    // The first enabled instance keeps the slot; a second one enabled meanwhile does not replace
    // it.
    if (!staticscript) staticscript = this;
    // The fly-in starts the moment the pop-up is first shown, not in the start phase of the next
    // frame: a crash opens it from a delayed call, and the frame that first draws it must already
    // have the buttons at their starting points.
    if (!m_flownIn) playFlyIn();
}

void LevelFailTween::onDisable() {
    // The comparison keeps an instance that never held the slot from clearing another one's entry.
    if (staticscript == this) staticscript = nullptr;
}

void LevelFailTween::onDestroy() {
    if (staticscript == this) staticscript = nullptr;
}

void LevelFailTween::playFlyIn() {
    // Set once and not reset, so showing the pop-up again leaves the buttons where they are.
    m_flownIn = true;
    // Cleared only on this first showing: hiding and reopening the pop-up does not drop a continue
    // that is still waiting for its video.
    lfpage = false;
    mImg_alpha = getComponent<rw::Image>();
    flyIn(retryBtn, {.x = -1000.0f});
    flyIn(homeBtn, {.x = 1000.0f});
    flyIn(moregamesBtn, {.y = -1000.0f});
    flyIn(watchVideoBtn, {.x = -1000.0f});
}

void LevelFailTween::ContinueButtonClicked() {
    if (AdManager* ads = AdManager::Instance(engine()))
        ads->ShowRewarded();
    else
        logError("continue: no advert manager to show the video");
    lfpage = true;
    logInfo("continue button clicked");
}

void LevelFailTween::DummyContinue() {
    GameManager* gm = GameManager::staticscript;
    if (!gm) {
        logError("continue: no level controller");
        return;
    }
    // Set before the call, so the flag is already true while RewardVideoAndGo runs.
    gm->checkLevelFailVideo = true;
    gm->RewardVideoAndGo();
}

void LevelFailTween::CloseButtonClicked() {
    logInfo("close button clicked");
    if (GameManager* gm = GameManager::staticscript)
        gm->LevelFail();
    else
        logError("close: no level controller");
}

void LevelFailTween::StateChange() {
    StaticVariables::enum_MenuState = e_MenuState::LevelFail;
}

void LevelFailTween::FadeValue(float alpha) {
    // A tween or scene binding may call this before the first showing has looked the image up;
    // while none is found, each call tries again.
    if (!mImg_alpha) mImg_alpha = getComponent<rw::Image>();
    if (mImg_alpha) mImg_alpha->color.a = alpha;
}

RW_COMPONENT(LevelFailTween) {
    r.field("retryBtn", &LevelFailTween::retryBtn)
        .field("homeBtn", &LevelFailTween::homeBtn)
        .field("moregamesBtn", &LevelFailTween::moregamesBtn)
        .field("watchVideoBtn", &LevelFailTween::watchVideoBtn)
        .field("lfpage", &LevelFailTween::lfpage)
        .op("ContinueButtonClicked", &LevelFailTween::ContinueButtonClicked)
        .op("DummyContinue", &LevelFailTween::DummyContinue)
        .op("CloseButtonClicked", &LevelFailTween::CloseButtonClicked)
        .op("StateChange", &LevelFailTween::StateChange)
        .op("FadeValue", &LevelFailTween::FadeValue);
}

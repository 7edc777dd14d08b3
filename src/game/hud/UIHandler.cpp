/*
 * Switches the in-game screens by activating and deactivating their root objects, and runs the
 * delayed steps as named sequences and tweens. Pause and resume are mirror images: each first
 * stops the other's sequences by name, so the names given to StartSequence and StopSequence must
 * match. A win pays the coins into Progress first and only then animates the texts, which read the
 * balance back from there. Scene objects and other controllers are checked for null before use, so
 * a scene may leave some of them out.
 */
#include "game/hud/UIHandler.h"

#include "game/ads/AdManager.h"
#include "game/audio/SoundManager.h"
#include "game/cameras/CameraTouchMovementControl.h"
#include "game/levelplay/GameManager.h"
#include "game/levelplay/PlayerManager.h"
#include "game/screens/PauseUITween.h"
#include "game/state/Progress.h"
#include "game/state/StaticVariables.h"
#include "platform/core/Engine.h"
#include "platform/tween/Tween.h"
#include "platform/ui/Image.h"
#include "platform/ui/Text.h"

UIHandler* UIHandler::staticscript = nullptr;

namespace {
// Lets the screen changes below skip a root that the scene has not set.
void setActive(rw::GameObject* o, bool on) {
    if (o) o->setActive(on);
}
}  // namespace

// The first enabled instance keeps the slot; a second one enabled meanwhile does not replace it.
// onDisable and onDestroy therefore clear the slot only when it holds this very object.
void UIHandler::onEnable() {
    if (!staticscript) staticscript = this;
}

void UIHandler::onDisable() {
    if (staticscript == this) staticscript = nullptr;
}

void UIHandler::onDestroy() {
    if (staticscript == this) staticscript = nullptr;
}

// Level 10 with 3 stars pays 500 + 10 × 425 = 4750, and with 1 star 500 + 10 × 125 = 1750. A value
// outside 1 to 3 returns early, so it does not get the base 500 either.
int UIHandler::CoinAward(int starValue, int level) {
    int rate = 0;
    switch (starValue) {
        case 1:
            rate = 125;
            break;
        case 2:
            rate = 275;
            break;
        case 3:
            rate = 425;
            break;
        default:
            return 0;
    }
    return 500 + level * rate;
}

// Shared by the win and the fail path: despite the flag's name, a won level sets it too.
void UIHandler::setLevelEndCamera() {
    if (CameraTouchMovementControl* cam = CameraTouchMovementControl::Instance) cam->LevelFailRoateCam = true;
}

// ---- level complete -----------------------------------------------------------------------------

void UIHandler::LevelCompleteUI(int _starValue) {
    if (PlayerManager* player = PlayerManager::staticscript) player->StopCar();
    setActive(mg_playArea, false);
    setActive(mg_levelCompleteUI, true);
    setLevelEndCamera();
    if (_starValue >= 1 && _starValue <= 3)
        _cashValue = CoinAward(_starValue, StaticVariables::sv_ilevelSelected);
    // The balance is stored before the count-up starts, and the tween only writes texts, so
    // cutting the animation short costs the player no coins.
    Progress::addCoins(engine(), _cashValue);
    // The award counts up from 0 while the balance shows its new total from the first step.
    rw::Tween::valueTo(&gameObject(), 0.0f, static_cast<float>(_cashValue),
                       {.time = 0.5f, .delay = 0.2f, .ease = rw::Ease::Linear, .onUpdate = "ShowCashText"});
}

// Called by the tween through its name, with the running award as the argument. The balance comes
// from Progress on every step and does not depend on _value.
void UIHandler::ShowCashText(int _value) {
    std::string balance = std::to_string(Progress::coins(engine()));
    if (mtext_cashEarned) mtext_cashEarned->setText(std::to_string(_value));
    if (mtext_playerMoney) mtext_playerMoney->setText(balance);
    if (totalScoreTxt) totalScoreTxt->setText(balance);
}

void UIHandler::UpdateCashText() {
    if (mtext_playerMoney) mtext_playerMoney->setText(std::to_string(Progress::coins(engine())));
}

// ---- level fail ---------------------------------------------------------------------------------

void UIHandler::LevelFailUI() {
    if (GameManager* gm = GameManager::staticscript) setActive(gm->mg_preLevelFailUI, false);
    setActive(mg_levelFailUI, true);
    // The second balance display stands on the fail screen, next to its car-upgrade button; only the
    // win count-up writes it otherwise, so it would show the scene's placeholder here.
    if (totalScoreTxt) totalScoreTxt->setText(std::to_string(Progress::coins(engine())));
    setLevelEndCamera();
    StartSequence("LevelFailDelay", LevelFailDelay(0.5f));
}

// The sound and the advert both wait for the delay, counted from the moment the fail screen is
// shown. A missing sound manager does not keep the advert from being requested, nor the other way
// round.
rw::TimedSequence UIHandler::LevelFailDelay(float _delay) {
    co_await rw::Wait(_delay);
    if (SoundManager* sound = SoundManager::staticscript) sound->LevelFail();
    if (AdManager* ads = AdManager::Instance(engine())) ads->ShowInterstitial();
}

// ---- pause and resume ---------------------------------------------------------------------------

void UIHandler::PauseUI() {
    logInfo("ui pause");
    // A pause wins over a resume still under way: its pending hide and HUD steps must not run
    // under the newly shown pause screen.
    StopSequence("SlideInPanelOut");
    StopSequence("PauseFalseDelay");
    StopSequence("ControlTrueDelay");
    setActive(mg_playArea, false);
    setActive(mg_pauseUI, true);  // enables the pause screen, which registers itself
    // Must be read after the activation above: on the first pause, the screen registers itself
    // only once it is enabled, and an earlier read would find null.
    PauseUITween* pause = PauseUITween::staticscript;
    if (pause) {
        // Drops a button call still pending from a resume, which would otherwise run while the
        // panel slides in.
        pause->CancelScheduledCall("PopBtnOut");
        // ResumeUI fades from 0.75 back to 0, so the end value here and the start value there must
        // stay equal or the fade jumps.
        pause->Fade(0.0f, 0.75f);
        StartSequence("SlideInPanelIn", pause->SlideInPanelIn(0.15f));
    } else {
        logError("ui pause: the pause screen has no PauseUITween");
    }
    // The help image is switched off for good as far as this class goes: ResumeUI does not switch
    // it on again.
    if (GameManager* gm = GameManager::staticscript)
        if (gm->helpImage) gm->helpImage->setEnabled(false);
}

void UIHandler::ResumeUI() {
    logInfo("ui resume");
    // Likewise a resume wins over a pause still animating in.
    StopSequence("SlideInPanelIn");
    if (GameManager* gm = GameManager::staticscript)
        if (gm->fadeImage) gm->fadeImage->setEnabled(false);
    // The pause screen is still active at this point, since PauseFalseDelay hides it only later,
    // so its registration is still there to be found.
    PauseUITween* pause = PauseUITween::staticscript;
    if (pause) {
        pause->CancelScheduledCall("PopBtnIn");
        pause->Fade(0.75f, 0.0f);
        StartSequence("SlideInPanelOut", pause->SlideInPanelOut(0.15f));
    } else {
        logError("ui resume: the pause screen is not shown");
    }
    // Both timers start now and run side by side, so the HUD returns 0.25 s after the pause screen
    // is hidden. They start even when no PauseUITween was found, so play can go on without the
    // animation. PauseUI stops them by these names.
    StartSequence("PauseFalseDelay", PauseFalseDelay(1.0f));
    StartSequence("ControlTrueDelay", ControlTrueDelay(1.25f));
}

rw::TimedSequence UIHandler::PauseFalseDelay(float _delay) {
    co_await rw::Wait(_delay);
    setActive(mg_pauseUI, false);
}

rw::TimedSequence UIHandler::ControlTrueDelay(float _delay) {
    co_await rw::Wait(_delay);
    setActive(mg_playArea, true);
}

// ---- warning panel ------------------------------------------------------------------------------

void UIHandler::ParkBetterMessageIn(std::string _warning) {
    if (mtext_warningText) mtext_warningText->setText(std::move(_warning));
    // The text is set before this check and the next one, so a new warning replaces the old one
    // even when no animation is started.
    if (!mg_parkBetterUI) return;
    // A panel already scaling in, holding or scaling out only gets the new text.
    if (rw::Tween::isRunning(mg_parkBetterUI)) return;
    // The panel runs 0.25 s in, 3 s hold and 0.25 s out, 3.5 s in all. A warning that arrives
    // meanwhile does not extend this: one sent 2 s after the start stays at full size for only
    // 1.25 s. The completion target is this object, because ParkBetterMessageOut belongs to this
    // component and not to the panel.
    rw::Tween::scaleTo(mg_parkBetterUI, rw::Vector3::one(),
                       {.time = 0.25f,
                        .ease = rw::Ease::Linear,
                        .onComplete = "ParkBetterMessageOut",
                        .onCompleteTarget = &gameObject()});
}

void UIHandler::ParkBetterMessageOut() {
    if (!mg_parkBetterUI) return;
    // The hold is the delay of this tween, so the panel counts as animated during it and
    // ParkBetterMessageIn starts no second scale-in.
    rw::Tween::scaleTo(mg_parkBetterUI, rw::Vector3::zero(),
                       {.time = 0.25f, .delay = 3.0f, .ease = rw::Ease::Linear});
}

// The tweens above call ShowCashText and ParkBetterMessageOut by name, so a renamed operation
// needs the same change in those strings.
RW_COMPONENT(UIHandler) {
    r.field("mg_playArea", &UIHandler::mg_playArea)
        .field("mg_levelFailUI", &UIHandler::mg_levelFailUI)
        .field("mg_levelCompleteUI", &UIHandler::mg_levelCompleteUI)
        .field("mg_pauseUI", &UIHandler::mg_pauseUI)
        .field("mg_parkBetterUI", &UIHandler::mg_parkBetterUI)
        .field("mtext_warningText", &UIHandler::mtext_warningText)
        .field("mtext_cashEarned", &UIHandler::mtext_cashEarned)
        .field("ratePopUp", &UIHandler::ratePopUp)
        .field("sharePopUp", &UIHandler::sharePopUp)
        .field("mtext_playerMoney", &UIHandler::mtext_playerMoney)
        .field("totalScoreTxt", &UIHandler::totalScoreTxt)
        .op("LevelCompleteUI", &UIHandler::LevelCompleteUI)
        .op("LevelFailUI", &UIHandler::LevelFailUI)
        .op("PauseUI", &UIHandler::PauseUI)
        .op("ResumeUI", &UIHandler::ResumeUI)
        .op("UpdateCashText", &UIHandler::UpdateCashText)
        .op("ParkBetterMessageIn", &UIHandler::ParkBetterMessageIn)
        .op("ParkBetterMessageOut", &UIHandler::ParkBetterMessageOut)
        .op("ShowCashText", &UIHandler::ShowCashText);
}

/*
 * Leads a new player through the controls one step per call of TutorialStart, with mi_step
 * carrying the position between calls. onStart runs the first step itself. The step after the
 * completion text stores the done flag and starts the DelayInGameStart sequence, which onStart
 * starts directly when the flag is already stored.
 */
#include "game/levelplay/TutorialHandler.h"

#include "game/levelplay/GameManager.h"
#include "game/state/Progress.h"
#include "platform/core/Engine.h"
#include "platform/store/SettingsStore.h"
#include "platform/tween/Tween.h"
#include "platform/ui/Image.h"
#include "platform/ui/Text.h"

// Reads the store on each call, so the 1 written by EndTutorial already counts at the next
// TutorialStart.
bool TutorialHandler::tutorialDone() {
    return Progress::store(engine()).GetInt(StaticVariables::sv_ipreftutorial) == 1;
}

void TutorialHandler::setText(const char* text) {
    if (mtext_instructions) mtext_instructions->setText(text);
}

void TutorialHandler::show(rw::Image* finger, bool on) {
    if (finger) finger->gameObject().setActive(on);
}

void TutorialHandler::onStart() {
    if (tutorialDone()) {
        if (GameManager::staticscript)
            StartSequence("DelayInGameStart", GameManager::staticscript->DelayInGameStart(3.0f));
        return;
    }
    // mi_step is a registered field and may hold another value by now; the tutorial has to begin
    // at case 0.
    mi_step = 0;
    TutorialStart();
    StaticVariables::enum_GameState = e_GameState::Tutorial;
}

void TutorialHandler::TutorialStart() {
    // Once the flag is stored, a further press only closes the page. Without this return it would
    // reach the default case again and start a second DelayInGameStart.
    if (tutorialDone()) {
        if (mg_tutorialPage) mg_tutorialPage->setActive(false);
        return;
    }
    // step is the case to run now and mi_step the one for the next call: the first call runs case
    // 0 with mi_step already 1, which is the number the log prints.
    int step = mi_step++;
    switch (step) {
        case 0:
            logInfo("case:" + std::to_string(mi_step));
            StaticVariables::enum_GameState = e_GameState::Tutorial;
            if (mg_tutorialPage) mg_tutorialPage->setActive(true);
            show(mImg_finger1, true);
            if (mg_tutorialAlpha) mg_tutorialAlpha->setActive(true);
            break;
        case 1:
            show(mImg_finger1, false);
            show(mImg_finger2, true);
            setText("Tap and hold the accelerator to move ahead");
            break;
        case 2:
            // Each finger points at the control its text names: the accelerator's, then the brake's.
            show(mImg_finger2, false);
            show(mImg_finger3, true);
            setText("Tap and hold the brake to slow down or reverse");
            break;
        case 3:
            rw::Tween::stop(mg_btnP);
            show(mImg_finger2, false);
            if (mg_btnP) mg_btnP->transform().setLocalScale({4, 4, 4});
            // Only x and y pulse towards 1.25; the empty third value leaves z alone. The ping-pong
            // runs on until step 4 stops it.
            if (mg_btnControl)
                rw::Tween::scaleTo(mg_btnControl, rw::AxisValues{1.25f, 1.25f, std::nullopt},
                                   {.time = 0.5f,
                                    .ease = rw::Ease::Linear,
                                    .loop = rw::LoopType::PingPong,
                                    .name = "Control_btn"});
            setText("Tap this button to switch the driving controls.");
            break;
        case 4:
            // The pulse is stopped before the scale is put back to 1, as a tween still running
            // would overwrite it.
            rw::Tween::stop(mg_btnControl);
            if (mg_btnControl) mg_btnControl->transform().setLocalScale({1, 1, 1});
            show(mImg_finger3, false);
            setText("Swipe the center of the screen to rotate camera for a better viewing angle.");
            show(mImg_finger4, true);
            // The finger swings 200 units along its own x axis, relative to where it stands. Step
            // 5 merely hides it; the tween itself is stopped in the default case.
            if (mImg_finger4)
                rw::Tween::moveAdd(&mImg_finger4->gameObject(),
                                   rw::AxisValues{200.0f, std::nullopt, std::nullopt},
                                   {.time = 2.0f,
                                    .ease = rw::Ease::Linear,
                                    .loop = rw::LoopType::PingPong,
                                    .space = rw::Space::Self});
            break;
        case 5:
            // This is endtutorial, not EndTutorial: the names differ only in case. It shows the
            // closing text and stores nothing.
            ScheduleCall("endtutorial", 0.2f);
            show(mImg_finger4, false);
            // With OK hidden, the player cannot press on to the default case before endtutorial
            // brings the button back with the closing text.
            if (mg_btnOk) mg_btnOk->setActive(false);
            break;
        // Normally step 6, the press on the completion text. A value of mi_step outside 0 to 5
        // ends here too.
        default:
            logError("endddd");
            if (mImg_finger4) rw::Tween::stop(&mImg_finger4->gameObject());
            show(mImg_finger4, false);
            if (tutorialPannel) tutorialPannel->setActive(false);
            EndTutorial();
            if (GameManager::staticscript)
                StartSequence("DelayInGameStart", GameManager::staticscript->DelayInGameStart(1.0f));
            break;
    }
}

// Hides the page alone; the step and the stored flag stay as they are.
void TutorialHandler::RemoveTuts() {
    if (mg_tutorialPage) mg_tutorialPage->setActive(false);
}

// Storing the 1 is what makes later scene starts skip the steps. It does not start play; the
// default case does that after this call.
void TutorialHandler::EndTutorial() {
    if (mg_tutorialPage) mg_tutorialPage->setActive(false);
    Progress::store(engine()).SetInt(StaticVariables::sv_ipreftutorial, 1);
    if (mg_tutorialAlpha) mg_tutorialAlpha->setActive(false);
}

void TutorialHandler::endtutorial() {
    if (mg_btnOk) mg_btnOk->setActive(true);
    setText("Congratulations . Tutorial Completed.");
}

// Borrows the tutorial's page and text without touching mi_step or the flag. When the tutorial is
// done, an OK press closes the hint through the early return of TutorialStart.
void TutorialHandler::FuelInstruction() {
    if (mg_tutorialPage) mg_tutorialPage->setActive(true);
    setText("When your fuel is low Drive to the nearest Gas Station.");
}

void TutorialHandler::TrafficInstructions() {
    if (mg_tutorialPage) mg_tutorialPage->setActive(true);
    setText("Observe the traffic light, you will be penalised for breaking the law.");
}

RW_COMPONENT(TutorialHandler) {
    r.field("mb_tutShow", &TutorialHandler::mb_tutShow)
        .field("mg_tutorialPage", &TutorialHandler::mg_tutorialPage)
        .field("mg_btnOk", &TutorialHandler::mg_btnOk)
        .field("mtext_instructions", &TutorialHandler::mtext_instructions)
        .field("mImg_finger1", &TutorialHandler::mImg_finger1)
        .field("mImg_finger2", &TutorialHandler::mImg_finger2)
        .field("mImg_finger3", &TutorialHandler::mImg_finger3)
        .field("mImg_finger4", &TutorialHandler::mImg_finger4)
        .field("mg_btnD", &TutorialHandler::mg_btnD)
        .field("mg_btnR", &TutorialHandler::mg_btnR)
        .field("mg_btnP", &TutorialHandler::mg_btnP)
        .field("mg_btnControl", &TutorialHandler::mg_btnControl)
        .field("mg_tutorialAlpha", &TutorialHandler::mg_tutorialAlpha)
        .field("mi_step", &TutorialHandler::mi_step)
        .field("tutorialPannel", &TutorialHandler::tutorialPannel)
        .op("TutorialStart", &TutorialHandler::TutorialStart)
        .op("RemoveTuts", &TutorialHandler::RemoveTuts)
        .op("EndTutorial", &TutorialHandler::EndTutorial)
        .op("FuelInstruction", &TutorialHandler::FuelInstruction)
        .op("TrafficInstructions", &TutorialHandler::TrafficInstructions)
        .op("endtutorial", &TutorialHandler::endtutorial);
}

/*
 * Takes a level from its opening to its outcome, steered by the shared
 * StaticVariables::enum_GameState. onCreate sets the state to None, SetLevelData spawns the car
 * and copies the level's values, and DelayInGameStart later switches to Gameplay, the only state
 * in which the clock runs and LevelComplete is accepted. A crash opens an offer without leaving
 * Gameplay; the offer can end in LevelFail or in WatchVideoToResumePreFail, which makes temporary
 * physics changes and undoes them through scheduled calls. SetLevelData has to come before play,
 * because the clock and ReturnToStart do nothing without level data.
 */
#include "game/levelplay/GameManager.h"

#include <cmath>

#include "game/ads/AdManager.h"
#include "game/audio/SoundManager.h"
#include "game/hud/UIHandler.h"
#include "game/levelplay/LevelData.h"
#include "game/levelplay/SavePointHandler.h"
#include "game/props/AiDestroyer.h"
#include "game/settings/PlayerSettings.h"
#include "game/state/Progress.h"
#include "platform/core/Engine.h"
#include "platform/core/Transform.h"
#include "platform/physics/ConfigurableJoint.h"
#include "platform/physics/Rigidbody.h"
#include "platform/render/Camera.h"
#include "platform/render/RenderSettings.h"
#include "platform/store/SettingsStore.h"
#include "platform/ui/Image.h"
#include "platform/ui/Text.h"
#include "platform/vehicle/AutoFollowCamera.h"
#include "platform/vehicle/CarCameraRig.h"
#include "platform/vehicle/VehicleController.h"

GameManager* GameManager::staticscript = nullptr;

namespace {
// Highest car number SetLevelData accepts; numbering starts at 1. The error text there spells out
// the range as well, so change both together.
constexpr int kCarCount = 15;
}

// ---- opening ----------------------------------------------------------------------------------

void GameManager::onCreate() {
    if (fadeImage) {
        fadeImage->setEnabled(true);
        StartSequence("ImageFadeOne", ImageFadeOne());
    }
    // Sequences are started under a name, and StopSequence finds them by that same name.
    StartSequence("AutoCamDeactivate", AutoCamDeactivate());
    rw::SettingsStore& store = Progress::store(engine());
    if (store.GetInt(StaticVariables::sv_helpShow) == 1) {
        store.SetInt(StaticVariables::sv_helpShow, 1);
        StartSequence("fadeInHelpImage", fadeInHelpImage());
    } else if (helpImage) {
        helpImage->setEnabled(false);
    }
    // The first manager created keeps the slot; a later one does not replace it while it is set.
    if (!staticscript) staticscript = this;
    StaticVariables::enum_GameState = e_GameState::None;
}

// Only the registered manager empties the slot, so disabling another instance leaves the current
// one reachable.
void GameManager::onDisable() {
    if (staticscript == this) staticscript = nullptr;
}

// Needs fadeImage: there is no null check here because onCreate starts this sequence only when the
// image exists.
rw::TimedSequence GameManager::ImageFadeOne() {
    co_await rw::Wait(0);
    fadeImage->crossFadeAlpha(1.0f, 0.5f, false);
    StartSequence("ImageFadeZero", ImageFadeZero());
}

rw::TimedSequence GameManager::ImageFadeZero() {
    // Waits a little longer than the 0.5 s fade to full above, so the two fades do not overlap.
    co_await rw::Wait(0.6f);
    fadeImage->crossFadeAlpha(0.0f, 1.0f, false);
}

// Switches the camera rig's auto-follow off five seconds into the scene. The player's setting is
// read after the wait, so a change made during those seconds still counts.
rw::TimedSequence GameManager::AutoCamDeactivate() {
    co_await rw::Wait(5.0f);
    if (PlayerSettings::of(engine()).autoHeadingWholeLevel()) co_return;  // the player's camera setting
    if (rw::GameObject* rig = engine().find("Car Camera Rig"))
        if (auto* autoCam = rig->getComponent<rw::AutoFollowCamera>()) autoCam->setEnabled(false);
}

// First step of a chain: the picture starts to appear at 2 s, starts to fade out 3 s later, at 5
// s, and the hand hint then stays until 10 s. The next step starts even when there is no help
// image, so the hand hint does not depend on it.
rw::TimedSequence GameManager::fadeInHelpImage() {
    co_await rw::Wait(2.0f);
    logInfo("show help here");
    if (helpImage) {
        // A fade in: from clear, so it is fully shown only at the end of the half second.
        helpImage->setDisplayAlpha(0.0f);
        helpImage->setEnabled(true);
        helpImage->crossFadeAlpha(1.0f, 0.5f, false);
    }
    StartSequence("fadeOutHelpImage", fadeOutHelpImage());
}

rw::TimedSequence GameManager::fadeOutHelpImage() {
    co_await rw::Wait(3.0f);
    if (helpImage) helpImage->crossFadeAlpha(0.0f, 0.5f, false);
    // The hand appears as the picture begins to fade, not after the fade has finished.
    ShowHandHelp();
}

void GameManager::ShowHandHelp() {
    if (handHelp) handHelp->setActive(true);
    ScheduleCall(&GameManager::HideHandHelp, 5.0f);
}

void GameManager::HideHandHelp() {
    if (handHelp) handHelp->setActive(false);
}

void GameManager::onStart() {
    StartSequence("Callmainad", Callmainad());
    if (AdManager* ads = AdManager::Instance(engine())) ads->ShowBanner();
}

// Repeats by starting itself again after each 45 s wait. The next round is started before the
// advert manager is looked up, so the cycle goes on even when there is none.
rw::TimedSequence GameManager::Callmainad() {
    co_await rw::Wait(45.0f);
    StartSequence("Callmainad", Callmainad());
    if (AdManager* ads = AdManager::Instance(engine())) ads->ShowInterstitial();
}

// ---- level set-up -----------------------------------------------------------------------------

void GameManager::SetLevelData(rw::GameObject* _levelDataObject) {
    int car = StaticVariables::sv_iselectedCar;
    // An out-of-range number is also corrected in the shared variable, so later readers see car 1
    // too.
    if (car < 1 || car > kCarCount) {
        logError("sv_iselectedCar " + std::to_string(car) + " is not a car (1–15); driving car 1");
        car = StaticVariables::sv_iselectedCar = 1;
    }
    // The number is part of the resource name: car 7 loads "PlayerCar_7".
    myPlayer = engine().resources().instantiate("PlayerCar_" + std::to_string(car));
    if (auto* follow = engine().findObjectOfType<rw::CarCameraRig>()) follow->SetTargetCar(myPlayer);
    mf_remainingTime = 0;
    mf_playTime = 0;

    script_levelData = _levelDataObject ? _levelDataObject->getComponent<LevelData>() : nullptr;
    // The car already exists at this point, but without level data it gets no start position,
    // controller, trailer or sky, and onFrame leaves the clock alone.
    if (!script_levelData) {
        logError("the level object carries no LevelData");
        return;
    }
    if (myPlayer && script_levelData->mt_startPosition) {
        myPlayer->transform().setPosition(script_levelData->mt_startPosition->position());
        myPlayer->transform().setRotation(script_levelData->mt_startPosition->rotation());
    }
    mi_numberOfParkings = script_levelData->mi_numberOfParkings;
    mg_parkingSpots = script_levelData->mg_parkingPathArray;

    switch (script_levelData->enum_missionType) {
        // A Crash mission has no time limit, so the whole clock panel is hidden, not just its
        // text.
        case e_MissionType::Crash:
            if (mtext_timer && mtext_timer->gameObject().parent())
                mtext_timer->gameObject().parent()->setActive(false);
            break;
        case e_MissionType::TimerBased:
            // Without a limit the remaining time stays at the 0 set above, so the first Gameplay
            // frame ends the level as failed.
            if (script_levelData->mf_timer.empty()) {
                logError("a TimerBased level needs a time limit in mf_timer");
                break;
            }
            // Only the first entry of mf_timer is used. The limit is kept a second time because
            // LevelComplete rates the time left as a share of it.
            mf_remainingTime = mf_timeSetInitial = script_levelData->mf_timer.front();
            // The clock shows this level's own limit from the first frame, not the scene's placeholder.
            if (mtext_timer) mtext_timer->setText(FormatClock(mf_remainingTime));
            break;
        default:
            logError("Mission Type Not Set");
            break;
    }
    currentCarController = myPlayer ? myPlayer->getComponent<rw::VehicleController>() : nullptr;

    // Car numbers start at 1 and array slots at 0: car 7 looks in slot 6. An array too short for
    // the car gives no trailer, which leads to the prefab lookup below.
    size_t index = static_cast<size_t>(car - 1);
    rw::GameObject* trailer =
        index < mg_playerCarArrayTrailer.size() ? mg_playerCarArrayTrailer[index] : nullptr;
    // The trucks that tow bring their trailer in their own prefab (a scene cannot name an object of a car
    // that is only made at run time): take the car's "Trailer" when the scene names none.
    if (!trailer && myPlayer) trailer = myPlayer->findChild("Trailer");
    if (trailer) {
        currentTrailerJoint = trailer->getComponent<rw::ConfigurableJoint>();
        currentTrailerBody = trailer->getComponent<rw::Rigidbody>();
    }
    applySky(script_levelData->Skyboxsky);
}

// Changes the render settings current for this engine. Only rainy and night also set the ambient
// sky colour; the other skies leave it as the scene has it.
void GameManager::applySky(skyBoxSky sky) {
    rw::RenderSettings& settings = rw::RenderSettings::current(engine());
    switch (sky) {
        case skyBoxSky::sunny:
            settings.skybox = sunnySkyBox;
            break;
        case skyBoxSky::sunny2:
            settings.skybox = sunnySkyBox_2;
            break;
        case skyBoxSky::skybox_1:
            settings.skybox = skybox_1;
            break;
        case skyBoxSky::skybox_2:
            settings.skybox = skybox_2;
            break;
        case skyBoxSky::skybox_3:
            settings.skybox = skybox_3;
            break;
        case skyBoxSky::skybox_4:
            settings.skybox = skybox_4;
            break;
        case skyBoxSky::rainy: {
            settings.skybox = rainySkyBox;
            settings.ambientSkyColor = rw::Color(0, 0, 0, 0);
            // The rain belongs to the rainy sky: the first child of the main camera.
            if (rw::Camera* cam = rw::Camera::main(engine()))
                if (rw::Transform* child = cam->transform().getChild(0)) child->gameObject().setActive(true);
            break;
        }
        case skyBoxSky::night:
            settings.skybox = nightSkyBox;
            settings.ambientSkyColor = rw::Color(0, 0.2f, 0.3f, 0);
            break;
    }
}

// The switch into Gameplay: the clock, crashes and winning all wait for it. Apart from the two end
// states checked below, it replaces whatever state is set, Tutorial included.
rw::TimedSequence GameManager::DelayInGameStart(float _delay) {
    co_await rw::Wait(_delay);
    // A level given up (or otherwise ended) before its start stays ended: nothing brings a failed
    // level back into play, so neither the clock nor the music may start under its result screen.
    if (StaticVariables::enum_GameState == e_GameState::LevelFail ||
        StaticVariables::enum_GameState == e_GameState::LevelComplete) {
        logInfo("the level ended before play started");
        co_return;
    }
    StaticVariables::enum_GameState = e_GameState::Gameplay;
    if (SoundManager::staticscript) SoundManager::staticscript->InGameMusic();
}

// ---- the frame: camera freeze and mission clock -----------------------------------------------

std::string GameManager::FormatClock(float remainingSeconds) {
    // Whole seconds first, so that 59.7 s shows "1:00" (not "0:60").
    long total = std::lround(remainingSeconds);
    // A negative time would put minus signs into both parts of the text.
    if (total < 0) total = 0;
    return std::to_string(total / 60) + ":" + (total % 60 < 10 ? "0" : "") + std::to_string(total % 60);
}

void GameManager::onFrame() {
    // Runs before the state check, so the camera is held in any game state. While the flag is set,
    // the pivot is put back to a 20 degree tilt on every frame, until unFreezCam clears the flag
    // about two seconds later.
    if (resetCam) {
        if (cameraPivot) cameraPivot->transform().setEulerAngles({20, 0, 0});
        logInfo("freez cam");
        ScheduleCall(&GameManager::unFreezCam, 2.0f);
    }
    // Time stands still outside Gameplay, which covers the opening, the tutorial and the result
    // screens.
    if (StaticVariables::enum_GameState != e_GameState::Gameplay || !script_levelData) return;
    float dt = engine().time().deltaTime();
    switch (script_levelData->enum_missionType) {
        case e_MissionType::Crash:
            mf_playTime += dt;
            break;
        case e_MissionType::TimerBased:
            mf_remainingTime -= dt;
            // Tested before the text is written. LevelFail changes the state, so the check above
            // keeps later frames from failing the level again.
            if (mf_remainingTime <= 0) {
                LevelFail();  // out of time: no pre-fail offer; the display keeps its last value
                return;
            }
            if (mtext_timer) mtext_timer->setText(FormatClock(mf_remainingTime));
            break;
        default:
            break;
    }
}

// ---- outcomes ---------------------------------------------------------------------------------

void GameManager::LevelComplete() {
    // Accepts only the first call: the state changes at once, so the further calls scheduled by
    // the car's other colliders return here.
    if (StaticVariables::enum_GameState != e_GameState::Gameplay) return;
    StaticVariables::enum_GameState = e_GameState::LevelComplete;
    // The level is won: an open crash offer no longer applies.
    if (mg_preLevelFailUI && mg_preLevelFailUI->activeSelf()) PreLevelFailUIOFF();
    UIHandler* ui = UIHandler::staticscript;
    // With no level data the mission counts as None: no stars and no result screen, but the
    // unlocking, the sound and the advert below still run.
    e_MissionType mission = script_levelData ? script_levelData->enum_missionType : e_MissionType::None;
    if (mission == e_MissionType::TimerBased) {
        // The share of time left is cut to a whole number, so the limits include their fractions:
        // with 60 s allowed, 6.5 s left is 10.8, cut to 10, for 1 star; 36.5 s left is 60.8, cut
        // to 60, for 2 stars; 37 s left gives 61 and 3 stars. The check on the limit avoids
        // dividing by zero.
        int percent =
            mf_timeSetInitial > 0 ? static_cast<int>(mf_remainingTime / mf_timeSetInitial * 100.0f) : 0;
        // The value for the screen is not the star count: the lowest band passes 4 where the stars
        // are 1, while the other two bands agree.
        int screenValue = percent <= 10 ? 4 : percent <= 60 ? 2 : 3;
        int stars = percent <= 10 ? 1 : percent <= 60 ? 2 : 3;
        // Set before the result screen is opened, so that the screen can already read this run's
        // stars.
        mi_starsEarned = stars;
        if (ui) ui->LevelCompleteUI(screenValue);
        StarCheck(stars);
    } else if (mission == e_MissionType::Crash) {
        mi_starsEarned = 3;
        if (ui) ui->LevelCompleteUI(3);
        Progress::store(engine()).SetInt(StaticVariables::levelStarsKey(StaticVariables::sv_ilevelSelected),
                                         3);
        StarCheck(3);
    }
    Progress::raiseUnlockedLevel(engine(), StaticVariables::sv_ilevelSelected + 1);
    if (SoundManager::staticscript) {
        // The win jingle in place of the driving music.
        SoundManager::staticscript->StopIngameSound();
        SoundManager::staticscript->LevelWin();
    }
    if (AdManager* ads = AdManager::Instance(engine())) ads->ShowInterstitial();
}

// Keeps the best result for the selected level: with 2 stored, a replay worth 1 changes nothing
// and one worth 3 replaces it.
void GameManager::StarCheck(int _star) {
    rw::SettingsStore& store = Progress::store(engine());
    std::string key = StaticVariables::levelStarsKey(StaticVariables::sv_ilevelSelected);
    if (store.GetInt(key) < _star) store.SetInt(key, _star);
}

// Passes on the next level number just as a win does, but stores no stars and leaves
// sv_ilevelSelected unchanged.
void GameManager::Skiplevel() {
    Progress::raiseUnlockedLevel(engine(), StaticVariables::sv_ilevelSelected + 1);
    // The theme being played (its scene holds the next level too).
    engine().scenes().loadScene(engine().scenes().activeSceneName());
}

// Opens the continue offer after a crash. The state stays Gameplay, so a finish already on its way
// is still accepted by LevelComplete, which then closes the offer.
void GameManager::PreLevelFail() {
    // A fall while the tutorial is up is not a crash: the car quietly goes back to its start.
    if (StaticVariables::enum_GameState == e_GameState::Tutorial) {
        ReturnToStart();
        return;
    }
    if (StaticVariables::enum_GameState != e_GameState::Gameplay) return;
    logInfo("pre game fail");
    PreLevelFailUI();
    if (SoundManager::staticscript) SoundManager::staticscript->LevelFail();
}

void GameManager::ReturnToStart() {
    if (!myPlayer || !script_levelData || !script_levelData->mt_startPosition) return;
    logInfo("the car fell during the tutorial: back to the start");
    myPlayer->transform().setPosition(script_levelData->mt_startPosition->position());
    myPlayer->transform().setRotation(script_levelData->mt_startPosition->rotation());
    // Moving the transform does not stop the body; without this the car would keep its falling
    // speed at the start position.
    if (auto* body = myPlayer->getComponent<rw::Rigidbody>()) {
        body->setVelocity(rw::Vector3::zero());
        body->setAngularVelocity(rw::Vector3::zero());
    }
    // The trailer has a body of its own, so its speeds are cleared separately. The pointer may
    // outlive the trailer, hence the isDestroyed check.
    if (currentTrailerBody && !currentTrailerBody->isDestroyed()) {
        currentTrailerBody->setVelocity(rw::Vector3::zero());
        currentTrailerBody->setAngularVelocity(rw::Vector3::zero());
    }
}

void GameManager::PreLevelFailUI() {
    if (mg_preLevelFailUI) mg_preLevelFailUI->setActive(true);
}

void GameManager::PreLevelFailUIOFF() {
    logInfo("prelevefailui off");
    if (mg_preLevelFailUI) mg_preLevelFailUI->setActive(false);
}

// Ends the level from whatever state it is in. There is no state check as in LevelComplete, so the
// caller decides that the level is really lost. The new state stops the clock and keeps a waiting
// DelayInGameStart from starting play.
void GameManager::LevelFail() {
    logError("Show level fail");
    if (SoundManager::staticscript) SoundManager::staticscript->StopIngameSound();
    StaticVariables::enum_GameState = e_GameState::LevelFail;
    if (UIHandler::staticscript) UIHandler::staticscript->LevelFailUI();
}

// Settles the offer: an earned video continues the run, otherwise the level fails.
void GameManager::RewardVideoAndGo() {
    if (checkLevelFailVideo) {
        logInfo("Game continued");
        PreLevelFailUIOFF();
        WatchVideoToResumePreFail();
    } else {
        logInfo("game fail");
        LevelFail();
    }
}

void GameManager::WatchVideoToResumePreFail() {
    // The continue settles the crash that opened the offer: crash calls still on their way from the
    // same fall (each collider of the car that touched a crash sensor sends one) must not reopen it.
    std::vector<AiDestroyer*> sensors;
    engine().findObjectsOfType(sensors, true);
    for (AiDestroyer* sensor : sensors) sensor->CancelScheduledCall("CallPreGameFailPopUp");
    // Covers the screen first, so the jump to the save point is not seen.
    FadeRetryImageOn();
    SavePointHandler* saves = SavePointHandler::_instance;
    if (!saves || !saves->LastSavePointTransform) {
        // No save point reached yet: the level starts over.
        engine().scenes().reloadScene();
    } else if (!saves->LastSavePointTransformTrailer && myPlayer) {
        if (currentCarController) {
            currentCarController->repairNow = true;
            // Holds the car in place; the steps here set the brake, the repair flag and gravity,
            // and UndoingResets has to put back all three.
            currentCarController->handbrakeInput = 1000000.0f;
        }
        auto* body = myPlayer->getComponent<rw::Rigidbody>();
        if (body) body->setVelocity(rw::Vector3::zero());
        ScheduleCall(&GameManager::UndoingResets, 1.0f);
        myPlayer->transform().setPosition(saves->LastSavePointTransform->position());
        myPlayer->transform().setRotation(saves->LastSavePointTransform->rotation());
        // With gravity off the car does not drop at the save point while the screen is still
        // covered.
        if (body) body->setUseGravity(false);
    }
    // Runs whichever branch was taken above. Locking two joint angles keeps the trailer from
    // swinging against the car during the move; ResettingTrailers frees them after 0.2 s, well
    // before the car's own release at 1 s.
    if (currentTrailerJoint && !currentTrailerJoint->isDestroyed()) {
        currentTrailerJoint->angularXMotion = rw::JointMotion::Locked;
        currentTrailerJoint->angularYMotion = rw::JointMotion::Locked;
        if (currentTrailerBody) {
            currentTrailerBody->setVelocity(rw::Vector3::zero());
            currentTrailerBody->setAngularVelocity(rw::Vector3::zero());
            currentTrailerBody->setUseGravity(false);
        }
        ScheduleCall(&GameManager::ResettingTrailers, 0.2f);
    }
    // onFrame sees this flag on its next run and holds the camera for about two seconds.
    resetCam = true;
}

// Counterpart of the hold in WatchVideoToResumePreFail. If it did not run, the car would stay
// braked and without gravity. A new temporary change made there needs its reversal here.
void GameManager::UndoingResets() {
    if (currentCarController) {
        currentCarController->repairNow = false;
        currentCarController->handbrakeInput = 0.0f;
    }
    if (myPlayer)
        if (auto* body = myPlayer->getComponent<rw::Rigidbody>()) body->setUseGravity(true);
}

void GameManager::ResettingTrailers() {
    // Checked again because the joint may have been destroyed during the 0.2 s since the call was
    // scheduled.
    if (!currentTrailerJoint || currentTrailerJoint->isDestroyed()) return;
    currentTrailerJoint->angularXMotion = rw::JointMotion::Limited;
    currentTrailerJoint->angularYMotion = rw::JointMotion::Limited;
    if (currentTrailerBody) currentTrailerBody->setUseGravity(true);
}

void GameManager::FadeRetryImageOn() {
    if (fadeImageRetry) {
        fadeImageRetry->setEnabled(true);
        // The last continue's fade left the picture clear: every continue starts from a covered screen.
        fadeImageRetry->crossFadeAlpha(1.0f, 0.0f, false);
    }
    ScheduleCall(&GameManager::FadeRetryImageOff, 1.2f);
}

void GameManager::FadeRetryImageOff() {
    if (fadeImageRetry) fadeImageRetry->crossFadeAlpha(0.0f, 1.0f, false);
    // Two seconds leave room for the one-second fade; disabling the image sooner would cut it off.
    ScheduleCall(&GameManager::DeactivateRetryFadeImage, 2.0f);
}

void GameManager::DeactivateRetryFadeImage() {
    if (fadeImageRetry) fadeImageRetry->setEnabled(false);
}

void GameManager::ClosePrefailPopUpAutomatic() {
    StartSequence("ClosePrefailPopUpAutomatic", ClosePrefailPopUpAutomaticSequence());
}

// One tick of the countdown: each run waits a second, adds one to cnt and starts the next.
// Counting from 0, the fifth tick brings cnt to 5 and fails the level about five seconds after the
// start.
rw::TimedSequence GameManager::ClosePrefailPopUpAutomaticSequence() {
    co_await rw::Wait(1.0f);
    ++cnt;
    // Started before the limit is tested, so that StopCountCoroutine can also remove this next
    // tick; started afterwards, it would go on counting under the result screen.
    StartSequence("ClosePrefailPopUpAutomatic", ClosePrefailPopUpAutomaticSequence());
    if (cnt >= 5) {
        cnt = 0;
        StopCountCoroutine();
        LevelFail();
    }
}

// Stops a running countdown without failing the level. Clearing cnt gives the next countdown its
// full five ticks.
void GameManager::StopCountCoroutine() {
    cnt = 0;
    StopSequence("ClosePrefailPopUpAutomatic");
}

// The strings are the names under which fields and operations are exposed, and scene data refers
// to them, so keep them when a C++ member is renamed. script_levelData and myPlayer are not
// listed: SetLevelData fills them at run time.
RW_COMPONENT(GameManager) {
    r.field("mtext_timer", &GameManager::mtext_timer)
        .field("mf_remainingTime", &GameManager::mf_remainingTime)
        .field("mf_playTime", &GameManager::mf_playTime)
        .field("mi_numberOfParkings", &GameManager::mi_numberOfParkings)
        .field("mg_parkingSpots", &GameManager::mg_parkingSpots)
        .field("mf_timeSetInitial", &GameManager::mf_timeSetInitial)
        .field("fadeImage", &GameManager::fadeImage)
        .field("helpImage", &GameManager::helpImage)
        .field("fadeImageRetry", &GameManager::fadeImageRetry)
        .field("checkPointText", &GameManager::checkPointText)
        .field("handHelp", &GameManager::handHelp)
        .field("checkLevelFailVideo", &GameManager::checkLevelFailVideo)
        .field("mg_preLevelFailUI", &GameManager::mg_preLevelFailUI)
        .field("Watch_Video", &GameManager::Watch_Video)
        .field("mg_playerCarArrayTrailer", &GameManager::mg_playerCarArrayTrailer)
        .field("currentTrailerBody", &GameManager::currentTrailerBody)
        .field("watchVideoToContinueText", &GameManager::watchVideoToContinueText)
        .field("cameraPivot", &GameManager::cameraPivot)
        .field("sunnySkyBox", &GameManager::sunnySkyBox)
        .field("sunnySkyBox_2", &GameManager::sunnySkyBox_2)
        .field("rainySkyBox", &GameManager::rainySkyBox)
        .field("nightSkyBox", &GameManager::nightSkyBox)
        .field("skybox_1", &GameManager::skybox_1)
        .field("skybox_2", &GameManager::skybox_2)
        .field("skybox_3", &GameManager::skybox_3)
        .field("skybox_4", &GameManager::skybox_4)
        .field("resetCam", &GameManager::resetCam)
        .field("currentCarController", &GameManager::currentCarController)
        .field("currentTrailerJoint", &GameManager::currentTrailerJoint)
        .field("cnt", &GameManager::cnt)
        .field("mi_starsEarned", &GameManager::mi_starsEarned)
        .field("mi_carSelected", &GameManager::mi_carSelected)
        .field("mainCamera", &GameManager::mainCamera)
        .field("Watch_Video_InGame", &GameManager::Watch_Video_InGame)
        .field("closeBtn", &GameManager::closeBtn)
        .field("selectedCarIndex", &GameManager::selectedCarIndex)
        .op("SetLevelData", &GameManager::SetLevelData)
        .op("ResetCamera", &GameManager::ResetCamera)
        .op("unFreezCam", &GameManager::unFreezCam)
        .op("ShowHandHelp", &GameManager::ShowHandHelp)
        .op("HideHandHelp", &GameManager::HideHandHelp)
        .op("SelectVehicle", &GameManager::SelectVehicle)
        .op("Pause", &GameManager::Pause)
        .op("Resume", &GameManager::Resume)
        .op("LevelComplete", &GameManager::LevelComplete)
        .op("StarCheck", &GameManager::StarCheck)
        .op("Skiplevel", &GameManager::Skiplevel)
        .op("PreLevelFail", &GameManager::PreLevelFail)
        .op("PreLevelFailUI", &GameManager::PreLevelFailUI)
        .op("ReturnToStart", &GameManager::ReturnToStart)
        .op("PreLevelFailUIOFF", &GameManager::PreLevelFailUIOFF)
        .op("LevelFail", &GameManager::LevelFail)
        .op("RewardVideoAndGo", &GameManager::RewardVideoAndGo)
        .op("WatchVideoToResumePreFail", &GameManager::WatchVideoToResumePreFail)
        .op("ClosePrefailPopUpAutomatic", &GameManager::ClosePrefailPopUpAutomatic)
        .op("StopCountCoroutine", &GameManager::StopCountCoroutine)
        .op("FadeRetryImageOn", &GameManager::FadeRetryImageOn)
        .op("FadeRetryImageOff", &GameManager::FadeRetryImageOff)
        .op("DeactivateRetryFadeImage", &GameManager::DeactivateRetryFadeImage)
        .op("UndoingResets", &GameManager::UndoingResets)
        .op("ResettingTrailers", &GameManager::ResettingTrailers);
}

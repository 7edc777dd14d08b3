#pragma once
// The controller of a gameplay scene: the opening fade and help picture, turning the selected level's
// definition into a running level (the car at its start, the mission clock, the trailer, the sky),
// the mission clock each frame, the gameplay adverts, and the level's outcomes: complete with stars
// and unlocking, skip, the pre-fail pop-up, fail, and continuing from the last save point.

#include <string>
#include <vector>

#include "game/state/StaticVariables.h"
#include "platform/core/Component.h"
#include "platform/core/TimedSequence.h"
#include "platform/render/Material.h"

namespace rw {
class Text;
class Image;
class Rigidbody;
class ConfigurableJoint;
class VehicleController;
}  // namespace rw
class LevelData;

class GameManager : public rw::Component {
public:
    static GameManager* staticscript;

    rw::Text* mtext_timer = nullptr;  ///< mission clock; its parent object is the clock panel
    float mf_remainingTime = 0;       ///< s left on a TimerBased mission
    float mf_playTime = 0;            ///< s played on a Crash mission
    int mi_numberOfParkings = 0;
    std::vector<rw::GameObject*> mg_parkingSpots;
    float mf_timeSetInitial = 0;     ///< s, the limit the mission started with
    rw::Image* fadeImage = nullptr;  ///< opening fade
    rw::Image* helpImage = nullptr;
    rw::Image* fadeImageRetry = nullptr;       ///< fade played when the player continues
    rw::GameObject* checkPointText = nullptr;  ///< checkpoint message, shown by save points
    rw::GameObject* handHelp = nullptr;
    bool checkLevelFailVideo = false;  ///< a continue video was earned
    rw::GameObject* mg_preLevelFailUI = nullptr;
    rw::GameObject* Watch_Video = nullptr;
    std::vector<rw::GameObject*> mg_playerCarArrayTrailer;  ///< per car number - 1: its trailer or empty
    rw::Rigidbody* currentTrailerBody = nullptr;
    rw::GameObject* watchVideoToContinueText = nullptr;
    rw::GameObject* cameraPivot = nullptr;  ///< held level while the camera is frozen
    // Sky materials, one per skyBoxSky value (scene data names them, e.g. "Sky_Night").
    rw::MaterialPtr sunnySkyBox, sunnySkyBox_2, rainySkyBox, nightSkyBox, skybox_1, skybox_2, skybox_3,
        skybox_4;
    bool resetCam = false;
    LevelData* script_levelData = nullptr;
    rw::VehicleController* currentCarController = nullptr;
    rw::ConfigurableJoint* currentTrailerJoint = nullptr;
    rw::GameObject* myPlayer = nullptr;
    int cnt = 0;             ///< ticks of the automatic pop-up close
    int mi_starsEarned = 0;  ///< stars of this run (0 until the level is won), for the result screen
    // Declared for the scene; not used by any step.
    int mi_carSelected = 0;
    rw::Transform* mainCamera = nullptr;
    rw::GameObject* Watch_Video_InGame = nullptr;
    rw::Image* closeBtn = nullptr;
    std::vector<rw::VehicleController*> selectableVehicles;
    int selectedCarIndex = 0;

    void onCreate() override;
    void onStart() override;
    void onFrame() override;
    void onDisable() override;

    void SetLevelData(rw::GameObject* _levelDataObject);
    rw::TimedSequence DelayInGameStart(float _delay);
    void ResetCamera() { resetCam = true; }
    void unFreezCam() { resetCam = false; }
    void ShowHandHelp();
    void HideHandHelp();
    void SelectVehicle(int index) { selectedCarIndex = index; }
    void Pause() {}
    void Resume() {}

    // Outcomes.
    void LevelComplete();
    void StarCheck(int _star);
    void Skiplevel();
    void PreLevelFail();
    void PreLevelFailUI();
    /// Puts the car (and its trailer) back at the level's start, at rest.
    void ReturnToStart();
    void PreLevelFailUIOFF();
    void LevelFail();
    void RewardVideoAndGo();
    void WatchVideoToResumePreFail();
    void ClosePrefailPopUpAutomatic();
    void StopCountCoroutine();
    void FadeRetryImageOn();
    void FadeRetryImageOff();
    void DeactivateRetryFadeImage();
    void UndoingResets();
    void ResettingTrailers();

    /// The clock text for a remaining time: whole seconds first, then "m:ss" (59.7 s → "1:00").
    static std::string FormatClock(float remainingSeconds);

private:
    rw::TimedSequence ImageFadeOne();
    rw::TimedSequence ImageFadeZero();
    rw::TimedSequence fadeInHelpImage();
    rw::TimedSequence fadeOutHelpImage();
    rw::TimedSequence AutoCamDeactivate();
    rw::TimedSequence Callmainad();
    rw::TimedSequence ClosePrefailPopUpAutomaticSequence();
    void applySky(skyBoxSky sky);
};

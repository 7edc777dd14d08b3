/*
 * Builds a complete in-game scene for screen tests and brings it to the point where play is under
 * way. Constructing the fixture first writes a temporary assets folder and then creates an engine
 * that reads from it; start() loads the scene text, runs one frame and sets the two global states.
 * Tests then act on objects by path and read the outcome through small queries. The states are
 * statics shared by the whole program, so they outlast a fixture and are set again on each start.
 */
#pragma once
// A small gameplay scene with everything the in-game screens talk to: the level controller, the
// in-game screen controller, the button router, the sound player, the advert manager, the touch
// camera rig, a save-point registry, the driver's car and the screen roots (play area,
// level-complete, level-fail, pause, pre-fail pop-up, warning panel). The assets folder is a
// temporary one holding only empty stand-in scenes, so scene changes can be followed by name.

#include <gtest/gtest.h>

#include <string>

#include "game/screens/UiFixture.h"
#include "game/state/StaticVariables.h"
#include "platform/core/Engine.h"
#include "platform/vehicle/VehicleController.h"
#include "support/TempDir.h"

namespace hudtest {

// Components refer to each other by object path, so renaming or moving an object means changing
// each path that names it. The level-complete, level-fail, pause and pre-fail roots start
// inactive. The warning panel is active but scaled to zero, so its active state does not tell
// whether it can be seen. The pause panel and its two side buttons start at their Out positions,
// for example [0, 800] for the panel, and the other three pause buttons at zero scale, ready for
// the opening animation.
inline const char* kHudScene = R"({"objects": [
  {"name": "Ads", "components": [{"type": "AdManager"}]},
  {"name": "Sound", "components": [{"type": "SoundManager", "audio_levelFail": "Sound/Fail", "audio_inGame": "Sound/Music"}],
   "children": [
     {"name": "Fail", "components": [{"type": "AudioSource", "clip": "level_fail", "playOnCreate": false}]},
     {"name": "Music", "components": [{"type": "AudioSource", "clip": "music_gameplay_1", "playOnCreate": false, "loop": true}]}]},
  {"name": "Car Camera Rig", "components": [{"type": "CameraTouchMovementControl"}]},
  {"name": "LevelDef", "components": [{"type": "LevelData", "enum_missionType": "TimerBased", "mf_timer": [90]}]},
  {"name": "Saves", "components": [{"type": "SavePointHandler", "LastSavePointTransform": "SavePoint"}]},
  {"name": "SavePoint", "position": [0, 2, 50]},
  {"name": "Level", "components": [{"type": "GameManager", "mg_preLevelFailUI": "Canvas/PreFail",
      "fadeImage": "Canvas/Fade", "helpImage": "Canvas/Help", "fadeImageRetry": "Canvas/RetryFade"}]},
  {"name": "Router", "components": [{"type": "UIInputHandler", "UIhandpage": true}]},
  {"name": "UI", "components": [{"type": "UIHandler", "mg_playArea": "Canvas/PlayArea", "mg_levelFailUI": "Canvas/LevelFail",
      "mg_levelCompleteUI": "Canvas/LevelComplete", "mg_pauseUI": "Canvas/Pause", "mg_parkBetterUI": "Canvas/Warning",
      "mtext_warningText": "Canvas/Warning/Text", "mtext_cashEarned": "Canvas/LevelComplete/CashEarned",
      "mtext_playerMoney": "Canvas/Money", "totalScoreTxt": "Canvas/LevelComplete/Total"}]},
  {"name": "Car", "components": [{"type": "Rigidbody", "useGravity": false}, {"type": "VehicleController"},
                                 {"type": "PlayerManager"}]},
  {"name": "Canvas", "components": [{"type": "RectTransform"}, {"type": "Canvas"}], "children": [
    {"name": "PlayArea", "components": [{"type": "RectTransform"}], "children": [
      {"name": "PauseBtn", "components": [{"type": "RectTransform"}, {"type": "Image"}]}]},
    {"name": "LevelComplete", "active": false,
     "components": [{"type": "RectTransform"}, {"type": "Image", "color": [0.1, 0.2, 0.3, 0.6]},
       {"type": "LevelWinTween", "nextBtn": "Canvas/LevelComplete/Next", "homeBtn": "Canvas/LevelComplete/Home",
        "doubleCoinsBtn": "Canvas/LevelComplete/Double", "watchVideoBtn": "Canvas/LevelComplete/Video"}],
     "children": [
       {"name": "Next", "position": [300, -200, 0], "components": [{"type": "RectTransform"}, {"type": "Image"}]},
       {"name": "Home", "position": [-300, -200, 0], "components": [{"type": "RectTransform"}, {"type": "Image"}]},
       {"name": "Double", "position": [0, -100, 0], "components": [{"type": "RectTransform"}, {"type": "Image"}]},
       {"name": "Video", "position": [120, 40, 0], "components": [{"type": "RectTransform"}, {"type": "Image"}]},
       {"name": "CashEarned", "components": [{"type": "RectTransform"}, {"type": "Text", "text": "-"}]},
       {"name": "Total", "components": [{"type": "RectTransform"}, {"type": "Text", "text": "-"}]}]},
    {"name": "LevelFail", "active": false, "components": [{"type": "RectTransform"}, {"type": "Image"}]},
    {"name": "Pause", "active": false,
     "components": [{"type": "RectTransform"}, {"type": "Image", "color": [0.1, 0.2, 0.3, 0]},
       {"type": "PauseUITween", "mg_resume": "Canvas/Pause/Resume", "mg_retry": "Canvas/Pause/Retry",
        "mg_sound": "Canvas/Pause/Sound", "script_Panel": "Canvas/Pause/Panel", "script_more": "Canvas/Pause/More",
        "script_home": "Canvas/Pause/Home", "mv_Panel": [0, 0], "mv_more": [500, -250], "mv_home": [-500, -250],
        "mv_PanelOut": [0, 800], "mv_moreOut": [900, -250], "mv_homeOut": [-900, -250]}],
     "children": [
       {"name": "Panel", "components": [{"type": "RectTransform", "anchoredPosition": [0, 800]}, {"type": "SlideUI"}]},
       {"name": "Home", "components": [{"type": "RectTransform", "anchoredPosition": [-900, -250]}, {"type": "SlideUI"}]},
       {"name": "More", "components": [{"type": "RectTransform", "anchoredPosition": [900, -250]}, {"type": "SlideUI"}]},
       {"name": "Resume", "scale": [0, 0, 1], "components": [{"type": "RectTransform"}, {"type": "Image"}]},
       {"name": "Retry", "scale": [0, 0, 1], "components": [{"type": "RectTransform"}, {"type": "Image"}]},
       {"name": "Sound", "scale": [0, 0, 1], "components": [{"type": "RectTransform"}, {"type": "Image"}]}]},
    {"name": "PreFail", "active": false,
     "components": [{"type": "RectTransform"}, {"type": "Image", "color": [0, 0, 0, 0.5]},
       {"type": "LevelFailTween", "retryBtn": "Canvas/PreFail/Retry", "homeBtn": "Canvas/PreFail/Home",
        "moregamesBtn": "Canvas/PreFail/More", "watchVideoBtn": "Canvas/PreFail/Video"},
       {"type": "PreLevelFail", "Resumeimage": "Canvas/PreFail/Radial"}],
     "children": [
       {"name": "Retry", "position": [-200, -150, 0], "components": [{"type": "RectTransform"}, {"type": "Image"}]},
       {"name": "Home", "position": [200, -150, 0], "components": [{"type": "RectTransform"}, {"type": "Image"}]},
       {"name": "More", "position": [0, -250, 0], "components": [{"type": "RectTransform"}, {"type": "Image"}]},
       {"name": "Video", "position": [0, 50, 0], "components": [{"type": "RectTransform"}, {"type": "Image"}]},
       {"name": "Radial", "components": [{"type": "RectTransform"}, {"type": "Image", "imageType": "Filled", "fillMethod": "Radial360"}]}]},
    {"name": "Warning", "scale": [0, 0, 0], "components": [{"type": "RectTransform"}], "children": [
      {"name": "Text", "components": [{"type": "RectTransform"}, {"type": "Text", "text": ""}]}]},
    {"name": "Money", "components": [{"type": "RectTransform"}, {"type": "Text", "text": "-"}]},
    {"name": "Fade", "components": [{"type": "RectTransform"}, {"type": "Image"}]},
    {"name": "Help", "components": [{"type": "RectTransform"}, {"type": "Image"}]},
    {"name": "RetryFade", "components": [{"type": "RectTransform"}, {"type": "Image"}]}]}
]})";

/// Writes the stand-in scenes into a temporary assets folder.
inline rw::EngineConfig standInAssets(const rw::test::TempDir& dir) {
    // The build list and the loop below name the same six scenes, so a scene added to one belongs
    // in the other too.
    dir.write(
        "scenes/build.json",
        R"({"scenes": ["Splash", "MenuScene", "LoadScene", "CarSelection", "LevelSelection", "Game_Theme_1"]})");
    // All of these files have the same content, one object called StandIn, so only the active
    // scene name tells them apart.
    for (const char* name :
         {"Splash", "MenuScene", "LoadScene", "CarSelection", "LevelSelection", "Game_Theme_1"})
        dir.write(std::string("scenes/") + name + ".json", R"({"objects": [{"name": "StandIn"}]})");
    rw::EngineConfig config;
    // The configuration gets only the folder's path, so the caller has to keep the folder alive
    // for as long as an engine uses it.
    config.assetsDir = dir.path();
    return config;
}

/// The gameplay scene above, loaded and started (one frame run), with the menu state at Gameplay
/// (as the front end leaves it) and the game state at Gameplay (play under way).
struct AssetsFolder {
    // Wrapped in a struct so that the folder can be a base class; a plain member of the fixture
    // would be constructed after the UiScene base that needs it.
    rw::test::TempDir m_assets;
};

// Bases are constructed in the order listed, so the folder has to stay first: its contents are
// written while the argument for UiScene is being worked out. Destruction runs the other way
// round, engine first and folder last. The private base keeps the folder out of the tests' reach,
// while the scene helpers stay public.
class HudScene : private AssetsFolder, public uitest::UiScene {
public:
    // The folder (a base, so it exists before the engine that reads it) outlives the engine.
    HudScene() : UiScene(standInAssets(m_assets)) {}

    void start(const char* json = kHudScene) {
        load(json, "Game_Theme_1");
        // The frame comes before the states are set, so whatever the components do to them while
        // starting is overwritten.
        run(uitest::kDt);
        StaticVariables::enum_MenuState = e_MenuState::Gameplay;
        StaticVariables::enum_GameState = e_GameState::Gameplay;
    }
    /// Whether the driver's car takes driving input.
    bool carControlled() const;
    // Looks only at the object's own flag and not at its parents: Canvas/Pause/Resume counts as
    // shown even while the pause root is inactive. A path that finds nothing gives false, the same
    // answer as a hidden object, so paths must match the scene text exactly.
    bool shown(std::string_view path) const {
        rw::GameObject* o = obj(path);
        return o && o->activeSelf();
    }
};

// Needs an object called Car with a VehicleController. The default scene has one, and a scene
// passed to start() must have one too before this is called.
inline bool HudScene::carControlled() const {
    return comp<rw::VehicleController>("Car")->canControl;
}

}  // namespace hudtest

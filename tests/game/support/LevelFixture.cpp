/*
 * Builds a small gameplay scene from JSON text, so that level-play tests run without the game's
 * own scene files. A test calls build, which makes an engine, fills its store and the static
 * selections, and then loads the scene whose managers read them. It then calls startPlay, which
 * steps frames until the game state is Gameplay. The order inside build matters, since whatever
 * the managers look at on loading must be there already.
 */
#include "game/support/LevelFixture.h"

#include "platform/core/DataValue.h"

namespace rw::test {

namespace {
// Objects refer to each other by path from the scene's root, so renaming or moving one means
// changing each path that names it. The three levels start inactive and are listed in level order.
// L3 differs from L1 in naming no sky and having a single save point.
const char* kScene = R"({"objects": [
  {"name": "Managers", "components": [
     {"type": "GameManager", "mtext_timer": "Canvas/TimerPanel/Timer", "fadeImage": "Canvas/Fade",
      "fadeImageRetry": "Canvas/FadeRetry", "helpImage": "Canvas/Help", "checkPointText": "Canvas/CheckPoint",
      "handHelp": "Canvas/Hand", "mg_preLevelFailUI": "Canvas/PreFail", "cameraPivot": "Rig/Pivot",
      "nightSkyBox": "Sky_Night", "sunnySkyBox": "Sky_Sunny"},
     {"type": "LevelManager", "mg_levelDataArray": ["Levels/L1", "Levels/L2", "Levels/L3"]},
     {"type": "SavePointHandler"},
     {"type": "TutorialHandler", "mg_tutorialPage": "Canvas/Tutorial", "mg_btnOk": "Canvas/Tutorial/Ok",
      "mtext_instructions": "Canvas/Tutorial/Text", "mg_tutorialAlpha": "Canvas/Dim", "tutorialPannel": "Canvas/Tutorial"}]},
  {"name": "Rig", "children": [{"name": "Pivot", "rotation": [35, 40, 0]}]},
  {"name": "Levels", "children": [
     {"name": "L1", "active": false, "components": [{"type": "LevelData", "enum_missionType": "TimerBased",
        "mt_startPosition": "Levels/L1/Start", "mf_timer": [90], "Skyboxsky": "night", "levelFailCollider": "Levels/L1/Fail"}],
      "children": [{"name": "Start", "position": [0, 0.6, 0]}, {"name": "Fail"},
                   {"name": "SaveA", "position": [0, 1, 50], "rotation": [0, 10, 0], "components": [{"type": "SavePoint"}]},
                   {"name": "SaveB", "position": [0, 1, 90], "rotation": [0, 20, 0], "components": [{"type": "SavePoint"}]}]},
     {"name": "L2", "active": false, "components": [{"type": "LevelData", "enum_missionType": "Crash",
        "mt_startPosition": "Levels/L2/Start", "mf_timer": [0], "levelFailCollider": "Levels/L2/Fail"}],
      "children": [{"name": "Start", "position": [5, 0.6, 0]}, {"name": "Fail"}]},
     {"name": "L3", "active": false, "components": [{"type": "LevelData", "enum_missionType": "TimerBased",
        "mt_startPosition": "Levels/L3/Start", "mf_timer": [90], "levelFailCollider": "Levels/L3/Fail"}],
      "children": [{"name": "Start"}, {"name": "Fail"},
                   {"name": "SaveC", "position": [0, 1, 10], "components": [{"type": "SavePoint"}]}]}]},
  {"name": "Canvas", "components": [{"type": "RectTransform"}, {"type": "Canvas"}], "children": [
     {"name": "TimerPanel", "components": [{"type": "RectTransform"}], "children": [
        {"name": "Timer", "components": [{"type": "RectTransform"}, {"type": "Text", "text": "-"}]}]},
     {"name": "Fade", "components": [{"type": "RectTransform"}, {"type": "Image", "color": [0, 0, 0, 0]}]},
     {"name": "FadeRetry", "components": [{"type": "RectTransform"}, {"type": "Image", "enabled": false}]},
     {"name": "Help", "components": [{"type": "RectTransform"}, {"type": "Image", "enabled": false}]},
     {"name": "CheckPoint", "active": false, "components": [{"type": "RectTransform"}]},
     {"name": "Hand", "active": false, "components": [{"type": "RectTransform"}]},
     {"name": "Dim", "active": false, "components": [{"type": "RectTransform"}]},
     {"name": "Tutorial", "active": false, "components": [{"type": "RectTransform"}], "children": [
        {"name": "Ok", "components": [{"type": "RectTransform"}]},
        {"name": "Text", "components": [{"type": "RectTransform"}, {"type": "Text"}]}]},
     {"name": "PreFail", "active": false, "components": [{"type": "RectTransform"}, {"type": "PreLevelFail"}]}]}
]})";

// A stand-in car: a body the level controller can place, stop and put back.
const char* kCar = R"({"name": "Car", "tag": "Player", "components": [
    {"type": "Rigidbody", "mass": 1200, "useGravity": false},
    {"type": "BoxCollider", "size": [2, 1.4, 4.2]},
    {"type": "VehicleController"}, {"type": "PlayerManager"}, {"type": "CollisionTriggerHandler"}]})";
}  // namespace

// The ASSERT macros return from this function alone, so after a failure the calling test goes on
// unless it checks for that itself.
void LevelFixture::build(int level, bool tutorialDone, int carNumber, const char* carPrefab) {
    // Made before the static selections are set below, because a fresh engine starts with them
    // back at 0.
    engine = std::make_unique<Engine>();
    DataValue car;
    std::string err;
    ASSERT_TRUE(DataValue::parseJson(carPrefab ? carPrefab : kCar, car, err)) << err;
    // The same car data is registered under all fifteen names, so a car number from 1 to 15 finds
    // a prefab, and the number does not change how the car behaves.
    for (int i = 1; i <= 15; ++i) engine->resources().definePrefab("PlayerCar_" + std::to_string(i), car);
    store().SetInt(StaticVariables::sv_ipreftutorial, tutorialDone ? 1 : 0);
    store().SetInt(StaticVariables::sv_iprefLevels, 1);
    // With helpFlag at 0 the key is left out altogether, so the scene sees a store where it was
    // never written.
    if (helpFlag != 0) store().SetInt(StaticVariables::sv_helpShow, helpFlag);
    if (withAdverts) {
        ASSERT_NE(engine->resources().instantiate("AdManager"), nullptr);
    }
    // Set before the scene loads, as the store values above are, so its managers start with the
    // wanted level and car.
    StaticVariables::sv_ilevelSelected = level;
    StaticVariables::sv_iselectedCar = carNumber;
    DataValue scene;
    ASSERT_TRUE(DataValue::parseJson(kScene, scene, err)) << err;
    ASSERT_TRUE(engine->scenes().loadSceneFromData("Game_Theme_1", scene, &err)) << err;
    // gm() dereferences this pointer without a check, so a scene that failed to set up its manager
    // is reported here.
    ASSERT_NE(GameManager::staticscript, nullptr);
}

// Steps at most 1000 frames of 0.02 s, which is 20 s of game time, so a start that hangs fails the
// check below instead of looping forever. If play has already begun, no frame is run.
void LevelFixture::startPlay() {
    for (int i = 0; i < 1000 && StaticVariables::enum_GameState != e_GameState::Gameplay; ++i)
        engine->frame(kDt);
    ASSERT_EQ(StaticVariables::enum_GameState, e_GameState::Gameplay);
}

}  // namespace rw::test

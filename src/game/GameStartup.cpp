#include "game/GameStartup.h"

#include "game/DrawCombinations.h"
#include "game/levelplay/RouteAutopilot.h"
#include "game/settings/DesktopKeys.h"
#include "game/settings/PlayerSettings.h"
#include "game/state/StaticVariables.h"
#include "platform/core/Engine.h"
#include "platform/render/RenderSystem.h"

namespace game {

rw::AppHooks startupHooks() {
    rw::AppHooks hooks;
    hooks.beforeFirstScene = [](rw::Engine& engine, const rw::AppOptions& options, std::string& error) {
        if ((options.level >= 0 || options.car >= 0) && options.scene.empty()) {
            error = "--level and --car need --scene (for example --scene Game_Theme_1)";
            return false;
        }
        if (options.level >= 0) StaticVariables::sv_ilevelSelected = options.level;
        if (options.car >= 0) StaticVariables::sv_iselectedCar = options.car;
        RouteAutopilot::engageAtStart = options.autopilot;
        // The player's settings are read (and applied) before anything plays or draws; a render
        // scale given on the command line (for measurements) wins over the quality's.
        PlayerSettings& settings = PlayerSettings::of(engine);
        if (options.renderScale > 0) settings.keepRenderScale(options.renderScale);
        engine.system<DesktopKeys>();
        // The renderer warms up what the game's scenes draw with, and nothing more.
        engine.system<rw::RenderSystem>().setWarmUpCombinations(gameDrawCombinations());
        // The menus would have left the screen state set; without it every routed button is ignored.
        if (!options.scene.empty() && options.scene != "Splash")
            StaticVariables::enum_MenuState = e_MenuState::Gameplay;
        // The splash scene makes the advert manager, which outlives every scene; a scene started
        // directly gets it first, so that it behaves as in the full flow.
        if (!options.scene.empty() && options.scene != "Splash" &&
            !engine.resources().instantiate("AdManager")) {
            error = "cannot create the advert manager (assets/prefabs/AdManager.json)";
            return false;
        }
        return true;
    };
    return hooks;
}

}  // namespace game

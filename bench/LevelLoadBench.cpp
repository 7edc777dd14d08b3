// Loading a theme's gameplay scene for one level, as the loading screen does at its end (the scene
// replaces the current one and the selected level is built and started). A theme scene builds only
// the level played, so level 1 and level 25 should cost about the same.
// BM_LoadThemeScene/N is level N of "Game_Theme_1".
#include <benchmark/benchmark.h>

#include <memory>
#include <string>

#include "game/state/StaticVariables.h"
#include "platform/core/Engine.h"
#include "platform/core/Log.h"
#include "platform/store/SettingsStore.h"

using namespace rw;

namespace {

void BM_LoadThemeScene(benchmark::State& state) {
    Log::setLevel(LogLevel::Off);
    auto e = std::make_unique<Engine>();
    e->system<SettingsStore>().SetInt(StaticVariables::sv_ipreftutorial, 1);
    StaticVariables::sv_ilevelSelected = static_cast<int>(state.range(0));
    StaticVariables::sv_iselectedCar = 1;
    StaticVariables::enum_MenuState = e_MenuState::Gameplay;
    std::string error;
    if (!e->resources().instantiate("AdManager") || !e->scenes().loadBuildList(&error)) {
        state.SkipWithError(("start: " + error).c_str());
        return;
    }
    for (auto _ : state) {
        if (!e->scenes().loadSceneNow("Game_Theme_1", &error)) {
            state.SkipWithError(error.c_str());
            break;
        }
        e->frame(1.0 / 60);  // the first frame: what was replaced is let go, the level starts
    }
    Log::setLevel(LogLevel::Info);
}
BENCHMARK(BM_LoadThemeScene)->Arg(1)->Arg(25)->Unit(benchmark::kMillisecond);

}  // namespace

// One frame of the real gameplay scene, headless (no drawing): a level of theme 1 with its props,
// traffic and patrol, the HUD, the sound player and the player's car driven by the autopilot, at
// 60 frames a second (a 0.02 s physics step on five frames out of six). The level is started
// afresh every 15 s of play, outside the timing, so that every sample is a level in play.
// BM_GameplayFrame/N is level N; "allocs/frame" is what an average frame allocates (steady driving
// allocates nothing; passing a route marker or a save point switches objects on, which does).
// BM_PropsTestFrame is the same for the props proving ground.
#include <benchmark/benchmark.h>

#include <memory>
#include <string>

#include "AllocationCounter.h"
#include "game/levelplay/RouteAutopilot.h"
#include "game/state/StaticVariables.h"
#include "platform/core/Engine.h"
#include "platform/core/Log.h"
#include "platform/store/SettingsStore.h"

using namespace rw;

namespace {

std::unique_ptr<Engine> startLevel(const char* scene, int level, std::string& error) {
    auto e = std::make_unique<Engine>();
    e->system<SettingsStore>().SetInt(StaticVariables::sv_ipreftutorial, 1);
    StaticVariables::sv_ilevelSelected = level;
    StaticVariables::sv_iselectedCar = 1;
    StaticVariables::enum_MenuState = e_MenuState::Gameplay;
    RouteAutopilot::engageAtStart = true;
    if (!e->resources().instantiate("AdManager")) error = "no advert manager";
    if (!e->scenes().loadBuildList(&error) || !e->scenes().loadSceneNow(scene, &error)) return nullptr;
    e->runFor(3.5, 1.0 / 60);  // the start delay: play begins after 3 s
    return e;
}

void measureFrames(benchmark::State& state, const char* scene, int level, int framesPerRun) {
    Log::setLevel(LogLevel::Off);  // the props' log lines are not what is measured
    std::string error;
    std::unique_ptr<Engine> e = startLevel(scene, level, error);
    if (!e) {
        state.SkipWithError(error.c_str());
        return;
    }
    int frames = 0;
    uint64_t allocations = 0, timedFrames = 0;
    for (auto _ : state) {
        if (++frames > framesPerRun) {
            state.PauseTiming();
            e.reset();
            e = startLevel(scene, level, error);
            frames = 1;
            state.ResumeTiming();
            if (!e) {
                state.SkipWithError(error.c_str());
                return;
            }
        }
        uint64_t before = bench::allocationCount();
        e->frame(1.0 / 60);
        allocations += bench::allocationCount() - before;
        ++timedFrames;
    }
    state.counters["allocs/frame"] = static_cast<double>(allocations) / static_cast<double>(timedFrames);
    RouteAutopilot::engageAtStart = false;
    Log::setLevel(LogLevel::Info);
}

void BM_GameplayFrame(benchmark::State& state) {
    measureFrames(state, "Game_Theme_1", static_cast<int>(state.range(0)), 15 * 60);
}
BENCHMARK(BM_GameplayFrame)->Arg(1)->Arg(2)->Arg(3)->Unit(benchmark::kMicrosecond);

// The props proving ground: every station along the road, all of them set off on the way, and the
// jump's slow motion; started afresh every 30 s, so a run covers the whole road.
void BM_PropsTestFrame(benchmark::State& state) {
    measureFrames(state, "PropsTest", 1, 30 * 60);
}
BENCHMARK(BM_PropsTestFrame)->Unit(benchmark::kMicrosecond);

}  // namespace

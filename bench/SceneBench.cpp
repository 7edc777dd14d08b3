// Scene building and the costs that should grow with what changes, not with what exists:
// building the gameplay scene for one level and its first frame (headless, and drawn where a GL
// context can be made), destroying many siblings in one frame, and a frame of an input script
// whose lines are all still to come.
#include <benchmark/benchmark.h>

#include <algorithm>
#include <memory>
#include <string>

#include "game/state/StaticVariables.h"
#include "platform/app/InputScript.h"
#include "platform/core/Engine.h"
#include "platform/core/Log.h"
#include "platform/render/RenderSystem.h"
#include "platform/store/SettingsStore.h"

using namespace rw;

namespace {

// An engine ready to load the gameplay scene of `level` (tutorial done, car 1, the advert
// manager that the splash would have made).
std::unique_ptr<Engine> gameplayEngine(int level, std::string& error, EngineConfig config = {}) {
    auto e = std::make_unique<Engine>(config);
    e->system<SettingsStore>().SetInt(StaticVariables::sv_ipreftutorial, 1);
    StaticVariables::sv_ilevelSelected = level;
    StaticVariables::sv_iselectedCar = 1;
    StaticVariables::enum_MenuState = e_MenuState::Gameplay;
    if (!e->resources().instantiate("AdManager")) error = "no advert manager";
    if (!e->scenes().loadBuildList(&error)) return nullptr;
    return error.empty() ? std::move(e) : nullptr;
}

// Building "Game_Theme_1" for level N (reading, parsing and making every object), headless.
void BM_BuildGameTheme1(benchmark::State& state) {
    Log::setLevel(LogLevel::Off);
    const int level = static_cast<int>(state.range(0));
    for (auto _ : state) {
        state.PauseTiming();
        std::string error;
        auto e = gameplayEngine(level, error);
        state.ResumeTiming();
        if (!e || !e->scenes().loadSceneNow("Game_Theme_1", &error)) {
            state.SkipWithError(error.c_str());
            break;
        }
        state.PauseTiming();
        e.reset();
        state.ResumeTiming();
    }
    Log::setLevel(LogLevel::Info);
}
BENCHMARK(BM_BuildGameTheme1)->Arg(1)->Arg(2)->Arg(3)->Unit(benchmark::kMillisecond)->Iterations(10);

// Building "Game_Theme_1" for level 1 across frames, one step a frame (the smallest budget), from
// the loading scene's side: the longest frame's load phase is the largest piece of building that
// cannot be split (a prefab instance or included content), which a per-frame budget cannot go
// below; the counters say how many frames the load took and that longest step.
void BM_BuildGameTheme1InSteps(benchmark::State& state) {
    Log::setLevel(LogLevel::Off);
    double longestMs = 0, frames = 0;
    for (auto _ : state) {
        state.PauseTiming();
        std::string error;
        EngineConfig config;
        config.sceneBuildBudgetMs = 1e-9;
        auto e = gameplayEngine(1, error, config);
        if (!e) {
            state.SkipWithError(error.c_str());
            break;
        }
        state.ResumeTiming();
        auto op = e->scenes().loadSceneAsync("Game_Theme_1");
        op->allowSceneActivation = false;  // the building alone
        int n = 0;
        while (op->progress() < 0.9f && !op->isDone() && n < 100000) {
            e->frame(1.0 / 60);
            longestMs = std::max(longestMs, e->lastFramePhases().load);
            ++n;
        }
        frames = n;
        state.PauseTiming();
        if (op->isDone()) state.SkipWithError(e->scenes().lastError().c_str());
        e.reset();
        state.ResumeTiming();
    }
    state.counters["frames"] = frames;
    state.counters["longestStepMs"] = longestMs;
    Log::setLevel(LogLevel::Info);
}
BENCHMARK(BM_BuildGameTheme1InSteps)->Unit(benchmark::kMillisecond)->Iterations(5);

// The frame that activates "Game_Theme_1" for level N once it is made across frames with the 8 ms
// budget of a watched run (the selected level's content made ahead too): the last references, the
// old scene's end and the new scene's first hooks, headless.
void BM_ActivateBuiltGameTheme1(benchmark::State& state) {
    Log::setLevel(LogLevel::Off);
    const int level = static_cast<int>(state.range(0));
    for (auto _ : state) {
        state.PauseTiming();
        std::string error;
        EngineConfig config;
        config.sceneBuildBudgetMs = SceneManager::kWatchedBuildBudgetMs;
        auto e = gameplayEngine(level, error, config);
        if (!e) {
            state.SkipWithError(error.c_str());
            break;
        }
        auto op = e->scenes().loadSceneAsync("Game_Theme_1");
        op->allowSceneActivation = false;
        for (int n = 0; op->progress() < 0.9f && !op->isDone() && n < 100000; ++n) e->frame(1.0 / 60);
        if (op->isDone()) {
            state.SkipWithError(e->scenes().lastError().c_str());
            break;
        }
        op->allowSceneActivation = true;
        state.ResumeTiming();
        e->frame(1.0 / 60);
        state.PauseTiming();
        if (e->scenes().activeSceneName() != "Game_Theme_1")
            state.SkipWithError("the scene did not activate");
        e.reset();
        state.ResumeTiming();
    }
    Log::setLevel(LogLevel::Info);
}
BENCHMARK(BM_ActivateBuiltGameTheme1)->Arg(1)->Arg(2)->Unit(benchmark::kMillisecond)->Iterations(10);

// The first frame after "Game_Theme_1" is built (every component's start), headless.
void BM_FirstFrameAfterGameTheme1(benchmark::State& state) {
    Log::setLevel(LogLevel::Off);
    const int level = static_cast<int>(state.range(0));
    for (auto _ : state) {
        state.PauseTiming();
        std::string error;
        auto e = gameplayEngine(level, error);
        if (!e || !e->scenes().loadSceneNow("Game_Theme_1", &error)) {
            state.SkipWithError(error.c_str());
            break;
        }
        state.ResumeTiming();
        e->frame(1.0 / 60);
        state.PauseTiming();
        e.reset();
        state.ResumeTiming();
    }
    Log::setLevel(LogLevel::Info);
}
BENCHMARK(BM_FirstFrameAfterGameTheme1)->Arg(1)->Unit(benchmark::kMillisecond)->Iterations(10);

// The first drawn frame of level 1 at 1280×720, with the GPU's work finished: uploads, the
// driver's first draws. The renderer warms up first as it does while the splash is up.
void BM_FirstDrawnFrameOfLevel1(benchmark::State& state) {
    Log::setLevel(LogLevel::Off);
    std::string error;
    if (!RenderSystem::glAvailable(&error)) {
        state.SkipWithError(("no rendering: " + error).c_str());
        return;
    }
    for (auto _ : state) {
        state.PauseTiming();
        auto e = gameplayEngine(1, error);
        if (!e) {
            state.SkipWithError(error.c_str());
            break;
        }
        WindowOptions o;
        o.hidden = true;
        o.vsync = false;
        RenderSystem& rs = e->system<RenderSystem>();
        if (!rs.openWindow(o, &error)) {
            state.SkipWithError(error.c_str());
            break;
        }
        for (int i = 0; i < 600 && !rs.warmedUp(); ++i) e->frame(1.0 / 60);  // an empty scene
        if (!e->scenes().loadSceneNow("Game_Theme_1", &error)) {
            state.SkipWithError(error.c_str());
            break;
        }
        rs.finishGpu();
        state.ResumeTiming();
        e->frame(1.0 / 60);
        rs.finishGpu();
        state.PauseTiming();
        e.reset();
        state.ResumeTiming();
    }
    Log::setLevel(LogLevel::Info);
}
BENCHMARK(BM_FirstDrawnFrameOfLevel1)->Unit(benchmark::kMillisecond)->UseRealTime()->Iterations(3);

// Destroying N siblings in one frame (each destroyed on its own): linear in N.
void BM_DestroySiblings(benchmark::State& state) {
    Log::setLevel(LogLevel::Error);
    const int n = static_cast<int>(state.range(0));
    Engine e;
    std::vector<GameObject*> kids;
    for (auto _ : state) {
        state.PauseTiming();
        GameObject* parent = e.createObject("Parent");
        kids.clear();
        for (int i = 0; i < n; ++i) kids.push_back(e.createObject("Child", parent));
        state.ResumeTiming();
        for (GameObject* k : kids) e.destroy(k);
        e.frame(1.0 / 60);
        state.PauseTiming();
        e.destroy(parent);
        e.frame(1.0 / 60);
        state.ResumeTiming();
    }
    state.SetComplexityN(n);
}
BENCHMARK(BM_DestroySiblings)
    ->RangeMultiplier(4)
    ->Range(1000, 16000)
    ->Unit(benchmark::kMicrosecond)
    ->Complexity();

// A frame while an input script of N lines waits for its first line: independent of N.
void BM_InputScriptWaitingFrame(benchmark::State& state) {
    Log::setLevel(LogLevel::Error);
    const int n = static_cast<int>(state.range(0));
    std::string text;
    for (int i = 0; i < n; ++i) text += "at " + std::to_string(100000 + i) + " key down A\n";
    InputScript script;
    std::vector<std::string> errors;
    if (!InputScript::parse(text, "bench", script, errors)) {
        state.SkipWithError("the script does not parse");
        return;
    }
    Engine e;
    e.system<InputScriptPlayer>().start(std::move(script));
    for (auto _ : state) e.frame(1.0 / 60);
    state.SetComplexityN(n);
}
BENCHMARK(BM_InputScriptWaitingFrame)
    ->RangeMultiplier(8)
    ->Range(64, 32768)
    ->Unit(benchmark::kMicrosecond)
    ->Complexity();

}  // namespace

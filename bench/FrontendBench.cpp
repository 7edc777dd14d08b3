// One drawn frame of each front-end scene at 1280×720 on this machine's OpenGL (Mesa llvmpipe in
// CI), once its opening animations are over: the menu (orbiting backdrop), the showroom's car page,
// the showroom's level page and the themed level carousel. Skipped where no GL context can be made.
#include <benchmark/benchmark.h>

#include <string>

#include "game/hud/UIInputHandler.h"
#include "game/state/StaticVariables.h"
#include "platform/core/Engine.h"
#include "platform/render/RenderSystem.h"

namespace {

const char* const kScenes[] = {"MenuScene", "CarSelection", "CarSelection", "LevelSelection"};

// Arg: 0 menu, 1 car page, 2 level page, 3 carousel.
void BM_FrontendFrame(benchmark::State& state) {
    const int which = static_cast<int>(state.range(0));
    rw::Engine engine;
    std::string error;
    if (!rw::RenderSystem::glAvailable(&error)) {
        state.SkipWithError(("no rendering: " + error).c_str());
        return;
    }
    rw::WindowOptions o;
    o.width = 1280;
    o.height = 720;
    o.hidden = true;
    o.vsync = false;
    o.msaaSamples = 4;
    auto& rs = engine.system<rw::RenderSystem>();
    if (!rs.openWindow(o, &error) || !engine.scenes().loadBuildList(&error) ||
        !engine.scenes().loadSceneNow(kScenes[which], &error)) {
        state.SkipWithError(error.c_str());
        return;
    }
    engine.runFor(4.0, 1.0 / 60.0);  // the entrances are over
    if (which == 2 && UIInputHandler::mee) UIInputHandler::mee->InputRecieved("CarSelect");
    engine.runFrames(5);
    rs.finishGpu();
    double cpu = 0;
    int frames = 0;
    for (auto _ : state) {
        engine.frame(1.0 / 60.0);
        rs.finishGpu();
        cpu += rs.stats().cpuMs;
        ++frames;
    }
    state.counters["drawCalls"] = rs.stats().drawCalls;
    state.counters["cpuMs"] = frames ? cpu / frames : 0;
}
BENCHMARK(BM_FrontendFrame)->DenseRange(0, 3)->Unit(benchmark::kMillisecond)->UseRealTime()->MinTime(2.0);

}  // namespace

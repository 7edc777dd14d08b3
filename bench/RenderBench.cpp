// Drawing the Showcase scene (a level-sized scene of about 300 objects) at 1280×720 on this
// machine's OpenGL (Mesa llvmpipe in CI): the whole frame with the GPU's work finished, and the
// CPU time the renderer spends preparing and submitting it. Skipped where no GL context can be made.
#include <benchmark/benchmark.h>

#include <string>

#include "platform/core/Engine.h"
#include "platform/render/RenderSystem.h"

namespace {

struct Showcase {
    rw::Engine engine;
    bool ready = false;
    std::string error;
    Showcase(const char* scene, int msaa) {
        if (!rw::RenderSystem::glAvailable(&error)) return;
        rw::WindowOptions o;
        o.width = 1280;
        o.height = 720;
        o.hidden = true;
        o.vsync = false;
        o.msaaSamples = msaa;
        if (!engine.system<rw::RenderSystem>().openWindow(o, &error)) return;
        if (!engine.scenes().loadSceneNow(scene, &error)) return;
        engine.runFrames(5);  // uploads meshes and textures, fills the particle systems
        engine.system<rw::RenderSystem>().finishGpu();
        ready = true;
    }
};

void report(benchmark::State& state, const rw::RenderStats& s, double cpuMsSum, int frames) {
    state.counters["drawCalls"] = s.drawCalls;
    state.counters["shadowDrawCalls"] = s.shadowDrawCalls;
    state.counters["triangles"] = s.triangles;
    state.counters["instancesDrawn"] = s.instancesDrawn;
    state.counters["instancesCulled"] = s.instancesCulled;
    state.counters["particles"] = s.particles;
    state.counters["cpuMs"] = frames ? cpuMsSum / frames : 0;
}

// Arg: antialiasing samples (4 as the game runs, 0 for comparison).
void BM_ShowcaseFrame(benchmark::State& state) {
    Showcase sc("Showcase", static_cast<int>(state.range(0)));
    if (!sc.ready) {
        state.SkipWithError(("no rendering: " + sc.error).c_str());
        return;
    }
    auto& rs = sc.engine.system<rw::RenderSystem>();
    double cpu = 0;
    int frames = 0;
    for (auto _ : state) {
        sc.engine.frame(1.0 / 60.0);
        rs.finishGpu();
        cpu += rs.stats().cpuMs;
        ++frames;
    }
    report(state, rs.stats(), cpu, frames);
}
BENCHMARK(BM_ShowcaseFrame)->Arg(4)->Arg(0)->Unit(benchmark::kMillisecond)->UseRealTime()->MinTime(3.0);

// The night variant: more blended work (light pools) and the same geometry.
void BM_ShowcaseNightFrame(benchmark::State& state) {
    Showcase sc("ShowcaseNight", 4);
    if (!sc.ready) {
        state.SkipWithError(("no rendering: " + sc.error).c_str());
        return;
    }
    auto& rs = sc.engine.system<rw::RenderSystem>();
    double cpu = 0;
    int frames = 0;
    for (auto _ : state) {
        sc.engine.frame(1.0 / 60.0);
        rs.finishGpu();
        cpu += rs.stats().cpuMs;
        ++frames;
    }
    report(state, rs.stats(), cpu, frames);
}
BENCHMARK(BM_ShowcaseNightFrame)->Unit(benchmark::kMillisecond)->UseRealTime()->MinTime(3.0);

// Only the renderer's CPU side (gathering, culling, batching, GL calls), timed by the renderer.
void BM_ShowcaseRendererCpu(benchmark::State& state) {
    Showcase sc("Showcase", 4);
    if (!sc.ready) {
        state.SkipWithError(("no rendering: " + sc.error).c_str());
        return;
    }
    auto& rs = sc.engine.system<rw::RenderSystem>();
    double cpu = 0;
    int frames = 0;
    for (auto _ : state) {
        rs.renderFrame();
        state.SetIterationTime(rs.stats().cpuMs / 1000.0);
        state.PauseTiming();
        rs.finishGpu();
        state.ResumeTiming();
        cpu += rs.stats().cpuMs;
        ++frames;
    }
    report(state, rs.stats(), cpu, frames);
}
BENCHMARK(BM_ShowcaseRendererCpu)->Unit(benchmark::kMillisecond)->UseManualTime()->MinTime(3.0);

}  // namespace

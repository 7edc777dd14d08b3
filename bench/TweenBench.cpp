// The tween facility's costs: one tween phase with 10,000 running tweens (which must not allocate),
// making and finishing tweens, and curved-path queries.
#include <benchmark/benchmark.h>

#include "AllocationCounter.h"
#include "platform/core/Engine.h"
#include "platform/core/Transform.h"
#include "platform/tween/CurvePath.h"
#include "platform/tween/Tween.h"
#include "platform/tween/TweenSystem.h"

using namespace rw;

namespace {

class BenchTweenSink : public Component {
public:
    float last = 0;
    void Fill(float v) { last = v; }
};

}  // namespace
RW_COMPONENT(BenchTweenSink) {
    r.op("Fill", &BenchTweenSink::Fill);
}

// 10,000 objects, each with a looping tween: a quarter move, a quarter scale, a quarter rotate
// and a quarter value tweens whose per-update step is a named operation.
static void BM_Tween10k(benchmark::State& state) {
    Log::setLevel(LogLevel::Error);
    Engine e;
    TweenSystem& tweens = e.system<TweenSystem>();
    tweens.reserve(10000);
    const Ease eases[] = {Ease::InOutSine, Ease::OutBack, Ease::Linear, Ease::OutElastic};
    for (int i = 0; i < 10000; ++i) {
        GameObject* o = e.createObject("T");
        TweenParams p{.time = 1.0f + (i % 7) * 0.1f, .ease = eases[i % 4], .loop = LoopType::PingPong};
        switch (i % 4) {
            case 0:
                Tween::moveTo(o, Vector3{10, 2, 0}, std::move(p));
                break;
            case 1:
                Tween::scaleTo(o, AxisValues{.x = 1.25f, .y = 1.25f}, std::move(p));
                break;
            case 2:
                Tween::rotateTo(o, AxisValues{.z = 30}, std::move(p));
                break;
            default:
                o->addComponent<BenchTweenSink>();
                p.onUpdate = "Fill";
                Tween::valueTo(o, 0.0f, 1.0f, std::move(p));
                break;
        }
    }
    // Past the first update of each (which resolves the named steps).
    for (int i = 0; i < 3; ++i) {
        e.time().beginFrame(1.0 / 60);
        tweens.onTweenPhase();
    }
    uint64_t allocations = 0, phases = 0;
    for (auto _ : state) {
        e.time().beginFrame(1.0 / 60);
        uint64_t before = bench::allocationCount();
        tweens.onTweenPhase();
        allocations += bench::allocationCount() - before;
        ++phases;
    }
    state.counters["tweens"] = static_cast<double>(tweens.count());
    state.counters["allocs/phase"] =
        static_cast<double>(allocations) / static_cast<double>(phases ? phases : 1);
    if (allocations != 0) state.SkipWithError("the tween phase allocated");
    if (tweens.count() != 10000) state.SkipWithError("tweens went missing");
}
BENCHMARK(BM_Tween10k)->Unit(benchmark::kMicrosecond);

// Making 1,000 short tweens with named steps and running them to completion.
static void BM_Tween1kStartAndFinish(benchmark::State& state) {
    Log::setLevel(LogLevel::Error);
    Engine e;
    std::vector<GameObject*> objects;
    for (int i = 0; i < 1000; ++i) {
        objects.push_back(e.createObject("T"));
        objects.back()->addComponent<BenchTweenSink>();
    }
    TweenSystem& tweens = e.system<TweenSystem>();
    for (auto _ : state) {
        for (GameObject* o : objects) Tween::valueTo(o, 0.0f, 1.0f, {.time = 0.05f, .onUpdate = "Fill"});
        for (int f = 0; f < 4; ++f) {
            e.time().beginFrame(1.0 / 60);
            tweens.onTweenPhase();
        }
    }
    if (tweens.count() != 0) state.SkipWithError("tweens did not finish");
}
BENCHMARK(BM_Tween1kStartAndFinish)->Unit(benchmark::kMicrosecond);

// The path follower's query: a point at a distance along a kilometre of curve.
static void BM_CurvePointAtDistance(benchmark::State& state) {
    Engine e;
    auto* path = e.createObject("Path")->addComponent<CurvePath>();
    path->controlPoints = {{0, 0, 0},      {150, 0, 100}, {250, 20, -100},  {400, 10, 0},   {550, 0, 100},
                           {600, 30, 300}, {800, 0, 300}, {1000, -30, 300}, {1000, 0, 500}, {900, 0, 600}};
    float length = path->length();
    float d = 0;
    for (auto _ : state) {
        benchmark::DoNotOptimize(path->pointAtDistance(d));
        d += 1.37f;
        if (d > length) d -= length;
    }
}
BENCHMARK(BM_CurvePointAtDistance);

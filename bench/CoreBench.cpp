// The engine core's costs: a frame of a busy scene and many pending delayed calls.
#include <benchmark/benchmark.h>

#include "platform/core/Engine.h"
#include "platform/core/Transform.h"

using namespace rw;

namespace {
class BenchSpinner : public Component {
public:
    float mf_speed = 30;  ///< degrees per second
    void onFrame() override { transform().rotate({0, mf_speed * engine().time().deltaTime(), 0}); }
    void Tick() {}
};
}  // namespace
RW_COMPONENT(BenchSpinner) {
    r.field("mf_speed", &BenchSpinner::mf_speed).op("Tick", &BenchSpinner::Tick);
}

static void BM_Frame2000Objects(benchmark::State& state) {
    Log::setLevel(LogLevel::Error);
    Engine e;
    for (int i = 0; i < 2000; ++i) e.createObject("Spinner")->addComponent<BenchSpinner>();
    e.frame(1.0 / 60);
    for (auto _ : state) e.frame(1.0 / 60);
}
BENCHMARK(BM_Frame2000Objects)->Unit(benchmark::kMicrosecond);

static void BM_Pending10kScheduleCalls(benchmark::State& state) {
    Log::setLevel(LogLevel::Error);
    Engine e;
    auto* c = e.createObject("C")->addComponent<BenchSpinner>();
    // Far in the future, so that none falls due however many frames the benchmark runs.
    for (int i = 0; i < 10000; ++i) c->ScheduleCall("Tick", 1.0e9f + static_cast<float>(i) * 1000.0f);
    e.frame(1.0 / 60);
    for (auto _ : state) e.frame(1.0 / 60);  // a frame with 10,000 calls waiting
    state.counters["pending"] = static_cast<double>(e.pendingCallCount());
}
BENCHMARK(BM_Pending10kScheduleCalls)->Unit(benchmark::kMicrosecond);

static void BM_Schedule10kCallsAndFireThem(benchmark::State& state) {
    Log::setLevel(LogLevel::Error);
    Engine e;
    auto* c = e.createObject("C")->addComponent<BenchSpinner>();
    for (auto _ : state) {
        for (int i = 0; i < 10000; ++i) c->ScheduleCall("Tick", 0.01f);
        e.frame(1.0 / 60);
    }
}
BENCHMARK(BM_Schedule10kCallsAndFireThem)->Unit(benchmark::kMicrosecond);

// The cost of making the game's sound set at start-up (the target: the whole set in under 150 ms).
#include <benchmark/benchmark.h>

#include "platform/audio/SoundSet.h"

namespace {

// The whole set, generated afresh as the game does at start-up: one sound per worker thread.
void BM_GenerateSoundSet(benchmark::State& state) {
    for (auto _ : state) {
        auto all = rw::SoundSet::renderAll();
        benchmark::DoNotOptimize(all.data());
    }
}
BENCHMARK(BM_GenerateSoundSet)->Unit(benchmark::kMillisecond)->UseRealTime()->MinTime(2.0);

// The same on one thread: the work itself, for comparison.
void BM_GenerateSoundSetOneThread(benchmark::State& state) {
    for (auto _ : state) {
        auto all = rw::SoundSet::renderAll(1);
        benchmark::DoNotOptimize(all.data());
    }
}
BENCHMARK(BM_GenerateSoundSetOneThread)->Unit(benchmark::kMillisecond)->UseRealTime()->MinTime(2.0);

// Each sound alone: where the time goes.
void BM_GenerateSound(benchmark::State& state) {
    auto info = rw::SoundSet::catalogue()[static_cast<size_t>(state.range(0))];
    state.SetLabel(std::string(info.name));
    for (auto _ : state) {
        auto s = rw::SoundSet::render(info.name);
        benchmark::DoNotOptimize(s.data());
    }
}

}  // namespace

// Registered from main (BenchMain.cpp): the catalogue is complete only once every sound
// registrar has run, which static registration here could come before.
void registerSoundBenchmarks() {
    benchmark::RegisterBenchmark("BM_GenerateSound", BM_GenerateSound)
        ->DenseRange(0, static_cast<int>(rw::SoundSet::catalogue().size()) - 1)
        ->Unit(benchmark::kMillisecond);
}

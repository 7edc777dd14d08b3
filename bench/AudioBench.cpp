// The cost of making the game's sounds: the whole set (the target: under 150 ms), each sound, and
// music streamed a block at a time.
#include <benchmark/benchmark.h>

#include <memory>
#include <vector>

#include "platform/audio/SoundSet.h"

namespace {

// The whole set, generated afresh: one sound per worker thread.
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

// Music a block at a time, as a sound device streams it: one block of 8192 frames (0.19 s of
// music) on the worker; the note renders it needs are spread over the loop.
void BM_StreamMusicBlock(benchmark::State& state) {
    auto clip = rw::SoundSet::clip("music_gameplay_1");
    if (!clip || !clip->streams()) {
        state.SkipWithError("no streamed music");
        return;
    }
    std::unique_ptr<rw::SoundStream> stream = clip->openStream();
    std::vector<float> block(2 * 8192);
    for (auto _ : state) {
        stream->next(block);
        benchmark::DoNotOptimize(block.data());
    }
    state.counters["blockSeconds"] = 8192.0 / rw::SoundSet::kSampleRate;
}
BENCHMARK(BM_StreamMusicBlock)->Unit(benchmark::kMillisecond);

// Opening a music stream: one pass over the whole loop to find its peak level.
void BM_OpenMusicStream(benchmark::State& state) {
    auto clip = rw::SoundSet::clip("music_gameplay_1");
    for (auto _ : state) {
        auto stream = clip ? clip->openStream() : nullptr;
        benchmark::DoNotOptimize(stream.get());
    }
}
BENCHMARK(BM_OpenMusicStream)->Unit(benchmark::kMillisecond);

}  // namespace

// Registered from main (BenchMain.cpp): the catalogue is complete only once every sound
// registrar has run, which static registration here could come before.
void registerSoundBenchmarks() {
    benchmark::RegisterBenchmark("BM_GenerateSound", BM_GenerateSound)
        ->DenseRange(0, static_cast<int>(rw::SoundSet::catalogue().size()) - 1)
        ->Unit(benchmark::kMillisecond);
}

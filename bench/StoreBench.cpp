// The saved-progress store's costs: one committed write and one read, on a real file.
#include <benchmark/benchmark.h>

#include <stdlib.h>

#include <filesystem>
#include <string>

#include "platform/core/Engine.h"
#include "platform/store/SettingsStore.h"

using namespace rw;

namespace {
// A data directory in the system's temporary folder, removed afterwards.
struct BenchDataDir {
    std::string path;
    BenchDataDir() {
        std::string pattern = (std::filesystem::temp_directory_path() / "rampway-bench-XXXXXX").string();
        if (mkdtemp(pattern.data())) path = pattern;
    }
    ~BenchDataDir() {
        std::error_code ec;
        if (!path.empty()) std::filesystem::remove_all(path, ec);
    }
};
}  // namespace

// One SetInt: a committed transaction in the WAL (synchronous NORMAL, so no fsync per write).
static void BM_StoreWrite(benchmark::State& state) {
    Log::setLevel(LogLevel::Error);
    BenchDataDir dir;
    Engine e;
    SettingsStore& store = e.system<SettingsStore>();
    if (dir.path.empty() || !store.open(dir.path)) {
        state.SkipWithError("cannot open a store in the temporary folder");
        return;
    }
    for (int i = 0; i < 20; ++i) store.SetInt("Game_LevelStars_" + std::to_string(i), 3);
    int coins = 0;
    for (auto _ : state) {
        if (!store.SetInt("sv_iprefMoneyEarned", ++coins)) state.SkipWithError("write failed");
    }
    state.counters["value"] = static_cast<double>(store.GetInt("sv_iprefMoneyEarned"));
}
BENCHMARK(BM_StoreWrite)->Unit(benchmark::kMicrosecond);

// One GetInt of a present key.
static void BM_StoreRead(benchmark::State& state) {
    Log::setLevel(LogLevel::Error);
    BenchDataDir dir;
    Engine e;
    SettingsStore& store = e.system<SettingsStore>();
    if (dir.path.empty() || !store.open(dir.path)) {
        state.SkipWithError("cannot open a store in the temporary folder");
        return;
    }
    store.SetInt("sv_iprefLevels", 7);
    int64_t sum = 0;
    for (auto _ : state) {
        sum += store.GetInt("sv_iprefLevels");
        benchmark::DoNotOptimize(sum);
    }
}
BENCHMARK(BM_StoreRead)->Unit(benchmark::kMicrosecond);

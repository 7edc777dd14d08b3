// The benchmarks' main: what benchmark_main does, after registering the benchmarks that depend on
// what registers itself while the program starts (the sound catalogue). Defining main here keeps
// the linker from taking benchmark_main's.
#include <benchmark/benchmark.h>

void registerSoundBenchmarks();  // AudioBench.cpp

int main(int argc, char** argv) {
    registerSoundBenchmarks();
    benchmark::Initialize(&argc, argv);
    if (benchmark::ReportUnrecognizedArguments(argc, argv)) return 1;
    benchmark::RunSpecifiedBenchmarks();
    benchmark::Shutdown();
    return 0;
}

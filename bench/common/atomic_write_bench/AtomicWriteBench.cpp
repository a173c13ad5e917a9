// One save through AtomicTextFile::write (the writer of every JSON, XML and CSV file and of the
// state blob): stage, flush, rename, flush the folder. Wall time is what the saving thread waits;
// CPU time is that thread's own work. Run from a folder on the disk being measured:
//   build/bin/tessaly_atomic_write_bench --benchmark_repetitions=5 --benchmark_report_aggregates_only=true

#include "common/AtomicTextFile.h"

#include <benchmark/benchmark.h>

namespace
{
void BM_AtomicSave(benchmark::State& state)
{
    const auto folder = juce::File::getCurrentWorkingDirectory().getChildFile("atomic_write_bench");
    folder.createDirectory();
    const auto target = folder.getChildFile("state.json");
    const juce::String text = juce::String::repeatedString("0123456789abcdef", static_cast<int>(state.range(0) / 16));
    for (auto _ : state)
        if (!AtomicTextFile::write(target, text))
            state.SkipWithError("write failed");
    state.SetBytesProcessed(state.iterations() * state.range(0));
    folder.deleteRecursively();
}
} // namespace

// 4 KiB: a profile or preset; 256 KiB: a full processor state.
BENCHMARK(BM_AtomicSave)->Arg(4 << 10)->Arg(256 << 10)->Unit(benchmark::kMicrosecond)->UseRealTime();

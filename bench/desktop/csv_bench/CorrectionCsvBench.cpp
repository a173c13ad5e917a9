// The post-DSP EQ import of a 65 536-row correction CSV (frequency, gain), in a temporary home:
// - BM_CheckCorrectionCsv: the panel's check alone (read, split, parse, sort, merge, notes);
// - BM_CheckAndLoadCorrectionCsv: the check, then the post-DSP EQ processor's own load of the
//   same file (its parse, normalisation and curve blob), as one import does.

#include "common/LocaleManager.h"
#include "desktop/PostDSPEQCsvCheck.h"
#include "processor/ONYRLimiterAudioProcessor.h"
#include "processor/ProcessorModels.h"
#include "processor/PostDSPEQProcessor.h"
#include "tests/common/TempHome.h"

#include <benchmark/benchmark.h>

#include <cmath>
#include <cstdio>
#include <string>

namespace
{
struct CsvFixture
{
    tessaly::test::TempHome home;
    juce::ScopedJuceInitialiser_GUI gui;
    ONYRLimiterAudioProcessor processor;
    juce::File file;

    CsvFixture()
    {
        LocaleManager::getInstance().loadLocale("en");
        file = home.home.getChildFile("curve.csv");
        std::string text = "Frequency,Gain\n";
        char row[64];
        for (int i = 0; i < 65536; ++i)
        {
            std::snprintf(row, sizeof(row), "%.4f,%.3f\n", 20.0 + i * (23980.0 / 65536.0), std::sin(i * 0.001) * 6.0);
            text += row;
        }
        file.replaceWithData(text.data(), text.size());
    }
};

CsvFixture& csvFixture()
{
    static CsvFixture f;
    return f;
}

void BM_CheckCorrectionCsv(benchmark::State& state)
{
    auto& f = csvFixture();
    for (auto _ : state)
    {
        auto result = validateCsvFile(f.file);
        benchmark::DoNotOptimize(result.ok);
    }
}
BENCHMARK(BM_CheckCorrectionCsv)->Unit(benchmark::kMillisecond);

void BM_CheckAndLoadCorrectionCsv(benchmark::State& state)
{
    auto& f = csvFixture();
    auto* postEq = &f.processor.models().stages.postEq();
    for (auto _ : state)
    {
        auto result = validateCsvFile(f.file);
        const bool loaded = result.ok && postEq->loadCorrectionFromFile(f.file);
        benchmark::DoNotOptimize(loaded);
    }
}
BENCHMARK(BM_CheckAndLoadCorrectionCsv)->Unit(benchmark::kMillisecond);
} // namespace

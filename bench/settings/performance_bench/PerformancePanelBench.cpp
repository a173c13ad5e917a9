// The performance read-out on a real processor, prepared at 44.1 kHz with the load measurement
// on and fed a few blocks, in a temporary home (run under Xvfb):
// - BM_PerformancePanelRefresh: one timer refresh of the 396 by 400 panel: every figure, colour
//   and the status line rebuilt from the processor's records, with the load changing between
//   refreshes so the texts really change.

#include "processor/ONYRLimiterAudioProcessor.h"
#include "processor/ProcessorModels.h"
#include "settings/OptimizationPanel.h"
#include "tests/common/TempHome.h"

#include <benchmark/benchmark.h>

namespace
{
struct PerformanceFixture
{
    tessaly::test::TempHome home;
    juce::ScopedJuceInitialiser_GUI gui;
    ONYRLimiterAudioProcessor processor;
    std::unique_ptr<OptimizationPanel> panel;

    PerformanceFixture()
    {
        processor.setRateAndBufferSizeDetails(44100.0, 512);
        processor.prepareToPlay(44100.0, 512);
        processor.models().parameters.parameter(Param::nav4_button)->setValueNotifyingHost(1.0f);
        juce::AudioBuffer<float> buffer(2, 512);
        juce::MidiBuffer midi;
        for (int b = 0; b < 16; ++b)
        {
            for (int i = 0; i < 512; ++i)
                buffer.setSample(0, i, 0.2f);
            processor.processBlock(buffer, midi);
        }
        panel = std::make_unique<OptimizationPanel>(processor.models());
        panel->metricsTimer.stopTimer();
        panel->setBounds(0, 0, 396, 400);
    }
    ~PerformanceFixture()
    {
        panel.reset();
        processor.releaseResources();
    }
};

PerformanceFixture& performanceFixture()
{
    static PerformanceFixture f;
    return f;
}

void BM_PerformancePanelRefresh(benchmark::State& state)
{
    auto& f = performanceFixture();
    double load = 10.0;
    for (auto _ : state)
    {
        load = load > 95.0 ? 10.0 : load + 1.7;
        f.processor.engineLoadPercent.store(load);
        f.processor.blockCounter.fetch_add(1);
        f.panel->updateMetricsDisplay();
        benchmark::DoNotOptimize(f.panel->statusLine.getText().length());
    }
}
BENCHMARK(BM_PerformancePanelRefresh);
} // namespace

// The live spectrogram's costs on the message thread: the analysis of one second of 48 kHz stereo
// at both FFT sizes, one paint of the test screen's fixed view (900 x 305, 90 rows of 512 points,
// 160 slices) into an image in each projection, and one tick of the test screen draining a full
// 2048 pairs from the stimulus ring.

#include "hearing/spectrogram/HearingTestSpectrogramView.h"

#include <benchmark/benchmark.h>

#include <cmath>
#include <memory>
#include <vector>

namespace
{
std::vector<float> testSignal(int frames, int seed)
{
    juce::Random random(seed);
    std::vector<float> v((size_t) frames);
    for (int i = 0; i < frames; ++i)
        v[(size_t) i] = 0.3f * std::sin(0.0625f * (float) i) + 0.05f * (random.nextFloat() - 0.5f);
    return v;
}

/** Without a parameter model: the view runs on its own fixed settings. */
struct Host
{
    Host()
    {
        view = std::make_unique<HearingTestSpectrogramView>(nullptr);
        view->setSize(900, 305);
    }
    juce::ScopedJuceInitialiser_GUI gui;
    std::unique_ptr<HearingTestSpectrogramView> view;
};

void pushOneSecond(benchmark::State& state)
{
    juce::ScopedJuceInitialiser_GUI gui;
    SpectrogramComponent s;
    s.sampleRate = 48000.0;
    s.setFFTSize((int) state.range(0), juce::dsp::WindowingFunction<float>::hann);
    const auto left = testSignal(48000, 1), right = testSignal(48000, 2);
    for (auto _ : state)
    {
        for (size_t i = 0; i < left.size(); ++i)
            s.pushSample(left[i], right[i]);
        benchmark::DoNotOptimize(s.levelsDb[0].data());
    }
    state.SetLabel("N " + std::to_string(s.fftSize) + ", " + std::to_string(48000 / s.hopSize) + " frames");
}

void paintFixedView(benchmark::State& state)
{
    Host host;
    auto& s = host.view->getSpectrogram();
    s.sampleRate = 48000.0;
    s.projectionMode = (int) state.range(0);
    const auto left = testSignal(768 * 100, 3), right = testSignal(768 * 100, 4);
    for (size_t i = 0; i < left.size(); ++i)
        s.pushSample(left[i], right[i]);

    juce::Image image(juce::Image::ARGB, 900, 305, true);
    for (auto _ : state)
    {
        image.clear(image.getBounds());
        juce::Graphics g(image);
        s.paint(g);
    }
    const auto& report = s.getLastPaintReport();
    state.SetLabel(juce::String(state.range(0) == 1 ? "True 3D" : "Classic").toStdString() + ", "
                   + std::to_string(report.sliceRecords) + " slices over " + std::to_string(s.historyFilledRows)
                   + " rows, " + std::to_string(report.slicesDrawn) + " drawn, bin step "
                   + std::to_string(report.binStep));
}

void testScreenTick(benchmark::State& state)
{
    Host host;
    host.view->getSpectrogram().sampleRate = 48000.0;
    SharedVisualization::TYSharedFFTBuffer ring;
    const auto left = testSignal(2048, 5), right = testSignal(2048, 6);
    for (auto _ : state)
    {
        state.PauseTiming();
        for (size_t i = 0; i < left.size(); ++i)
            ring.push(left[i], right[i]);
        state.ResumeTiming();
        benchmark::DoNotOptimize(host.view->drainFeed(ring));
    }
}
} // namespace

BENCHMARK(pushOneSecond)->Arg(10)->Arg(11)->Unit(benchmark::kMillisecond);
BENCHMARK(paintFixedView)->Arg(1)->Arg(0)->Unit(benchmark::kMillisecond);
BENCHMARK(testScreenTick)->Unit(benchmark::kMicrosecond);

// The filter graph's update after a design: the processor's target response, its 4096-tap
// impulse responses turned into magnitude responses, the hearing-test points and the display
// with its automatic range. And the magnitude of one 4096-sample impulse response alone.

#include "hearing/graph/FilterGraphPanel.h"
#include "processor/ConvolutionProcessor.h"
#include "processor/ConvolutionValueTreeState.h"
#include "tests/support/BareAudioProcessor.h"

#include <benchmark/benchmark.h>

#include <chrono>
#include <cmath>
#include <thread>

namespace
{
// Measures the graph's work on a finished filter design and, separately, the transform of one
// impulse response. The first benchmark sets up a real processor, waits until its design can be
// fetched, and only then times the panel's update. The second needs neither processor nor panel,
// as it passes a synthetic response straight to the panel's static function.
void setPlain(juce::AudioProcessorValueTreeState& tree, const char* id, float value)
{
    auto* p = tree.getParameter(id);
    // The host-facing setter takes a normalised value, so the plain one is converted through the
    // parameter's own range first. The id must name an existing parameter.
    p->setValueNotifyingHost(p->convertTo0to1(value));
}

void updateFilterResponse(benchmark::State& state)
{
    // Declared first so that it is destroyed last, after the processor and the panel that rely on
    // JUCE's message manager.
    juce::ScopedJuceInitialiser_GUI gui;
    tessaly::test::BareAudioProcessor owner;
    auto tree = ConvolutionValueTreeState::create(owner);
    setPlain(*tree, "firSize", 0); // 4096 taps
    setPlain(*tree, "stdHq", 0);
    ConvolutionProcessor processor(*tree);
    processor.initializeParameterManager();
    processor.prepareToPlay(48000, 512);

    std::vector<float> left, right;
    float rate = 0.0f;
    const auto deadline = std::chrono::steady_clock::now() + std::chrono::seconds(60);
    // The design isn't ready at once, so this thread services the pipeline and asks again every 5
    // ms, for at most 60 seconds.
    while (!processor.getImpulseResponse(left, right, rate) && std::chrono::steady_clock::now() < deadline)
    {
        processor.serviceDesignPipeline();
        std::this_thread::sleep_for(std::chrono::milliseconds(5));
    }
    // A timeout that delivered nothing leaves left empty and ends here too, rather than timing a
    // graph without a design.
    if (left.size() != 4096)
    {
        state.SkipWithError("no 4096-tap design was published");
        return;
    }

    const ParameterModel parameters(ParameterTrees{nullptr, tree.get()});
    FilterGraphPanel panel(&parameters, &processor, false);
    panel.setSize(600, 320);
    panel.setCurrentView(FilterGraphPanel::filterResponse);
    for (auto _ : state)
    {
        panel.updateFilterResponse();
        benchmark::DoNotOptimize(panel.getDisplayLeft().data());
    }
    state.counters["bins"] = static_cast<double>(panel.getDisplayFrequencies().size());
}
BENCHMARK(updateFilterResponse)->Unit(benchmark::kMicrosecond);

void impulseResponseMagnitude(benchmark::State& state)
{
    std::vector<float> impulse(4096);
    // A decaying sine near 382 Hz at 48 kHz; its envelope falls to about one millionth by the last
    // tap, so the cut at 4096 samples adds hardly any ripple.
    for (size_t i = 0; i < impulse.size(); ++i)
        impulse[i] = std::exp(-static_cast<float>(i) / 300.0f) * std::sin(0.05f * static_cast<float>(i));
    std::vector<float> frequencies, db;
    for (auto _ : state)
    {
        FilterGraphPanel::computeIRFrequencyResponse(impulse, 48000.0f, frequencies, db);
        benchmark::DoNotOptimize(db.data());
    }
}
BENCHMARK(impulseResponseMagnitude)->Unit(benchmark::kMicrosecond);
} // namespace

#include "settings/SettingsPreviews.h"

#include "processor/ONYRLimiterAudioProcessor.h"
#include "processor/ProcessorModels.h"
#include "settings/OptimizationDataPanel.h"
#include "settings/OptimizationPanel.h"
#include "settings/SettingsGeneralPanel.h"
#include "ui/backgrounds/DynamicBackgroundContainer.h"
#include "processor/MainParameters.h"

#include <cmath>

namespace SettingsPreviews
{
namespace
{
/** A drawer's content over the theme's background, as the slide host shows it. */
class Host : public juce::Component
{
public:
    Host(const ParameterModel& parameters, std::unique_ptr<juce::Component> content)
        : backdrop(parameters, true), view(std::move(content))
    {
        addAndMakeVisible(backdrop);
        addAndMakeVisible(*view);
    }
    void resized() override
    {
        backdrop.setBounds(getLocalBounds());
        view->setBounds(getLocalBounds());
    }
    DynamicBackgroundContainer backdrop;
    std::unique_ptr<juce::Component> view;
};
} // namespace

std::unique_ptr<juce::Component> createGeneralSettings(ProcessorModels& models)
{
    return std::make_unique<Host>(models.parameters,
                                  std::make_unique<SettingsGeneralPanel>(models.view(), &models.services));
}

std::unique_ptr<juce::Component> createPerformancePanel(ProcessorModels& models)
{
    return std::make_unique<Host>(models.parameters, std::make_unique<OptimizationPanel>(models));
}

std::unique_ptr<juce::Component> createPerformanceDrawer(ProcessorModels& models)
{
    return std::make_unique<Host>(models.parameters, std::make_unique<OptimizationDataPanel>(models));
}

namespace
{
OptimizationPanel* performancePanelOf(juce::Component& view)
{
    auto* host = dynamic_cast<Host*>(&view);
    if (host == nullptr)
        return nullptr;
    if (auto* drawer = dynamic_cast<OptimizationDataPanel*>(host->view.get()))
        return drawer->panel.get();
    return dynamic_cast<OptimizationPanel*>(host->view.get());
}
} // namespace

void fillPerformanceRefusedDemo(juce::Component& view, ONYRLimiterAudioProcessor& processor)
{
    if (auto* panel = performancePanelOf(view))
        panel->realtimeState = [] { return RealtimeAudioState::State::refused; };
    fillPerformanceDemo(view, processor);
}

void fillPerformanceDemo(juce::Component& view, ONYRLimiterAudioProcessor& processor)
{
    constexpr double rate = 44100.0;
    constexpr int block = 512;
    processor.setRateAndBufferSizeDetails(rate, block);
    processor.prepareToPlay(rate, block);
    // The blocks run with the load measurement off: a still must not show how busy the machine
    // that drew it was (a loaded one overruns blocks). The load figures are a listener's typical
    // ones, written as the measurement writes them.
    if (auto* measure = processor.models().parameters.parameter(Param::nav4_button))
        measure->setValueNotifyingHost(0.0f);
    juce::AudioBuffer<float> buffer(2, block);
    juce::MidiBuffer midi;
    double phase = 0.0;
    for (int b = 0; b < 48; ++b)
    {
        for (int i = 0; i < block; ++i)
        {
            const float s = 0.25f * static_cast<float>(std::sin(phase));
            phase += 2.0 * juce::MathConstants<double>::pi * 440.0 / rate;
            buffer.setSample(0, i, s);
            buffer.setSample(1, i, s);
        }
        processor.processBlock(buffer, midi);
    }
    constexpr double blockMs = 2.14;
    constexpr double load = blockMs / (block / rate * 1000.0) * 100.0;
    processor.engineBlockMs.store(blockMs);
    processor.engineLoadPercent.store(load);
    processor.engineLoadLatestPercent.store(load);
    processor.engineLoadPeakPercent.store(31.2);
    processor.engineLoadAveragePercent.store(17.9);
    if (auto* measure = processor.models().parameters.parameter(Param::nav4_button))
        measure->setValueNotifyingHost(1.0f); // as the open drawer has it
    auto* host = dynamic_cast<Host*>(&view);
    if (host == nullptr)
        return;
    auto* drawer = dynamic_cast<OptimizationDataPanel*>(host->view.get());
    auto* panel = drawer != nullptr ? drawer->panel.get() : dynamic_cast<OptimizationPanel*>(host->view.get());
    if (panel == nullptr)
        return;
    // The clock stands at the last block: however long the picture takes to draw, the audio has
    // not stalled in it.
    const auto lastBlock = static_cast<uint32_t>(processor.lastBlockMs.load());
    panel->millisecondCounter = [lastBlock] { return lastBlock; };
    if (drawer != nullptr)
        drawer->prepareToShow();
    else
        panel->updateMetricsDisplay();
}
} // namespace SettingsPreviews

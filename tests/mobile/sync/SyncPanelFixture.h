#pragma once
// A sync screen on a bare processor's tree, inside a 1000 by 700 host, in a temporary home.

#include "tests/support/ParameterModelOver.h"
#include "common/LocaleManager.h"
#include "mobile/sync/SyncPanel.h"
#include "tests/common/TempHome.h"
#include "tests/support/BareAudioProcessor.h"

#include <juce_audio_processors/juce_audio_processors.h>

#include <memory>

namespace tessaly::test
{
/** English texts for the test that builds views (the manager starts without any). */
inline void useEnglishTexts()
{
    LocaleManager::getInstance().initialize("en");
}

struct SyncPanelHost
{
    SyncPanelHost()
    {
        useEnglishTexts();
        host.setSize(1000, 700);
        panel = std::make_unique<SyncPanel>(models.view());
        host.addChildComponent(*panel);
        panel->getSlideTimeline().setClock([this] { return nowMs; });
    }
    ~SyncPanelHost() { panel.reset(); }

    /** Moves the slide's clock and runs one tick. */
    void tickAt(juce::int64 ms)
    {
        nowMs = ms;
        panel->timerCallback();
    }

    static juce::AudioProcessorValueTreeState::ParameterLayout layout()
    {
        juce::AudioProcessorValueTreeState::ParameterLayout l;
        l.add(std::make_unique<juce::AudioParameterFloat>(juce::ParameterID{"current_language", 1}, "language",
                                                          juce::NormalisableRange<float>(0.0f, 6.0f, 1.0f), 0.0f));
        return l;
    }

    TempHome home;
    BareAudioProcessor processor;
    juce::AudioProcessorValueTreeState tree{processor, nullptr, "Parameters", layout()};
    ModelsOver models{tree};
    juce::Component host;
    juce::int64 nowMs = 1000;
    std::unique_ptr<SyncPanel> panel;
};
} // namespace tessaly::test

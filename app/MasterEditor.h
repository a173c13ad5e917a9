#pragma once
// The one editor of both deliverables: hosts the top views and switches between them.

#include <juce_audio_processors/juce_audio_processors.h>

class ONYRLimiterAudioProcessor;

class MasterEditor : public juce::AudioProcessorEditor
{
public:
    /** The top views, in their stored order. */
    enum class ActiveView
    {
        Main = 0,
        Simple = 1,
        Onboarding = 2,
        Tessaly = 3,
        Blackout = 4
    };

    explicit MasterEditor(ONYRLimiterAudioProcessor& processor);
    ~MasterEditor() override;

    void paint(juce::Graphics& g) override;

    ActiveView getActiveView() const noexcept { return activeView; }
    ONYRLimiterAudioProcessor& getProcessor() noexcept { return owner; }

private:
    ONYRLimiterAudioProcessor& owner;
    ActiveView activeView = ActiveView::Onboarding;
};

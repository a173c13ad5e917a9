#include "app/MasterEditor.h"

#include "processor/ONYRLimiterAudioProcessor.h"

MasterEditor::MasterEditor(ONYRLimiterAudioProcessor& processor)
    : juce::AudioProcessorEditor(processor), owner(processor)
{
    // The views join as they are built; the editor starts in the onboarding view.
    setSize(1280, 800);
}

MasterEditor::~MasterEditor() = default;

void MasterEditor::paint(juce::Graphics& g)
{
    g.fillAll(juce::Colours::black);
}

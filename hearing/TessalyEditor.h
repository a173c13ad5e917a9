#pragma once
// The editor of the hearing-test processor. Its home, saved tests and navigation join as they are
// built; for now it only paints its background.

#include <juce_audio_processors/juce_audio_processors.h>

class TessalyProcessor;

class TessalyEditor : public juce::AudioProcessorEditor
{
public:
    /** tree: a parameter tree other than the processor's own; null to use the processor's. */
    TessalyEditor(TessalyProcessor& processor, juce::AudioProcessorValueTreeState* tree);
    ~TessalyEditor() override;

    void paint(juce::Graphics& g) override;
};

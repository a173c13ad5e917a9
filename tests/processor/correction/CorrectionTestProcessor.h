#pragma once
// A bare audio processor on which the tests build parameter trees.

#include "tests/support/BareAudioProcessor.h"

#include <juce_audio_processors/juce_audio_processors.h>

using CorrectionTestProcessor = tessaly::test::BareAudioProcessor;

inline void setParameter(juce::AudioProcessorValueTreeState& tree, const char* id, float plainValue)
{
    auto* p = tree.getParameter(id);
    jassert(p != nullptr);
    p->setValueNotifyingHost(p->convertTo0to1(plainValue));
}

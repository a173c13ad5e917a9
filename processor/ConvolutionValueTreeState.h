#pragma once
// The hearing-correction parameter tree: the correction's global settings and its eight families
// of band settings. Each parameter is declared once, as its row of the engine's parameter table
// (params/onyr_param_rows.inc: identifier, kind, range, default, in the tree's order); the tree
// adds only what the host shows (names and choice texts) and how it may automate each.

#include <juce_audio_processors/juce_audio_processors.h>

#include <memory>

class ConvolutionValueTreeState
{
public:
    static constexpr int globalParameterCount = 25;
    static constexpr int familyCount = 8;
    static constexpr int parametersPerFamily = 24;
    static constexpr int parameterCount = globalParameterCount + familyCount * parametersPerFamily;

    /** Builds a new, independent tree on the processor (state type "ConvolutionState", no undo
        manager); the processor's parameter list owns the parameters. */
    static std::unique_ptr<juce::AudioProcessorValueTreeState> create(juce::AudioProcessor& processor);

    /** The family codes in declaration order: "Ref", "Htb", "MsM", "MsS", "LrP", "LrL", "LrR", "Cr". */
    static const char* familyCode(int family);
};

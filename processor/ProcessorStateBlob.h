#pragma once
// Reading the processor's state blob without touching the processor: the blob (JUCE's binary
// XML form, root "ONYRLimiterState"), a bare main tree in XML, or a binary ValueTree, is parsed
// and checked in full first, so a load either has every tree it will apply or none of them.

#include <juce_audio_processors/juce_audio_processors.h>

class ProcessorStateBlob
{
public:
    /** The trees found in a blob; an invalid tree means "leave that tree as it is". */
    struct Parsed
    {
        juce::ValueTree main;
        juce::ValueTree correction;
        juce::ValueTree crossfeed;
        juce::ValueTree postEq;
        bool recognised = false; // some readable form was found
    };

    static constexpr const char* rootTag = "ONYRLimiterState";
    static constexpr const char* correctionTag = "ConvolutionState";
    static constexpr const char* crossfeedTag = "CrossfeedState";
    static constexpr const char* postEqTag = "PostDSPEQState";

    /** Parses the data in any of the three forms through BoundedParse (so within its limits, and
        only trees whose names survive a save as XML); never throws. */
    static Parsed parse(const void* data, int sizeInBytes);

    /** A copy of the tree with the given type whose parameter entries ("PARAM" children with
        "id" and "value") hold finite values inside their parameter's range: non-finite values
        take the parameter's default, values outside the range are clamped. */
    static juce::ValueTree sanitised(const juce::ValueTree& tree, const juce::Identifier& type,
                                     juce::AudioProcessorValueTreeState& owner);
};

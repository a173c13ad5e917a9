#pragma once
// Reading the processor's state blob without touching the processor: the blob (JUCE's binary
// XML form, root "ONYRLimiterState"), a bare main tree in XML, or a binary ValueTree, is parsed
// and checked in full first, so a load either has every tree it will apply or none of them.

#include <juce_audio_processors/juce_audio_processors.h>

#include <cstddef>
#include <string>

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
    /** Deepest element nesting accepted; real states nest three levels. */
    static constexpr int maxNestingDepth = 32;

    /** Parses the data in any of the three forms; never throws, never recurses without bound. */
    static Parsed parse(const void* data, int sizeInBytes);

    /** True when the bytes hold exactly one binary ValueTree that ValueTree::readFromStream can
        read without running past the data (counts and sizes checked against what remains). */
    static bool isWellFormedBinaryValueTree(const void* data, size_t size);

    /** True when an XML text is plainly well formed (one root, matching tags, quoted attribute
        values, no document type or entity declarations) and nests within maxNestingDepth. */
    static bool xmlTextAcceptable(const juce::String& text);

    /** A copy of the tree with the given type whose parameter entries ("PARAM" children with
        "id" and "value") hold finite values inside their parameter's range: non-finite values
        take the parameter's default, values outside the range are clamped. */
    static juce::ValueTree sanitised(const juce::ValueTree& tree, const juce::Identifier& type,
                                     juce::AudioProcessorValueTreeState& owner);
};

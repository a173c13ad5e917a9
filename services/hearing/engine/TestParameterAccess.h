#pragma once
// Reads and writes of the hearing-test parameters the way the test engine makes them.
//
// There are two kinds of write:
//  - a notifying write goes through the host-notifying path: the tree's parameter listeners run
//    (among them the processor's mirror) and the tree's raw-value view follows;
//  - a value-only write changes only the parameter's own value: nobody is told, and the raw-value
//    view keeps its old value until the next notifying write of that parameter.
// The level procedure relies on the difference (a value written value-only and then read through
// the raw-value view reads as its old value), so callers choose the kind of every write.
//
// A parameter that does not exist reads as 0 (or the fallback given) and is never written.

#include <juce_audio_processors/juce_audio_processors.h>

class TestParameterAccess
{
public:
    explicit TestParameterAccess(juce::AudioProcessorValueTreeState& tree) : tree(tree) {}

    bool exists(const char* id) const { return find(id) != nullptr; }

    /** The parameter's own value in its range (follows both kinds of write). */
    float value(const char* id, float missing = 0.0f) const;
    /** The own value truncated toward zero. */
    int integer(const char* id, int missing = 0) const;
    /** True when the normalised own value is above 0.5. */
    bool flag(const char* id) const;
    /** The normalised own value. */
    float normalised(const char* id) const;
    /** The tree's raw-value view (follows notifying writes only). */
    float raw(const char* id) const;

    void writeNotifying(const char* id, float plainValue) const;
    void writeValueOnly(const char* id, float plainValue) const;

private:
    juce::RangedAudioParameter* find(const char* id) const { return tree.getParameter(id); }

    juce::AudioProcessorValueTreeState& tree;
};

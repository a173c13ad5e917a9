#pragma once
// What a progress save reads of the hearing-test state, taken at once on the message thread when
// the save is asked for. The save's own thread then reads only this copy: the live state tree is
// changed on the message thread without a lock (the level procedure appends heard levels to its
// list in place), so no other thread may read it.

#include <juce_audio_processors/juce_audio_processors.h>

/** The test settings as integers, each the parameter's value in its own range (0 when the
    parameter does not exist). */
struct TestSettings
{
    int toneType = 0;                // 0 to 3
    int calibrationType = 0;         // 0 or 1
    int speedSetting = 0;            // 0 to 3
    int displaySetting = 0;          // 0 to 2
    int frequencySelectionIndex = 0; // 0 to 27
};

struct TestProgressSnapshot
{
    /** A copy of the state tree (copyState) whose heard answers are a deep copy. */
    juce::ValueTree state;
    TestSettings settings;
    bool apoDevice = false;
    /** oneKhzDbVolume rounded to whole dB; 112 when the parameter does not exist. */
    int oneKhzDbVolume = 112;

    /** Message thread. */
    static TestProgressSnapshot capture(juce::AudioProcessorValueTreeState& tree);

    /** "local_test_file": the full path of the test's local file, empty for a web-service test. */
    juce::String localTestFile() const;
    /** The heard answers when they are an array; void otherwise. */
    juce::var heardData() const;
};

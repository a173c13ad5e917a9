#pragma once
// The adaptive level procedure of the hearing test. The hearing-test processor owns one and hands
// it the test parameter tree, the two note hooks that queue note commands for the next audio block,
// and the stimulus sampler; it keeps them for its lifetime.

#include <juce_audio_processors/juce_audio_processors.h>

#include <functional>

class SimpleHearingTestSampler;

class TestTwoEngine
{
public:
    using NoteHook = std::function<void(int fdSampleNumber)>;

    TestTwoEngine(juce::AudioProcessorValueTreeState* parameters, NoteHook noteOnHook, NoteHook noteOffHook,
                  SimpleHearingTestSampler* sampler);
    ~TestTwoEngine();

    TestTwoEngine(const TestTwoEngine&) = delete;
    TestTwoEngine& operator=(const TestTwoEngine&) = delete;

    /** Sets the start position of a new test and re-evaluates the current stimulus. Called on the
        message thread after every complete stimulus load unless a saved test is being resumed. */
    void setupInitialTestState();

    /** Queue a note-on / note-off for an FD sample number (the hooks the processor installed). */
    void startNote(int fdSampleNumber) const;
    void stopNote(int fdSampleNumber) const;

private:
    juce::AudioProcessorValueTreeState* parameters;
    NoteHook noteOnHook;
    NoteHook noteOffHook;
    SimpleHearingTestSampler* sampler;
};

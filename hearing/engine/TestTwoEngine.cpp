/*
 * Forwards note-on and note-off requests for an FD sample number to the two hooks moved in at
 * construction.
 */
#include "hearing/engine/TestTwoEngine.h"

TestTwoEngine::TestTwoEngine(juce::AudioProcessorValueTreeState* tree, NoteHook onHook, NoteHook offHook,
                             SimpleHearingTestSampler* stimulusSampler)
    : parameters(tree), noteOnHook(std::move(onHook)), noteOffHook(std::move(offHook)), sampler(stimulusSampler)
{
}

TestTwoEngine::~TestTwoEngine() = default;

void TestTwoEngine::setupInitialTestState()
{
    // The level procedure fills this in: start position and the current stimulus's levels.
    juce::ignoreUnused(parameters, sampler);
}

void TestTwoEngine::startNote(int fdSampleNumber) const
{
    // Calling an empty std::function throws std::bad_function_call, so a hook that was not
    // supplied turns the request into a no-op.
    if (noteOnHook)
        noteOnHook(fdSampleNumber);
}

void TestTwoEngine::stopNote(int fdSampleNumber) const
{
    if (noteOffHook)
        noteOffHook(fdSampleNumber);
}

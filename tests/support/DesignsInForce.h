#pragma once
// Whether the correction designs a processor's trees ask for are in force where it runs them: the
// hearing correction and the post-DSP EQ (each on or off, FIR pairs or sections) installed in the
// processor's own stages and, on the engine path, posted to the engine and taken up there. Each
// design comes from a worker thread and, on the engine path, through the engine's install thread,
// at a moment of its own: a test that hears what a design does waits for this first.

#include "engine/onyr_dsp_state.h"
#include "processor/ONYRLimiterAudioProcessor.h"
#include "processor/host/OnyrPortEngine.h"

#include <juce_audio_processors/juce_audio_processors.h>

namespace tessaly::test
{
/** A parameter's plain value in the tree; 0 without the tree or the parameter. */
inline float plainValueIn(juce::AudioProcessorValueTreeState* tree, const char* id)
{
    if (tree == nullptr)
        return 0.0f;
    auto* raw = tree->getRawParameterValue(id);
    return raw != nullptr ? raw->load() : 0.0f;
}

/** Whether the processor runs its chain in the engine (the state's "core_engine"). */
inline bool runsOnTheEngine(const ONYRLimiterAudioProcessor& processor)
{
    return processor.coreEngineSelected.load() == 1;
}

/** True while a design is being made or installed off the audio thread: submitted and neither
    finished nor waiting, or posted to the engine and not yet installed there. */
inline bool designWorkBusy(ONYRLimiterAudioProcessor& processor, bool enginePath)
{
    if (auto* convolution = processor.getConvolutionProcessor())
        if (convolution->submittedGeneration() > convolution->installedGeneration() && !convolution->isDesignWaiting()
            && plainValueIn(processor.getConvolutionTree(), "hearingCorrectionEnabled") > 0.5f)
            return true;
    if (auto* post = processor.getPostDSPEQProcessor())
        if (post->isCorrectionLoaded() && post->getLatestRequestId() > 0 && !post->isDesignApplied()
            && !post->isDesignWaiting())
            return true;
    if (enginePath)
        if (auto* engine = processor.getPortEngine())
            for (const auto& stage : engine->bridge.installs)
                if (stage.installed.load() != stage.posted.load())
                    return true;
    return false;
}

/** True when the designs the trees ask for are installed where the path runs them. */
inline bool designsInForce(ONYRLimiterAudioProcessor& processor, bool enginePath)
{
    auto* convolution = processor.getConvolutionProcessor();
    auto* post = processor.getPostDSPEQProcessor();
    const bool correctionOn = plainValueIn(processor.getConvolutionTree(), "hearingCorrectionEnabled") > 0.5f;
    const bool correctionSections = plainValueIn(processor.getConvolutionTree(), "useSOSFilters") > 0.5f;
    const bool postOn = plainValueIn(processor.getPostDSPTree(), "postdsp_enabled") > 0.5f && post != nullptr
                        && post->isCorrectionLoaded();
    const bool postSections = plainValueIn(processor.getPostDSPTree(), "postdsp_use_sos_filters") > 0.5f;
    if (correctionOn
        && (convolution == nullptr || convolution->installedGeneration() == 0
            || convolution->installedGeneration() != convolution->submittedGeneration()
            || convolution->isSosInstalled() != correctionSections))
        return false;
    if (postOn && (!post->isDesignApplied() || post->isSosActive() != postSections))
        return false;
    if (!enginePath)
        return true;
    auto* engine = processor.getPortEngine();
    if (engine == nullptr || engine->bridge.state == nullptr)
        return false;
    for (const auto& stage : engine->bridge.installs)
        if (stage.installed.load() != stage.posted.load())
            return false;
    const auto* s = engine->bridge.state;
    auto inForce = [&](int stage, bool sections) {
        if (sections)
            return s->filterKind[stage] == 1 && s->sosMailbox[stage].valid;
        return s->filterKind[stage] == 2 && s->firBank[stage].valid && s->firBank[stage].pending.load() < 0;
    };
    return (!correctionOn || inForce(0, correctionSections)) && (!postOn || inForce(1, postSections));
}
} // namespace tessaly::test

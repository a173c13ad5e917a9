#pragma once
// The crossfeed stage: follows the crossfeed tree and runs the crossfeed kernel over stereo
// blocks in chunks of at most 512 frames, without allocating.

#include "processor/CrossfeedParameterManager.h"
#include "processor/RowListening.h"

#include "engine/kernels/crossfeed_kernel.h"

#include <juce_audio_processors/juce_audio_processors.h>

#include <atomic>
#include <functional>
#include <memory>

struct MacroModifierSnapshot;

class CrossfeedProcessor : public RowListener
{
public:
    CrossfeedProcessor(juce::AudioProcessorValueTreeState& tree, CrossfeedParameterManager& manager);
    ~CrossfeedProcessor() override;

    /** A change of a crossfeed row, as the tree's listeners bring it (may run on the audio thread). */
    void parameterChangedAt(int32_t row, float value) override;
    /** The same for a parameter named by its identifier. */
    void parameterChanged(const juce::String& id, float value);
    void processBlock(juce::AudioBuffer<float>& buffer);
    void resetState();
    /** After the manager re-read the tree (a state load): takes over every value of its snapshot
        and recomputes enabled and preLimiter; a changed target rate resets the kernel at the next
        block. */
    void takeOverManagerSnapshot();
    /** The values the processor works with. */
    const CrossfeedParameterSnapshot& getSettings() const { return settings; }

    std::atomic<double> hostSampleRate{44100.0};
    std::atomic<bool> enabled{false};
    std::atomic<int> preLimiter{1};
    std::atomic<bool> rateChanged{false};
    std::atomic<bool> kernelReady{false};
    std::function<void()> onLatencyChanged;
    /** While set (the stage fading out after it was switched off), the block is processed anyway. */
    std::atomic<bool> filterWhileOff{false};

    std::atomic<const MacroModifierSnapshot*> macroModifiers{nullptr};
    std::atomic<bool> macroModifiersActive{false};
    /** Applies the crossfeed macro modifiers to a settings copy (set by the owner). */
    std::function<void(CrossfeedParameterSnapshot&, const MacroModifierSnapshot&)> applyCrossfeedMacroModifiers;

    /** Kernel calls made so far (for the chunking check). */
    int kernelCalls() const { return calls; }

private:
    juce::AudioProcessorValueTreeState& tree;
    RowListening listening; // every crossfeed row of the tree
    CrossfeedParameterManager& manager;
    CrossfeedParameterSnapshot settings;
    std::unique_ptr<crossfeed_process_State> kernel;
    double stagingIn[2 * CROSSFEED_MAX_ROWS]{};
    double stagingOut[2 * CROSSFEED_MAX_ROWS]{};
    int calls = 0;
};

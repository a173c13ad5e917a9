#pragma once
// How a player home page (desktop or mobile) is attached to the processor's trees and processors:
// the seven attach operations, the parameter and state-property listening with its exact
// registration bookkeeping, and the way every change reaches the page's refreshes on the message
// thread.
//
// A change of a listened parameter or of a profile-name property, on whatever thread makes it (the
// audio thread under host automation), only raises an atomic pending flag of its kind: "drive"
// (the low-drive hint), any other parameter (the DSP state) or a profile name. The message thread
// runs each pending kind's refresh once, however many changes raised it: at once when the change
// came from the message thread, else at the next poll (every pollIntervalMs while a tree is
// attached). The changing thread never allocates, locks or waits here.
//
// The attach operations may be called from any thread: off the message thread they post themselves
// there, guarded by a safe pointer to the page, and do nothing once the page is gone. The page
// owns its bindings; their destructor unregisters exactly what was registered, so every attached
// tree outlives the page (as the processor outlives its editor) or is detached (null) first.

#include "processor/HearingProfileSlots.h"

#include <juce_audio_processors/juce_audio_processors.h>
#include <juce_gui_basics/juce_gui_basics.h>

#include <atomic>
#include <functional>

class ConvolutionProcessor;
class ONYRLimiterAudioProcessor;
class PostDSPEQProcessor;

class PlayerHomeBindings : public juce::AudioProcessorValueTreeState::Listener,
                           private juce::AsyncUpdater,
                           private juce::Timer
{
public:
    enum class PageKind
    {
        desktop, // listens to "cf_enabled" only on the crossfeed tree
        mobile   // also to the eight parameters of the crossfeed preview; attaching the post-DSP
                 // tree forgets the post-DSP processor
    };

    static constexpr int pollIntervalMs = 40;

    /** What the page runs; each may be empty. */
    struct Hooks
    {
        // Follow-ups of the attach operations.
        std::function<void(ONYRLimiterAudioProcessor*)> adaptiveProcessorAttached;
        std::function<void()> limiterTreeAttached;
        std::function<void(juce::AudioProcessorValueTreeState* previous)> convolutionTreeAttached;
        std::function<void()> convolutionProcessorAttached;
        std::function<void()> crossfeedTreeAttached;
        std::function<void()> postDSPEQTreeAttached;
        std::function<void()> postDSPEQProcessorAttached;
        // The refreshes of pending changes.
        std::function<void()> driveChanged;
        std::function<void()> parametersChanged;
        std::function<void()> profileNamesChanged;
    };

    PlayerHomeBindings(juce::Component& page, PageKind kind, Hooks hooks);
    ~PlayerHomeBindings() override;

    void setAdaptiveProcessor(ONYRLimiterAudioProcessor* processor);
    void setLimiterVTS(juce::AudioProcessorValueTreeState* tree);
    void setConvolutionVTS(juce::AudioProcessorValueTreeState* tree);
    void setConvolutionProcessor(ConvolutionProcessor* processor);
    void setCrossfeedVTS(juce::AudioProcessorValueTreeState* tree);
    void setPostDSPEQVTS(juce::AudioProcessorValueTreeState* tree);
    void setPostDSPEQProcessor(PostDSPEQProcessor* processor);
    /** All seven at once: the main tree, then the processor and its trees and processors (only the
        main tree without a processor). */
    void attachProcessor(juce::AudioProcessorValueTreeState* mainTree, ONYRLimiterAudioProcessor* processor);

    /** The listened identifiers of each tree for a page kind. */
    static const juce::StringArray& limiterParams();
    static const juce::StringArray& convolutionParams();
    static const juce::StringArray& crossfeedParams(PageKind kind);
    static const juce::StringArray& postDSPEQParams();

    /** Runs the refresh of every pending kind now (message thread); the poll and the change
        notices of the message thread call it. */
    void flushPendingChanges();
    bool hasPendingChanges() const noexcept;

    // The attached objects (not owned; null until attached) and what is registered on each tree.
    ONYRLimiterAudioProcessor* adaptiveProcessor = nullptr;
    juce::AudioProcessorValueTreeState* limiterVTS = nullptr;
    juce::AudioProcessorValueTreeState* convolutionVTS = nullptr;
    /** The slots' names of the convolution tree. */
    std::unique_ptr<HearingProfileSlots::Watch> slotWatch;
    juce::AudioProcessorValueTreeState* crossfeedVTS = nullptr;
    juce::AudioProcessorValueTreeState* postDSPEQVTS = nullptr;
    ConvolutionProcessor* convolutionProcessor = nullptr;
    PostDSPEQProcessor* postDSPEQProcessor = nullptr;
    juce::StringArray limiterParamIds, convolutionParamIds, crossfeedParamIds, postDSPEQParamIds;

    // Any thread: raise the pending flag of the change's kind.
    void parameterChanged(const juce::String& parameterId, float newValue) override;

private:
    enum Pending : unsigned
    {
        pendingDrive = 1,
        pendingParameters = 2,
        pendingProfileNames = 4
    };

    void raise(unsigned kind) noexcept;
    void handleAsyncUpdate() override;
    void timerCallback() override;
    /** Posts the call to the message thread when needed; true when the caller may go on now. */
    bool onMessageThread(std::function<void(PlayerHomeBindings&)> again);
    void rebind(juce::AudioProcessorValueTreeState*& field, juce::StringArray& ids, const juce::StringArray& wanted,
                juce::AudioProcessorValueTreeState* tree);
    void detachConvolutionTree();
    void updatePolling();

    juce::Component::SafePointer<juce::Component> page;
    const PageKind kind;
    Hooks hooks;
    std::atomic<unsigned> pending{0};
};

/** The seven attach operations of a home page (and all of them at once), forwarded to the page's bindings (any thread; see
    PlayerHomeBindings). Page names this class a friend and holds its bindings as `bindings`. */
template <typename Page>
class PlayerHomeAttachOperations
{
public:
    void setAdaptiveProcessor(ONYRLimiterAudioProcessor* processor) { target().setAdaptiveProcessor(processor); }
    void setLimiterVTS(juce::AudioProcessorValueTreeState* tree) { target().setLimiterVTS(tree); }
    void setConvolutionVTS(juce::AudioProcessorValueTreeState* tree) { target().setConvolutionVTS(tree); }
    void setConvolutionProcessor(ConvolutionProcessor* processor) { target().setConvolutionProcessor(processor); }
    void setCrossfeedVTS(juce::AudioProcessorValueTreeState* tree) { target().setCrossfeedVTS(tree); }
    void setPostDSPEQVTS(juce::AudioProcessorValueTreeState* tree) { target().setPostDSPEQVTS(tree); }
    void setPostDSPEQProcessor(PostDSPEQProcessor* processor) { target().setPostDSPEQProcessor(processor); }
    void attachProcessor(juce::AudioProcessorValueTreeState* mainTree, ONYRLimiterAudioProcessor* processor)
    {
        target().attachProcessor(mainTree, processor);
    }

protected:
    ~PlayerHomeAttachOperations() = default;

private:
    PlayerHomeBindings& target() { return static_cast<Page&>(*this).bindings; }
};

/** The display name of a stored hearing-profile name: the part after the last slash or backslash,
    without a " [id=...]" tag that does not start the name, trimmed. */
juce::String cleanProfileName(const juce::String& storedName);

/** Whether the low-drive hint shows for the main tree: leveling not on (absent or 0.5 or less)
    and "drive" present and below 0.5. Off without a tree. */
bool shouldShowLowDriveHint(juce::AudioProcessorValueTreeState* mainTree);

/** The signal path as the home pages read it from the attached trees. */
struct PlayerHomeSignalFlags
{
    bool correctionPresent = false, correctionOn = false;
    bool crossfeedPresent = false, crossfeedOn = false;
    bool limiterPresent = false, limiterActive = false;
    bool levelingPresent = false, levelingOn = false;
    bool headphonePresent = false, headphoneOn = false;

    static PlayerHomeSignalFlags read(juce::AudioProcessorValueTreeState* limiter,
                                      juce::AudioProcessorValueTreeState* convolution,
                                      juce::AudioProcessorValueTreeState* crossfeed,
                                      juce::AudioProcessorValueTreeState* postDSPEQ);
};

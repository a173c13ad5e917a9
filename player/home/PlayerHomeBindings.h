#pragma once
// How a player home page (desktop or mobile) is attached to the processor's models and processors:
// the attach operations, the parameter and state-property listening with its exact registration
// bookkeeping, and the way every change reaches the page's refreshes on the message thread.
//
// A change of a listened parameter or of a profile-name property, on whatever thread makes it (the
// audio thread under host automation), only raises an atomic pending flag of its kind: "drive"
// (the low-drive hint), any other parameter (the DSP state) or a profile name. The message thread
// runs each pending kind's refresh once, however many changes raised it: at once when the change
// came from the message thread, else at the next poll (every pollIntervalMs while a tree is
// attached). The changing thread never allocates, locks or waits here.
//
// The parameters come as one model over the four trees (a test's model may hold only some): each
// tree of a newly attached model that differs from the one attached before is listened to anew
// and runs its follow-up; the same tree again changes nothing. The attach operations may be called
// from any thread: off the message thread they post themselves there, guarded by a safe pointer to
// the page, and do nothing once the page is gone. The page owns its bindings; their destructor
// stops exactly what was listened to, so every attached model outlives the page (as the processor
// outlives its editor) or is detached (null) first.

#include "common/ViewModels.h"
#include "processor/HearingProfileSlots.h"

#include <juce_gui_basics/juce_gui_basics.h>

#include <array>
#include <atomic>
#include <functional>
#include <memory>
#include <optional>
#include <vector>

class ConvolutionProcessor;
class ONYRLimiterAudioProcessor;
class PostDSPEQProcessor;

class PlayerHomeBindings : public ParameterListener, private juce::AsyncUpdater, private juce::Timer
{
public:
    enum class PageKind
    {
        desktop, // listens to "cf_enabled" only of the crossfeed tree
        mobile   // also to the eight parameters of the crossfeed preview; another post-DSP tree
                 // forgets the post-DSP processor
    };

    static constexpr int pollIntervalMs = 40;

    /** The trees of a model, in the order the rows name them (ONYR_TREE_MAIN .. ONYR_TREE_POST_DSP). */
    enum Tree : size_t
    {
        limiter,
        convolution,
        crossfeed,
        postDSPEQ,
        treeCount
    };

    /** What the page runs; each may be empty. */
    struct Hooks
    {
        // Follow-ups of the attach operations: one per tree attached anew.
        std::function<void(ONYRLimiterAudioProcessor*)> adaptiveProcessorAttached;
        std::function<void()> limiterTreeAttached;
        std::function<void()> convolutionTreeAttached;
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
    /** The parameters and the state properties (either may be null: detached). */
    void setModels(const ParameterModel* parameters, const StateModel* state);
    void setConvolutionProcessor(ConvolutionProcessor* processor);
    void setPostDSPEQProcessor(PostDSPEQProcessor* processor);
    /** All at once: the models, then the processor and its stages (only the models without a
        processor). */
    void attachProcessor(std::optional<ViewModels> models, ONYRLimiterAudioProcessor* processor);

    /** The listened parameters of each tree for a page kind. */
    static const std::vector<ParamId>& limiterParams();
    static const std::vector<ParamId>& convolutionParams();
    static const std::vector<ParamId>& crossfeedParams(PageKind kind);
    static const std::vector<ParamId>& postDSPEQParams();

    /** Runs the refresh of every pending kind now (message thread); the poll and the change
        notices of the message thread call it. */
    void flushPendingChanges();
    bool hasPendingChanges() const noexcept;

    /** The tree of the attached model in that place (null without one). */
    /** A tree of that kind is attached (the model holds it). */
    bool isAttached(Tree tree) const noexcept { return trees[tree] != nullptr; }
    /** The listened parameters of a tree, in listening order. */
    const std::vector<ParamId>& listened(Tree tree) const noexcept { return listenedIds[tree]; }

    // The attached objects (not owned; null until attached).
    ONYRLimiterAudioProcessor* adaptiveProcessor = nullptr;
    const ParameterModel* parameters = nullptr;
    const StateModel* state = nullptr;
    /** The slots' names of the convolution tree. */
    std::unique_ptr<HearingProfileSlots::Watch> slotWatch;
    ConvolutionProcessor* convolutionProcessor = nullptr;
    PostDSPEQProcessor* postDSPEQProcessor = nullptr;

    // Any thread: raise the pending flag of the change's kind.
    void parameterChanged(ParamId id, float newValue) override;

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
    /** Listens to the wanted parameters of one tree that the model holds. */
    void rebind(Tree tree, const std::vector<ParamId>& wanted);
    void updatePolling();

    juce::Component::SafePointer<juce::Component> page;
    const PageKind kind;
    Hooks hooks;
    std::atomic<unsigned> pending{0};
    std::array<const void*, treeCount> trees{}; // the identities of the attached trees (null: none)
    std::array<std::vector<ParamId>, treeCount> listenedIds;
    std::array<ParameterListening, treeCount> listening; // last: stops before the rest goes
};

/** The attach operations of a home page (and all of them at once), forwarded to the page's
    bindings (any thread; see PlayerHomeBindings). Page names this class a friend and holds its
    bindings as `bindings`. */
template <typename Page>
class PlayerHomeAttachOperations
{
public:
    void setAdaptiveProcessor(ONYRLimiterAudioProcessor* processor) { target().setAdaptiveProcessor(processor); }
    void setModels(const ParameterModel* parameters, const StateModel* state) { target().setModels(parameters, state); }
    void setConvolutionProcessor(ConvolutionProcessor* processor) { target().setConvolutionProcessor(processor); }
    void setPostDSPEQProcessor(PostDSPEQProcessor* processor) { target().setPostDSPEQProcessor(processor); }
    void attachProcessor(std::optional<ViewModels> models, ONYRLimiterAudioProcessor* processor)
    {
        target().attachProcessor(models, processor);
    }

protected:
    ~PlayerHomeAttachOperations() = default;

private:
    PlayerHomeBindings& target() { return static_cast<Page&>(*this).bindings; }
};

/** The display name of a stored hearing-profile name: the part after the last slash or backslash,
    without a " [id=...]" tag that does not start the name, trimmed. */
juce::String cleanProfileName(const juce::String& storedName);

/** Whether the low-drive hint shows: leveling not on (absent or 0.5 or less) and "drive" present
    and below 0.5. Off without parameters. */
bool shouldShowLowDriveHint(const ParameterModel* parameters);

/** The signal path as the home pages read it from the attached parameters. */
struct PlayerHomeSignalFlags
{
    bool correctionPresent = false, correctionOn = false;
    bool crossfeedPresent = false, crossfeedOn = false;
    bool limiterPresent = false, limiterActive = false;
    bool levelingPresent = false, levelingOn = false;
    bool headphonePresent = false, headphoneOn = false;

    static PlayerHomeSignalFlags read(const ParameterModel* parameters);
};

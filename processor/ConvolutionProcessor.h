#pragma once
// The hearing-correction processor: mirrors its tree into a snapshot, designs the correction
// (FIR pair or second-order sections) on a large-stack worker whenever the settings or the
// hearing profiles change, hands each finished design to the audio thread and the engine without
// locking or allocating there, and filters blocks of the in-processor chain. A new design of
// either kind takes over with a short crossfade from the one in force (both run for its length),
// each design in the stereo mode it was made for, so a new stereo mode comes in with its design;
// the design in force stays applied across a new prepare until the one for the new rate arrives.
//
// While a setting moves (designs asked for again and again), the worker designs the newest
// settings each time its share of a core allows, as a sketch (a shorter FIR pair placed in a
// response of the full length, or sections without their graph response), and hands each over
// even when newer settings came meanwhile: it is nearer to them than what plays. Once the
// settings have rested, their design itself follows, as it would have after a single change. The
// worker keeps its work areas and the curves of unchanged settings from one design to the next,
// and designs in the audio thread's shadow (AudioShadow), never on its core while a block is due.

#include "processor/AudioShadow.h"
#include "processor/RowListening.h"
#include "processor/ConvolutionParameterManager.h"
#include "processor/ConvolutionSnapshotRing.h"
#include "processor/DesignHandOver.h"
#include "processor/FirDesignInstall.h"
#include "processor/HearingCorrectionDesign.h"
#include "processor/CrossfadedInstall.h"
#include "processor/UniformConvolution.h"

#include "engine/LaneSectionSharing.h"
#include "engine/StageCrossfade.h"
#include "engine/kernels/sos_runtime_filter.h"

#include <juce_audio_processors/juce_audio_processors.h>
#include <juce_dsp/juce_dsp.h>

#include <pthread.h>

#include <array>
#include <atomic>
#include <functional>
#include <map>
#include <memory>
#include <mutex>
#include <vector>

struct MacroModifierSnapshot;

class ConvolutionProcessor : public RowListener
{
public:
    using SosDesignCallback = std::function<void(const std::array<double, 93>&, const std::array<double, 93>&,
                                                 const std::array<double, 93>&, const std::array<double, 93>&, double)>;
    /** Tags a design by its generation, designTagA/B the manager's firSize and stdHq choice
        indices (-1 each without a manager). */
    using FirInstall = FirDesignInstall;
    using FirDesignCallback = std::function<void(const FirInstall&)>;

    explicit ConvolutionProcessor(juce::AudioProcessorValueTreeState& tree);
    ~ConvolutionProcessor() override;

    /** The 216 identifiers the processor follows (the tree's globals without "gridWarp", and the
     *  24 identifiers of each band family). */
    static const juce::StringArray& getListenedParameterIDs();

    void initializeParameterManager();
    /** A change of a followed row, as the tree's listeners bring it (may run on the audio thread). */
    void parameterChangedAt(int32_t row, float newValue) override;
    /** The same for a parameter named by its identifier. */
    void parameterChanged(const juce::String& parameterID, float newValue);
    void prepareToPlay(double sampleRate, int blockSize);
    /** In-processor chain: filters the block in place. */
    void processBlock(juce::AudioBuffer<float>& buffer);
    /** Engine path, once per block: installs a finished design and submits the next. */
    void serviceDesignPipeline();
    /** Installs the finished design, if any (audio thread). */
    void applyPendingIR();
    /** The design the settings ask for, installed before the next block: a due redesign is
     *  submitted, the worker's result waited for (at most timeoutMs) and installed. For
     *  prepareToPlay and offline rendering, with the audio thread held off or rendering offline;
     *  false when the worker did not finish in time. */
    bool settleDesign(int timeoutMs);
    /** While set (an offline render), a block that submits a design waits for it and installs it
     *  in the same block. */
    std::atomic<bool> waitForDesigns{false};
    /** While set (the stage fading out after it was switched off), the block is filtered anyway. */
    std::atomic<bool> filterWhileOff{false};
    /** Queues a design of the snapshot; the audio thread never waits for it. */
    void submitIRComputeTask(const ConvolutionParameterSnapshot& snapshot);
    /** Asks for a redesign, which the design pipeline takes up at its next block. Any thread. */
    void requestRedesign() noexcept { redesignRequested.store(true, std::memory_order_release); }
    /** True once for each redesign asked for (a load first: most blocks find none). */
    bool takeRedesignRequest() noexcept;

    /** The correction that filters the same input as this one earlier in each block, on the same
     *  thread (the processor's own, for a shadow lane's): each FIR channel takes over from the
     *  twin's convolution of that channel, read afresh in every block, what it already computed,
     *  so the output stays the same bit for bit. Null for none. Set with the audio thread
     *  stopped; the twin must stay alive while this processor filters. */
    void setTwin(const ConvolutionProcessor* twin) noexcept { twinCorrection = twin; }

    /** Audio thread, as each slice of the processor's block begins: the pass this correction
        keeps for its followers (the corrections whose twin it is) belongs to the slice before and
        is forgotten. A follower whose twin filtered the same input in the same slice takes the
        twin's output, as a follower in step with its twin would give it, rather than running its
        own convolutions. */
    void forgetPass() noexcept { passFrames = 0; }

    /** The arguments of a block's section pass but the samples: the coefficients, rates and the
     *  stereo form. */
    struct SectionCall
    {
        std::array<double, 93> leftB{}, leftA{}, rightB{}, rightA{};
        double sampleRate = 0.0, oversample = 0.0;
        int formKind = 0;
        double cosTheta = 0.0, sinTheta = 0.0, sideGain = 1.0;
        uint64_t floatMode = 0; // onyr::floatingPointMode() of the pass

        /** The same arguments, bit for bit. */
        bool sameAs(const SectionCall& other) const;
    };
    /** The shadow lanes' corrections, sharing section passes where their states and calls agree. */
    using SectionSharing = onyr::LaneSectionSharing<ConvolutionProcessor, SectionCall>;

    /** Filters its section passes through sharing, as lane lane of it; null: on its own. Set with
     *  the audio thread stopped; sharing must stay alive while this processor filters. */
    void setSectionSharing(SectionSharing* sharing, int lane) noexcept
    {
        sectionSharing = sharing;
        sectionLane = lane;
    }

    /** Lends its section passes to the lanes of sharing (SectionSharing::donate), as the
     *  processor's own correction, which filters the lanes' input first in the block; null: none.
     *  Set with the audio thread stopped; sharing must stay alive while this processor filters. */
    void setSectionDonation(SectionSharing* sharing) noexcept { sectionDonation = sharing; }

    /** How the two channels are filtered: as they are, or as mid and side. */
    struct StereoForm
    {
        int kind = 0; // 0 as it is, 1 rotated mid/side, 2 plain mid/side
        double cosTheta = 0, sinTheta = 0, sideGain = 1;
    };

    /** For SectionSharing: moves on with every change of the section filter state. */
    uint64_t filterRevision() const noexcept { return sectionRevision; }
    /** For SectionSharing: the same section filter state, byte for byte. */
    bool sameFilterStateAs(const ConvolutionProcessor& other) const noexcept;
    /** For SectionSharing: takes other's section filter state byte for byte. */
    void takeFilterStateOf(const ConvolutionProcessor& other) noexcept;

    /** The FIR convolution of a channel (0 left or mid, 1 right or side) the audio path runs now;
     *  null without one. Audio thread, or with it stopped. */
    /** A follower: true when its last block took its twin's pass (see forgetPass). */
    bool tookItsTwinsPass() const noexcept { return tookTwinPass; }

    const UniformConvolution* activeConvolution(int channel) const noexcept
    {
        return channel == 0 ? leftConvolver.active : channel == 1 ? rightConvolver.active : nullptr;
    }

    /** The latency of the design the stage applies, at the prepared rate (0 while it is off or
        has no design in force). Any thread. */
    int getLatencySamples() const;
    void reloadProfilesFromVTS(bool markRedesign);

    bool getTargetResponse(std::vector<float>& f, std::vector<float>& l, std::vector<float>& r) const;
    bool getFilterResponse(std::vector<float>& f, std::vector<float>& l, std::vector<float>& r) const;
    bool getImpulseResponse(std::vector<float>& l, std::vector<float>& r, float& rate) const;
    bool getHearingTestProfileData(std::vector<float>& f, std::vector<float>& l, std::vector<float>& r) const;

    /** Views that draw the responses hear of every published design: after each publication the
     *  worker posts every owner's callback to the message thread. An owner's entry replaces any
     *  earlier one of the same owner; owners remove theirs before they go. Any thread. */
    void setResponseCallback(const void* owner, std::function<void()> callback);
    void removeResponseCallback(const void* owner);

    ConvolutionParameterManager* getManager() const { return managerPtr; }
    /** The design in force is a section set. */
    bool isSosInstalled() const { return designKind.load() == kindSections; }
    bool isEnabled() const { return enabled.load(); }
    /** Generation of the last design the audio path took in full (0 before the first): a sketch
        of moving settings in force leaves it at the last full one. */
    uint64_t installedGeneration() const { return installedGenerationValue.load(); }
    uint64_t submittedGeneration() const { return designGeneration.load(); }
    /** Generation of the newest submission the worker is done with in full (made or failed): a
        sketch of it leaves this at the one before, its design itself following once the
        settings rest. */
    uint64_t designedGeneration() const { return finishedGeneration.load(); }
    /** Designs finished by the worker (each published, unless it failed or the worker stopped). */
    uint64_t completedDesigns() const { return completedDesignCount.load(); }
    /** True while a finished design waits for the audio thread, or takes over there from the
        design in force before it goes in. */
    bool isDesignWaiting() const { return handOver.hasPending() || takeOver.underWay(); }

    /** The clock of the audio thread this stage runs on (its owner's), in whose shadow the
        designs run; null: none, they run at once. Set by the owner. */
    std::atomic<const AudioClock*> audioClock{nullptr};

    SosDesignCallback onSosDesign;
    FirDesignCallback onFirDesign;
    /** Sets (or clears, with an empty callback) what the worker tells of each FIR design before
        it hands the design over; waits for a call in progress. Any thread. */
    void setFirStaging(FirStagingCallback callback);
    std::function<void()> onLatencyChanged;
    std::function<void()> onProfilesReloaded;

    std::atomic<const MacroModifierSnapshot*> macroModifiers{nullptr};
    std::atomic<bool> macroModifiersEnabled{false};
    /** Hooks the macro application in (set by the owner); null applies nothing. */
    std::function<void(ConvolutionParameterSnapshot&, const MacroModifierSnapshot&)> applyConvolutionMacroModifiers;

    std::atomic<ConvolutionSnapshotRing*> snapshotOutputs[3] = {};
    std::atomic<ConvolutionSnapshotRing*> snapshotInput{nullptr};

private:
    struct FirEngine
    {
        std::unique_ptr<UniformConvolution> convolution;
        int blockSize = 0;
        int latency = 0;
    };

    // One finished design on its way to the audio thread; freed by the worker after use.
    struct PendingIR
    {
        HearingCorrectionFilterResult result;
        uint64_t generation = 0;
        bool sketch = false;     // a sketch of moving settings; their design follows at rest
        uint64_t tag = 0;        // its own number, growing: the tag it was staged with
        double sampleRate = 0.0; // the rate it was designed for
        int sosOversample = 0;   // section designs: the oversampling they were designed for
        int stereoMode = 0;      // the stereo mode it was designed for, which it runs in
        bool staged = false;     // FIR: its responses went to the staging callback
        double decaySeconds = 0; // FIR: until its responses have died away
        FirEngine left, right;
    };

    // The FIR pair in use by the audio thread (owned through the installed record).
    struct ChannelConvolver
    {
        UniformConvolution* active = nullptr;
        int blockSize = 0;
        std::vector<float> scratch;
        /** Filters n samples; a twin, when given, is the same channel of the twin correction; a
            donor, when given, one that ran the same input before in this block (its later
            level's spectra serve this one's). */
        void process(const float* in, float* out, int n, const ChannelConvolver* twin,
                     const ChannelConvolver* donor = nullptr);
    };

    void workerLoop();
    /** Designs the snapshot (a sketch of it while its settings move, where a sketch is cheaper:
        sketch tells which it made) and hands it over; false when nothing was handed over. Throws
        AudioShadow::Cancelled when abandoned. */
    bool processIRTask(const ConvolutionParameterSnapshot& snapshot, double rate, int blockSize, uint64_t generation,
                       bool& sketch, HearingCorrectionDesign::Memory& memory);
    /** Two designs were asked for within kMovingNs of each other, the newest within kMovingNs of
        now: the settings move. */
    bool settingsMoving() const noexcept;
    void publish(std::unique_ptr<PendingIR> record);
    /** Worker: frees the records given back, keeping their convolutions to cut again. */
    void takeBackRetired();
    /** Worker: a convolution of the response, cut in a kept one when there is one. */
    std::unique_ptr<UniformConvolution> convolutionFor(const std::vector<float>& response, int block);
    std::vector<std::unique_ptr<UniformConvolution>> spareConvolutions; // worker only
    static constexpr size_t kSpareConvolutions = 4;
    void postResponseCallbacks();
    void retire(PendingIR* record);
    /** Installs a record taken from the hand-over (or one that took over) as the design in
        force: what the stage played fades out when it filtered since the last service
        (continuous), and a FIR pair that fades in over the pair in force goes on from the input
        that one ran, unless it took over already. */
    void install(PendingIR* record, bool continuous, bool tookOver);
    /** A share of the take-over under way, once the pair in force has run a block of n frames. */
    void continueTakingOver(int n) noexcept;
    /** Clears the input histories of the FIR convolutions in force, fading and taking over. */
    void clearHistories() noexcept;
    void wakeWorker();
    /** The block's snapshot of the settings (macro modifiers applied), without the design inputs. */
    void buildBlockSnapshot(ConvolutionParameterSnapshot& snapshot);
    /** Completes a block's snapshot with the design inputs (profile points, band families). */
    void takeDesignInputs(ConvolutionParameterSnapshot& snapshot);
    void updateEnabled(bool nowEnabled);
    void filterBlock(juce::AudioBuffer<float>& buffer, const ConvolutionParameterSnapshot& snapshot);
    /** filterBlock's filtering with this correction's own designs. */
    void filterOwn(juce::AudioBuffer<float>& buffer, const ConvolutionParameterSnapshot& snapshot);
    /** A follower whose twin filtered the very same input in this slice takes the twin's output
        (true); else false, and a follower that took passes before clears its histories. */
    bool takeTwinPass(juce::AudioBuffer<float>& buffer, int n, int pair) noexcept;
    /** The design in force, and while a new one fades in the one faded out of, over n frames of
        a pair in place. */
    void filterPair(float* left, float* right, int n, const StereoForm& form, const StereoForm& fadingForm);
    /** The design in force over n frames in place (right null: one channel). */
    void filterCurrent(float* left, float* right, int n, const StereoForm& form);
    /** The design faded out of over n frames in place. */
    void filterFading(float* left, float* right, int n, const StereoForm& form);
    /** Follows the snapshot's enabled switch, then filters the block if it is on. */
    void filterWhenEnabled(juce::AudioBuffer<float>& buffer, const ConvolutionParameterSnapshot& snapshot);

    juce::AudioProcessorValueTreeState& tree;
    RowListening listening; // the followed rows of the tree
    std::unique_ptr<ConvolutionParameterManager> manager;
    ConvolutionParameterManager* managerPtr = nullptr;

    std::atomic<bool> redesignRequested{false};
    std::atomic<bool> enabled{true};
    double sampleRate = 48000.0;
    int blockSize = 512;

    // Design hand-over.
    ConvolutionParameterSnapshot submitted;
    std::atomic<double> submittedRate{48000.0};
    std::atomic<int> submittedBlockSize{512};
    std::atomic<uint64_t> designGeneration{0};
    std::atomic<uint64_t> installedGenerationValue{0};
    std::atomic<uint64_t> completedDesignCount{0};
    std::atomic<uint64_t> finishedGeneration{0};               // the last generation the worker is done with
    std::atomic<int> designWaiters{0};                         // threads in waitForWorker: the design starts unpaced
    std::atomic<int64_t> lastSubmitNs{0}, previousSubmitNs{0}; // when the last two designs were asked for
    uint64_t publishedTags = 0;                                // worker: the last tag given
    /** Settings asked to be designed again within this time of the last time move: they are
        sketched until they have rested this long. */
    static constexpr int64_t kMovingNs = 150'000'000;
    /** The length of a sketch's FIR pair. */
    static constexpr int kSketchTaps = 4096;
    /** Waits for the worker to be done with the newest submission (at most timeoutMs). */
    bool waitForWorker(int timeoutMs);
    /** Waits for the worker to be done with the newest submission, then installs its design. */
    bool waitAndInstall(int timeoutMs);
    /** A block's one install and its due redesign of blockSnapshot. In real time the block
        installs what the worker finished before it, then submits: a design never goes in at the
        block that asked for it, however far the worker got meanwhile, so that what a block plays
        is settled when it begins. Rendering offline, the redesign is submitted and waited for
        first, so that the block's install takes it and fades to it from what the stage played in
        its last block (a second install in the block would see no block played since). */
    void installAndSubmit(bool due);
    std::atomic<int> wakeCounter{0};
    std::atomic<bool> stopWorker{false};
    pthread_t workerThread{};
    bool workerStarted = false;
    DesignHandOver<PendingIR, 16> handOver; // finished designs in, used records back for freeing
    // The design in force (audio thread, and prepare with the audio stopped): its kind, its FIR
    // record (the convolutions belong to it), and the record it displaced, given back once the
    // fade out of it has ended (at the next service when no fade ran).
    static constexpr int kindNone = 0, kindFir = 1, kindSections = 2;
    std::atomic<int> designKind{kindNone};
    PendingIR* installed = nullptr;
    PendingIR* fadingFrom = nullptr;
    // A FIR pair that takes over from the pair in force a share each block before it is
    // installed and fades in (where taking over at once costs more than a block may spend).
    FirPairTakeOver<PendingIR> takeOver;

    // Graph data.
    mutable std::mutex targetMutex, filterMutex, irMutex;
    std::vector<float> targetFreq, targetLeft, targetRight;
    std::atomic<bool> hasTargetResponse{false};
    std::vector<float> filterFreq, filterLeft, filterRight;
    std::atomic<bool> hasFilterResponse{false};
    std::vector<float> irLeftCopy, irRightCopy;
    float irSampleRate = 48000.0f;
    std::atomic<bool> hasImpulseResponse{false};
    std::mutex callbackMutex;
    std::mutex stagingMutex; // around the staging callback
    FirStagingCallback stageFir;
    std::map<const void*, std::function<void()>> responseCallbacks;

    // Run-time state.
    ChannelConvolver leftConvolver, rightConvolver;
    const ConvolutionProcessor* twinCorrection = nullptr;
    // The pass of this slice, kept where followers read it (see forgetPass): the input filtered
    // and what came out, channel after channel, their frames (0: none) and channels; and, in a
    // follower, whether it took its twin's pass in place of running its own convolutions.
    std::vector<float> passInput, passOutput;
    int passFrames = 0;
    int passChannels = 0;
    bool tookTwinPass = false;
    std::array<double, 93> sosLeftB{}, sosLeftA{}, sosRightB{}, sosRightA{};
    std::unique_ptr<hc_process_v2_State> sosState;
    hc_process_v2_Handle sosHandle{};
    std::atomic<bool> sosStateInitialised{false};
    std::vector<double> sosIn, sosOut;
    uint64_t sectionRevision = 0;
    SectionSharing* sectionSharing = nullptr;
    SectionSharing* sectionDonation = nullptr;
    int sectionLane = -1;
    std::vector<float> midSide;
    std::vector<float> monoRight; // blockSize frames: the right side of a mono buffer's pair
    ConvolutionParameterSnapshot blockSnapshot;

    // The design faded out of while a new one fades in: its kind (none: the unfiltered signal),
    // its FIR pair or its sections on a state of their own.
    onyr::StageCrossfade fade;
    bool ranSinceService = false; // the stage filtered a block since the last service
    int fadeKind = kindNone;
    ChannelConvolver fadeLeft, fadeRight;
    std::array<double, 93> fadeLeftB{}, fadeLeftA{}, fadeRightB{}, fadeRightA{};
    int fadeOversample = 0;
    int installedStereoMode = 0, fadeStereoMode = 0; // the stereo modes of the two designs
    std::unique_ptr<hc_process_v2_State> fadeSosState;
    hc_process_v2_Handle fadeSosHandle{};
    std::vector<float> fadeScratch; // two channels of blockSize frames

    std::atomic<int> designLatency{0};    // FIR design in force
    std::atomic<int> designOversample{0}; // section design in force
    std::atomic<double> preparedRate{48000.0};
};

#pragma once
// The post-DSP correction EQ: holds the headphone correction curve (imported from a file and
// stored in its tree), designs it in the background into a FIR pair or second-order sections,
// hands each finished design to the audio thread without locking or allocating there, and runs
// the stage (filter, gain, wet/dry) for the in-processor chain. A FIR pair runs on the engine's
// uniformly partitioned convolver (cut on the design worker); a section set runs the run-time
// section kernel on a state of its own. Each new design, of either kind, takes over with a short
// crossfade from the one in force (both run for its length), and the design in force stays
// applied across a new prepare until the design for the new rate arrives.

#include "common/Liveness.h"
#include "processor/AudioShadow.h"
#include "processor/RowListening.h"
#include "processor/CorrectionCurve.h"
#include "processor/CorrectionFileImport.h"
#include "processor/DesignHandOver.h"
#include "processor/FirDesignInstall.h"
#include "processor/PostDSPEQParameterManager.h"
#include "processor/PostDSPEQParameterSnapshot.h"
#include "processor/CrossfadedInstall.h"
#include "processor/UniformConvolution.h"

#include "engine/StageCrossfade.h"
#include "engine/kernels/sos_runtime_filter.h"

#include <juce_audio_processors/juce_audio_processors.h>
#include <juce_dsp/juce_dsp.h>

#include <pthread.h>

#include <array>
#include <atomic>
#include <functional>
#include <memory>
#include <mutex>
#include <vector>

struct MacroModifierSnapshot;

class PostDSPEQProcessor : public RowListener
{
public:
    using SosDesignCallback = std::function<void(const std::array<double, 93>&, const std::array<double, 93>&,
                                                 const std::array<double, 93>&, const std::array<double, 93>&, double)>;
    /** Tags a design by its request; both design tags 0. */
    using FirDesignCallback = std::function<void(const FirDesignInstall&)>;
    using CorrectionCurvePayload = CorrectionCurve;

    /** With no manager given the processor keeps one of its own. */
    explicit PostDSPEQProcessor(juce::AudioProcessorValueTreeState& tree, PostDSPEQParameterManager* manager = nullptr);
    ~PostDSPEQProcessor() override;

    /** A change of a post-DSP row, as the tree's listeners bring it (may run on the audio thread). */
    void parameterChangedAt(int32_t row, float newValue) override;
    /** The same for a parameter named by its identifier. */
    void parameterChanged(const juce::String& parameterID, float newValue);

    void prepareToPlay(double sampleRate, int blockSize);
    void releaseResources();

    /** Once per block on the audio thread: takes over a design request and installs a finished design. */
    void serviceDesignPipeline();
    /** The in-processor stage: design service, filter, gain and mix, in place. */
    void processStage(juce::AudioBuffer<float>& buffer);
    void scheduleIRCompute();
    void applyPendingIR();
    /** The design the settings ask for, installed before the next block: a pending request is
     *  taken over, the worker's result waited for (at most timeoutMs) and installed. For
     *  prepareToPlay and offline rendering; false when the worker did not finish in time. */
    bool settleDesign(int timeoutMs);
    /** While set (an offline render), a block that requests a design waits for it and installs
     *  it in the same block. */
    std::atomic<bool> waitForDesigns{false};
    /** While set (the stage fading out after it was switched off), the block is processed anyway. */
    std::atomic<bool> filterWhileOff{false};

    // Correction curve.
    bool loadCorrectionFromFile(const juce::File& file, juce::String* error = nullptr);
    void storeCorrectionBlobInVTS(const std::vector<float>& frequencies, const std::vector<float>& leftDb,
                                  const std::vector<float>& rightDb, const juce::String& fileName);
    void reloadCorrectionFromVTS(bool requestDesign);
    void clearCorrection();

    juce::String getLoadedFileName() const;
    bool getPreparedCorrectionCurves(std::vector<float>& f, std::vector<float>& l, std::vector<float>& r) const;
    bool getImpulseResponse(std::vector<float>& l, std::vector<float>& r, float& rate) const;
    bool getFilterResponses(std::vector<float>& f, std::vector<float>& l, std::vector<float>& r) const;
    void notifyResponseUpdatedAsync();

    /** The stage's latency for the processor's report: that of the design the stage applies (0
        while it is off, has no curve or no design in force). */
    int getReportedLatencySamples() const;
    static int sosSrcLatencySamples(int oversample, double sampleRate);

    static void computeSosFrequencyResponse(const std::array<double, 93>& b, const std::array<double, 93>& a,
                                            double rate, std::vector<float>& f, std::vector<float>& db);
    static void computeFirFrequencyResponse(const float* taps, int length, float rate, std::vector<float>& f,
                                            std::vector<float>& db);

    PostDSPEQParameterManager& getManager() { return manager; }
    bool isCorrectionLoaded() const { return correctionLoaded.load(); }
    /** The stage is switched on (it runs in the block). */
    bool isProcessingEnabled() const { return processingEnabled.load(); }
    bool isDesignApplied() const { return designApplied.load(); }
    /** The design in force is a section set. */
    bool isSosActive() const { return sosActive.load(); }
    /** The latency of the design in force at the prepared rate (0 without one). */
    int getLatencySamples() const { return latencySamples.load(); }
    int64_t getLatestRequestId() const { return latestRequestId.load(); }
    /** Designs the worker finished (installed or not). */
    int getCompletedDesigns() const { return completedDesigns.load(); }
    /** True while a finished design waits for the audio thread, or takes over there from the
        design in force before it goes in. */
    bool isDesignWaiting() const { return handOver.hasPending() || takeOver.underWay(); }
    juce::String getLastDesignFailure() const;

    /** The clock of the audio thread this stage runs on (its owner's), in whose shadow the
        designs run; null: none, they run at once. Set by the owner. */
    std::atomic<const AudioClock*> audioClock{nullptr};

    SosDesignCallback onSosDesigned;
    FirDesignCallback onFirDesigned;
    /** Sets (or clears) what the worker tells of each FIR design before it hands the design
        over; waits for a call in progress. Any thread. */
    void setFirStaging(FirStagingCallback callback);
    std::function<void()> onLatencyChanged;
    void setOnResponseUpdated(std::function<void()> callback);

    std::atomic<const MacroModifierSnapshot*> macroModifiers{nullptr};
    std::atomic<bool> macroEnabled{false};
    std::function<void(PostDSPEQParameterSnapshot&, const MacroModifierSnapshot&)> applyPostDspMacroModifiers;

private:
    struct IRComputeTask
    {
        std::shared_ptr<const CorrectionCurvePayload> curve;
        double sampleRate = 48000.0;
        int blockSize = 512;
        int firSize = 16384;
        bool useSosFilters = false;
        bool firLinearPhase = false;
        int sosOversample = 1;
        int sosFreqSpacing = 0;
        int64_t requestId = 0;
        uint64_t curveEpoch = 0; // the curve it designs (see curveEpoch)
    };

    struct IRPayload
    {
        int isSos = 0;
        std::unique_ptr<UniformConvolution> leftConvolution, rightConvolution; // FIR designs, cut on the worker
        std::vector<float> irLeft, irRight;
        double sampleRate = 0.0; // the rate the design was made for
        std::array<double, 93> sosLeftB{}, sosLeftA{}, sosRightB{}, sosRightA{};
        double sosSampleRate = 0.0;
        int sosOversample = 0; // the oversampling the section set was designed for
        int64_t requestId = 0;
        uint64_t curveEpoch = 0; // the curve it was designed from
        int latency = 0;         // FIR designs; a section set's follows the rate it runs at
        bool staged = false;     // FIR designs: the responses went to the staging callback
        double decaySeconds = 0; // FIR designs: until the responses have died away
    };
    std::mutex stagingMutex; // around the staging callback
    FirStagingCallback stageFir;

    void workerLoop();
    void runDesign(const IRComputeTask& task);
    bool designFir(const IRComputeTask& task, const std::vector<double>& left, const std::vector<double>& right);
    bool designSos(const IRComputeTask& task, const std::vector<double>& left, const std::vector<double>& right);
    void publish(std::unique_ptr<IRPayload> payload);
    void retire(IRPayload* payload);
    void fail(const char* text);
    void copySnapshotFromManager();
    void emptyViewData();
    std::shared_ptr<const CorrectionCurvePayload> currentCurve() const;

    juce::AudioProcessorValueTreeState& tree;
    RowListening listening; // every post-DSP row of the tree
    std::unique_ptr<PostDSPEQParameterManager> ownedManager;
    PostDSPEQParameterManager& manager;
    PostDSPEQParameterSnapshot snapshot;
    double sampleRate = 48000.0;
    int blockSize = 512;

    std::atomic<bool> processingEnabled{false}, correctionLoaded{false}, designApplied{false}, redesignRequested{false};

    mutable std::mutex curveMutex;
    std::shared_ptr<const CorrectionCurvePayload> curvePayload;
    // Moves on with every change of the curve (loaded, replaced or cleared): a design of an
    // earlier curve is never installed, while one overtaken only by newer settings of the same
    // curve is (it is nearer to them than what plays).
    std::atomic<uint64_t> curveEpoch{0};
    bool designCurrent(const IRComputeTask& task) const
    {
        return !shuttingDown.load() && task.curveEpoch == curveEpoch.load(std::memory_order_acquire);
    }

    mutable std::mutex irMutex;
    std::vector<float> irLeft, irRight;
    float irSampleRate = 0.0f;

    // The design in force on the audio thread (null: none, the stage is unfiltered) and, while a
    // new one fades in, the design it fades out of (null: the unfiltered signal), given back once
    // the fade has ended. Audio thread, and prepare with the audio stopped.
    IRPayload* installed = nullptr;
    IRPayload* fadingFrom = nullptr;
    // A FIR pair that takes over from the pair in force a share each block before it is
    // installed and fades in (where taking over at once costs more than a block may spend), and
    // whether it stands where that pair stands.
    FirPairTakeOver<IRPayload> takeOver;
    onyr::StageCrossfade fade;
    bool ranSinceService = false; // audio thread: the stage filtered a block since the last service
    // Section states: the design in force runs on sosStates[sosSlot], sections fading out on
    // sosStates[fadeSlot].
    std::unique_ptr<hc_process_v2_State> sosStates[2];
    hc_process_v2_Handle sosHandles[2]{};
    int sosSlot = 0;
    int fadeSlot = 1;                         // the state of sections faded out of
    std::atomic<bool> forgetRequested{false}; // the design in force no longer fits the curve
    std::atomic<bool> designInForce{false};
    int latencyOf(const IRPayload* payload) const;
    /** Runs a design over n frames in place; a donor is a design that ran the same input before
        in this block (its FIR pair's later levels' spectra serve this one's). */
    void runDesign(const IRPayload* payload, int slot, float* left, float* right, int channels, int n,
                   const IRPayload* donor = nullptr);
    void resetHistories();
    /** Installs a design (taken from the hand-over, or one that took over) as the one in force. */
    void install(IRPayload* payload, bool continuous, bool tookOver);
    /** A share of the take-over under way, once the pair in force has run a block of n frames. */
    void continueTakingOver(int n) noexcept;

    DesignHandOver<IRPayload, 64> handOver; // finished designs in, used payloads back for freeing
    std::atomic<int64_t> requestCounter{0}, latestRequestId{0};
    /** When the newest design was asked for (AudioClock::nowNs()); requests this long apart have
        rested, and their design starts at once. */
    std::atomic<int64_t> lastRequestNs{0};
    static constexpr int64_t kRestingNs = 150'000'000;
    std::atomic<bool> shuttingDown{false};
    pthread_t workerThread{};
    bool workerStarted = false;
    std::atomic<bool> stopWorker{false};
    // The newest request of the audio thread, taken over by the worker; the audio thread only
    // stores atomics and wakes the worker.
    struct RequestOptions
    {
        std::atomic<double> sampleRate{48000.0};
        std::atomic<int> blockSize{512}, firSize{16384}, useSosFilters{0}, firLinearPhase{0}, sosOversample{1},
            sosFreqSpacing{0};
    } requestOptions;
    std::atomic<int64_t> requestedId{0};
    std::atomic<int> workerWake{0};
    void wakeWorker();
    std::atomic<int> completedDesigns{0};
    std::atomic<int64_t> finishedRequestId{0}; // the last request the worker is done with
    std::atomic<int> designWaiters{0};         // threads in waitAndInstall: the design starts unpaced
    /** Waits for the worker to be done with the newest request, then installs its design. */
    bool waitAndInstall(int timeoutMs);
    mutable std::mutex failureMutex;
    juce::String lastFailure;

    std::atomic<bool> sosActive{false};
    std::vector<double> sosIn, sosOut;
    juce::AudioBuffer<float> wetBuffer, fadeBuffer;

    std::atomic<int> latencySamples{0};

    mutable std::mutex responseMutex;
    std::vector<float> responseFrequencies, responseLeft, responseRight;
    bool responsesValid = false;

    std::mutex responseCallbackMutex;
    std::function<void()> onResponseUpdated;
    Liveness alive;
};

#pragma once
// The post-DSP correction EQ: holds the headphone correction curve (imported from a file and
// stored in its tree), designs it in the background into a FIR pair or second-order sections,
// hands each finished design to the audio thread without locking or allocating there, and runs
// the stage (filter, gain, wet/dry) for the in-processor chain. A FIR pair runs on the engine's
// uniformly partitioned convolver (cut on the design worker) and crossfades to each new design.

#include "processor/CorrectionCurve.h"
#include "processor/CorrectionFileImport.h"
#include "processor/CrossfadingConvolver.h"
#include "processor/DesignHandOver.h"
#include "processor/PostDSPEQParameterManager.h"
#include "processor/PostDSPEQParameterSnapshot.h"
#include "processor/UniformConvolution.h"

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

class PostDSPEQProcessor : public juce::AudioProcessorValueTreeState::Listener
{
public:
    using SosDesignCallback = std::function<void(const std::array<double, 93>&, const std::array<double, 93>&,
                                                 const std::array<double, 93>&, const std::array<double, 93>&, double)>;
    using FirDesignCallback =
        std::function<void(const std::vector<float>&, const std::vector<float>&, double, int, int, int)>;
    using CorrectionCurvePayload = CorrectionCurve;

    /** With no manager given the processor keeps one of its own. */
    explicit PostDSPEQProcessor(juce::AudioProcessorValueTreeState& tree,
                                PostDSPEQParameterManager* manager = nullptr);
    ~PostDSPEQProcessor() override;

    void parameterChanged(const juce::String& parameterID, float newValue) override;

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
    std::atomic<bool> waitForDesigns {false};
    /** While set (the stage fading out after it was switched off), the block is processed anyway. */
    std::atomic<bool> filterWhileOff {false};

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

    /** The stage's latency for the processor's report: 0 unless enabled, loaded and designed. */
    int getReportedLatencySamples() const;
    static int sosSrcLatencySamples(int oversample, double sampleRate);

    static void computeSosFrequencyResponse(const std::array<double, 93>& b, const std::array<double, 93>& a,
                                            double rate, std::vector<float>& f, std::vector<float>& db);
    static void computeFirFrequencyResponse(const float* taps, int length, float rate, std::vector<float>& f,
                                            std::vector<float>& db);

    PostDSPEQParameterManager& getManager() { return manager; }
    bool isCorrectionLoaded() const { return correctionLoaded.load(); }
    bool isDesignApplied() const { return designApplied.load(); }
    bool isSosActive() const { return sosActive.load(); }
    int getLatencySamples() const { return latencySamples.load(); }
    int64_t getLatestRequestId() const { return latestRequestId.load(); }
    /** Designs the worker finished (installed or not). */
    int getCompletedDesigns() const { return completedDesigns.load(); }
    /** True while a finished design waits for the audio thread. */
    bool isDesignWaiting() const { return handOver.hasPending(); }
    juce::String getLastDesignFailure() const;

    SosDesignCallback onSosDesigned;
    FirDesignCallback onFirDesigned;
    std::function<void()> onLatencyChanged;
    void setOnResponseUpdated(std::function<void()> callback);

    std::atomic<const MacroModifierSnapshot*> macroModifiers {nullptr};
    std::atomic<bool> macroEnabled {false};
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
    };

    struct IRPayload
    {
        int isSos = 0;
        std::unique_ptr<UniformConvolution> leftConvolution, rightConvolution; // FIR designs, cut on the worker
        std::vector<float> irLeft, irRight;
        double sampleRate = 0.0;
        std::array<double, 93> sosLeftB {}, sosLeftA {}, sosRightB {}, sosRightA {};
        double sosSampleRate = 0.0;
        int64_t requestId = 0;
        int latency = 0;
    };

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
    std::unique_ptr<PostDSPEQParameterManager> ownedManager;
    PostDSPEQParameterManager& manager;
    PostDSPEQParameterSnapshot snapshot;
    double sampleRate = 48000.0;
    int blockSize = 512;

    std::atomic<bool> processingEnabled {false}, correctionLoaded {false}, designApplied {false},
        redesignRequested {false};

    mutable std::mutex curveMutex;
    std::shared_ptr<const CorrectionCurvePayload> curvePayload;

    mutable std::mutex irMutex;
    std::vector<float> irLeft, irRight;
    float irSampleRate = 0.0f;

    // The FIR pair on the audio thread: the installed design's convolutions, and while a new one
    // fades in, the design it fades out of (given back once the fade has ended).
    CrossfadingConvolver leftConvolver, rightConvolver;
    IRPayload* installed = nullptr;  // audio thread (and prepare, with audio stopped)
    IRPayload* fadingFrom = nullptr; // audio thread (and prepare, with audio stopped)
    bool firRanSinceService = false; // audio thread: the FIR pair filtered a block since the last service
    void prepareConvolvers();

    DesignHandOver<IRPayload, 64> handOver; // finished designs in, used payloads back for freeing
    std::atomic<int64_t> requestCounter {0}, latestRequestId {0};
    std::atomic<bool> shuttingDown {false};
    pthread_t workerThread {};
    bool workerStarted = false;
    std::atomic<bool> stopWorker {false};
    // The newest request of the audio thread, taken over by the worker; the audio thread only
    // stores atomics and wakes the worker.
    struct RequestOptions
    {
        std::atomic<double> sampleRate {48000.0};
        std::atomic<int> blockSize {512}, firSize {16384}, useSosFilters {0}, firLinearPhase {0},
            sosOversample {1}, sosFreqSpacing {0};
    } requestOptions;
    std::atomic<int64_t> requestedId {0};
    std::atomic<int> workerWake {0};
    void wakeWorker();
    std::atomic<int> completedDesigns {0};
    std::atomic<int64_t> finishedRequestId {0}; // the last request the worker is done with
    /** Waits for the worker to be done with the newest request, then installs its design. */
    bool waitAndInstall(int timeoutMs);
    mutable std::mutex failureMutex;
    juce::String lastFailure;

    std::array<double, 93> sosCoefficients[4] {};
    std::atomic<bool> sosCoefficientsLoaded {false};
    std::unique_ptr<hc_process_v2_State> sosState;
    hc_process_v2_Handle sosHandle {};
    std::atomic<bool> sosActive {false}, sosStateInitialised {false}, sosResetRequested {false};
    std::vector<double> sosIn, sosOut;
    juce::AudioBuffer<float> wetBuffer;

    std::atomic<int> latencySamples {0};

    mutable std::mutex responseMutex;
    std::vector<float> responseFrequencies, responseLeft, responseRight;
    bool responsesValid = false;

    std::mutex responseCallbackMutex;
    std::function<void()> onResponseUpdated;
    std::shared_ptr<std::atomic<bool>> alive = std::make_shared<std::atomic<bool>>(true);
};

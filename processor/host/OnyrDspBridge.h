#pragma once
// Host side of the DSP engine: owns the engine state, keeps the engine's parameter rows in step
// with the parameter trees, serialises the writers of the parameter ring, opens the engine to the
// audio thread block by block and carries filter designs to the engine through the install thread.

#include "engine/onyr_dsp.h"
#include "engine/onyr_dsp_state.h"
#include "common/WorkerWake.h"
#include "processor/AudioShadow.h"

#include <juce_audio_processors/juce_audio_processors.h>

#include <pthread.h>

#include <array>
#include <atomic>
#include <cstddef>
#include <functional>
#include <memory>
#include <vector>

extern "C" {
/** The engine's latency by stage, in samples. */
typedef struct onyr_dsp_latency_breakdown
{
    int32_t limiter_lookahead;
    int32_t hearing_correction;
    int32_t post_dsp;
    int32_t crossfeed;
    int32_t engine_total;
} onyr_dsp_latency_breakdown;
}

#include "processor/ParameterRouter.h"

class OnyrDspBridge : public juce::AudioProcessorValueTreeState::Listener, public ParameterRouter::Listener
{
public:
    /** A recursive mutex with priority inheritance. */
    class PiMutex
    {
    public:
        PiMutex();
        ~PiMutex();
        PiMutex(const PiMutex&) = delete;
        PiMutex& operator=(const PiMutex&) = delete;
        void lock();
        bool tryLock();
        void unlock();

    private:
        pthread_mutex_t mutex;
    };

    struct Binding
    {
        juce::AudioProcessorValueTreeState* tree = nullptr;
        juce::String identifier;
        int32_t index = -1;
        std::atomic<float>* rawValue = nullptr;
        /** Set for float parameters: their value is read from the parameter itself. */
        juce::AudioParameterFloat* floatParameter = nullptr;

        /** The parameter's current plain value, from any thread. A float parameter holds a default
            that lies off its step grid (0.68 on a grid of 0.001 + k * 0.01) until its first write,
            while the tree's raw value is already snapped: the parameter's own value is the one the
            rest of the processor works with. */
        float value() const
        {
            return floatParameter != nullptr ? floatParameter->get() : rawValue->load(std::memory_order_acquire);
        }
    };

    /** Ends the audio thread's hold on the engine. */
    struct AudioScope
    {
        OnyrDspBridge* bridge = nullptr;
        bool held = false;
        ~AudioScope();
    };

    /** Single-writer, single-reader latest-value mailbox of three slots. */
    template <typename T>
    struct LatestBox
    {
        LatestBox();
        T& writerSlot() { return slots[static_cast<size_t>(writer)]; }
        void publish();
        /** True when a fresh job was taken; slots[reader] then holds it. */
        bool take();
        T& readerSlot() { return slots[static_cast<size_t>(reader)]; }

        std::unique_ptr<T[]> slots;
        std::atomic<int32_t> shared{1};
        int32_t writer = 0;
        int32_t reader = 2;
    };

    struct SosJob
    {
        int32_t sequence;
        bool installedDirectly;
        onyr_dsp_sos_coeffs set;
    };

    struct FirJob
    {
        int32_t sequence;
        /** A staged job: the tag its design worker gave it (see stageFirResponse). */
        uint64_t stageTag;
        onyr_dsp_fir_response response;
    };

    struct StageInstalls
    {
        LatestBox<SosJob> sos;
        LatestBox<FirJob> fir;
        std::atomic<int32_t> posted{0};
        std::atomic<int32_t> installed{0};
        bool hasSos = false;
        bool hasFir = false;
        /** The last FIR job taken found every engine slot of the stage in use: it is installed
         *  again at the next drain (the install thread keeps draining while installed lags). */
        bool firRetry = false;
        const FirJob* retryJob = nullptr;

        /** Responses staged by the stage's design worker (its one writer) before the audio thread
         *  puts them in force with commitStagedFir, which hands over no samples. */
        LatestBox<FirJob> staged;
        /** The newest commit: its sequence in the high half, the low half of its tag below. */
        std::atomic<uint64_t> commit{0};
        /** The design tags of that commit: A in the high half, B in the low half. */
        std::atomic<uint64_t> commitTags{0};
        /** Install side: the sequence of the last commit taken. */
        int32_t takenCommit = 0;
        /** Install side: the staged box's reader slot holds the job of the last commit. */
        bool stagedHeld = false;
        /** Under installMutex: the engine slot the newest staged response was cut into ahead
         *  (-1: none), the low half of its tag and the engine state it was cut in (stateEpoch), so
         *  that its commit puts it in force on the audio thread in the block that commits it. */
        int32_t cutSlot = -1;
        uint32_t cutTag = 0;
        uint32_t cutEpoch = 0;
    };

    /** Drains the posted designs into the engine; it sleeps on installWake until one is posted,
        and retries every 2 ms only while a response waits for a free engine slot. */
    class InstallThread : public juce::Thread, private juce::Thread::Listener
    {
    public:
        explicit InstallThread(OnyrDspBridge& owner);
        ~InstallThread() override;
        void run() override;

    private:
        void exitSignalSent() override;
        OnyrDspBridge& bridge;
    };

    /** Trees indexed by the table's tree column; any may be null. */
    OnyrDspBridge(juce::AudioProcessorValueTreeState* mainTree,
                  juce::AudioProcessorValueTreeState* hearingCorrectionTree,
                  juce::AudioProcessorValueTreeState* crossfeedTree, juce::AudioProcessorValueTreeState* postDspTree);
    ~OnyrDspBridge() override;

    void parameterChanged(const juce::String& parameterID, float newValue) override;

    void resyncAllParameters();

    /** Re-sends the macro router; also the router's change notification. */
    void resyncMacroRouter();
    void routerStateChanged() override;
    /** Connects the macro router (or none): the bridge listens to it and flattens its slots. */
    void setRouter(ParameterRouter* newRouter);
    /** Flattens the router into the engine's record; without a router the record is empty. */
    void buildRouterState(onyr_dsp_macro_router& record) const;
    bool beginAudioBlock();
    bool latencyBreakdown(onyr_dsp_latency_breakdown& out) const;

    /** Builds a fresh engine state; the caller holds audioMutex and then installMutex. */
    void initialiseLocked();
    /** Switches the engine off; the caller holds audioMutex and then installMutex. */
    void releaseEngineLocked();

    void setSosCoefficients(onyr_dsp_sos_stage stage, const std::array<double, 93>& b0,
                            const std::array<double, 93>& a0, const std::array<double, 93>& b1,
                            const std::array<double, 93>& a1, double sampleRate, bool installNow);
    void setFirImpulseResponse(onyr_dsp_sos_stage stage, const std::vector<float>& left,
                               const std::vector<float>& right, double sampleRate, int latency, int designTagA,
                               int designTagB, bool installNow);
    /** Design worker of the stage (its one caller per stage): copies a finished response into
        the stage's staged box, as setFirImpulseResponse copies it, tagged with tag (the design's
        own number, growing). Nothing reaches the engine before the commit. */
    void stageFirResponse(onyr_dsp_sos_stage stage, uint64_t tag, const std::vector<float>& left,
                          const std::vector<float>& right, double sampleRate, int latency);
    /** Audio thread: puts the staged response of tag in force, as setFirImpulseResponse posts a
        response (design tags, sequence, the install thread or installNow), without copying it.
        A newer response staged meanwhile takes its place; its own commit follows. */
    void commitStagedFir(onyr_dsp_sos_stage stage, uint64_t tag, int designTagA, int designTagB, bool installNow);
    /** The caller holds installMutex. */
    void drainInstallsLocked();
    /** Tells the install thread of the stage's job seq; with installNow the installs are drained on
        this thread at once. */
    void announce(StageInstalls& stageInstalls, int32_t seq, bool installNow);

    /** Posts an engine command (ring kind 2) under spinLock; false when not posted. */
    bool postCommand(int32_t index, double value);

    /** Any thread: raises the engine's adaptive restart request, which its next block serves by
     *  restarting the adaptive analysis from scratch; with clearResult the published drive, live
     *  gain, score and result session go to 0 at once. Only the few stores run inside spinLock.
     *  False, and nothing changed, while the engine is not live and ready. */
    bool requestAdaptiveRestart(bool clearResult);

    /** Engine row of an identifier, by a scan of the table; -1 when none. */
    static int32_t findRow(const juce::String& identifier);

    std::function<void()> overflowCallback;
    std::array<juce::AudioProcessorValueTreeState*, 4> trees{};
    ParameterRouter* router = nullptr;
    /** The clock of the audio thread the engine runs on, in whose shadow the install thread
        cuts responses; null: none. Set by the owner. */
    std::atomic<const AudioClock*> audioClock{nullptr};
    /** Set by the audio thread at each block while it renders offline: the install thread then
        cuts at once (the audio thread may wait for it). */
    std::atomic<bool> offlineRender{false};
    PiMutex audioMutex;
    PiMutex installMutex;
    /** Under installMutex: moves on whenever the engine state is built or released. */
    uint32_t stateEpoch = 0;
    juce::SpinLock spinLock;
    std::unique_ptr<std::byte[]> stateStorage;
    onyr_dsp_state* state = nullptr;
    std::atomic<bool> enabled{false};
    std::atomic<bool> live{false};
    std::atomic<bool> overflowed{false};
    std::atomic<bool> resyncRequested{false};
    std::atomic<bool> resyncPending{false};
    double sampleRate = 0.0;
    int32_t maxBlockSize = 0;
    int32_t numChannels = 2;
    bool prepared = false;
    std::vector<Binding> bindings;
    std::array<StageInstalls, 2> installs;
    /** Posted with every design (from any thread, the audio thread included: it never blocks). */
    WorkerWake installWake;
    int32_t jobSequence = 0;
    std::unique_ptr<InstallThread> installThread;
    std::vector<float> scratchLeft;
    std::vector<float> scratchRight;
    int32_t blockSize = 0;

private:
    enum class Entry
    {
        waitOnMessageThread,
        alwaysWait
    };

    /** Takes spinLock by the producer rule; false when a try failed (resyncRequested set). */
    bool enterProducer(Entry entry);
    /** Sends one value inside spinLock; false when the ring is full. */
    bool sendLocked(int32_t index, double value);
    /** Overflow handling of a writer: releases spinLock and reports once. */
    void overflowFromWriter();
    /** Sends every bound value inside spinLock; false when the ring filled. */
    bool sendAllLocked();
    double clampForRow(int32_t row, double value) const;

    void installRouterLocked(const onyr_dsp_macro_router& record);
    void installSosIntoEngine(onyr_dsp_sos_stage stage, const SosJob& job);
    void reinstallAfterInitialisation(int stage);
    static void raiseInstalled(std::atomic<int32_t>& installed, int32_t sequence);
    /** Install side: takes the staged job of a commit not taken yet; true when the staged box's
        reader slot now holds it, stamped with the commit's sequence and design tags. */
    static bool takeCommittedStaged(StageInstalls& stage);
    /** fill the response record: the first taps of left and right (right empty: left again). */
    static bool fillResponse(onyr_dsp_fir_response& response, const std::vector<float>& left,
                             const std::vector<float>& right, double sampleRate, int latency, int designTagA,
                             int designTagB);

    std::array<juce::RangedAudioParameter*, ONYR_PARAM_COUNT> rowParameters{};
};

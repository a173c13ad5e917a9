#pragma once
// What a plug-in host meets of the processor beyond its block path: the buses it accepts, the
// program's name, the tail it reports, and the record of the filter designs the tail is taken
// from. The processor owns one; the stages' design callbacks report to it on the audio thread.

#include "engine/SwitchFades.h"

#include <juce_audio_processors/juce_audio_processors.h>

#include <array>
#include <atomic>
#include <mutex>
#include <vector>

class ONYRLimiterAudioProcessor;
struct MultibandParameterSnapshot;

class HostTransitions
{
public:
    explicit HostTransitions(ONYRLimiterAudioProcessor& owner);

    HostTransitions(const HostTransitions&) = delete;
    HostTransitions& operator=(const HostTransitions&) = delete;

    /** Mono to mono, mono to stereo, stereo to stereo. */
    static bool supportsLayout(const juce::AudioProcessor::BusesLayout& layouts);
    static const char* programName() { return "Default"; }
    /** The input channels the block path reads: both for a mono input feeding a stereo output
        (spreadMonoInput copies the one channel into the second), else the input channels. */
    static int fedChannels(const juce::AudioProcessor& processor);
    /** A mono input on a stereo output feeds both sides: the input channel is copied into the
        second one, which the host hands over empty. */
    static void spreadMonoInput(const juce::AudioProcessor& processor, juce::AudioBuffer<float>& buffer);

    /** prepareToPlay: the correction and post-DSP stages install the designs of the current
        settings now (waiting for their workers), so that the first block already runs them. */
    void settleDesigns();
    /** Where no blocks run (the standalone application with no audio device open), the design a
        change of the settings asks for is submitted here instead, at the rate the stages were last
        given, and a finished one taken: the responses the views draw (the correction's target,
        the post-DSP curve) follow the settings whether or not anything plays. The caller keeps
        the audio callback off meanwhile. */
    void serviceDesignsWithoutBlocks();
    /** After a state was restored into a prepared processor, on the thread that restored it:
        with the audio callbacks held off (suspendProcessing), the processor is prepared again at
        its rate and block size, so that the designs the restored settings ask for are made and in
        force, in the engine too, and the first block after the restore runs as the first block
        after a preparation does (a host may render at once, as after reopening a session). */
    void prepareRestoredState();
    /** prepareToPlay's latency: the engine's own total when the engine path runs (the engine was
        just prepared and has taken its settings), else the in-processor chain's total. */
    int preparedLatency(int chainTotal);
    /** A host set up processing at a new rate (before it activates the processor): the latency
        the processor will have once prepared at that rate is reported now, so that a host that
        asks before activating already reads it. prepareToPlay reports the exact value. */
    void announceLatency(double sampleRate);
    /** The latency the current settings give at a rate, from the parameters. */
    int expectedLatency(double sampleRate) const;
    /** Audio thread, each block: while the host renders offline, a change that needs a new design
        waits for it in the block that made it. */
    void beginBlock();

    // ---- The host's bypass, and the in-processor chain's ramps and crossfades (the engine makes
    // its own, engine/SwitchFades.h) ----
    /** processBlockBypassed: the block runs as a bypassed block of processBlock, so the host's
        bypass is the processor's own: the dry signal delayed by the reported latency, crossfaded
        in and out. */
    void processHostBypassed(juce::AudioBuffer<float>& buffer, juce::MidiBuffer& midi);
    bool hostBypassed() const noexcept { return hostBypassActive; }
    /** prepareToPlay: room for the stages' inputs while they fade; nothing fades at the start
        (a bypass asked for at preparation holds from the first block). */
    void prepareFades(int channels, int block, bool bypassed);
    /** After the chain: a gain (input, drive, output) that changed between blocks ramps. */
    void rampChainGain(juce::AudioBuffer<float>& work, const MultibandParameterSnapshot& snapshot, bool leveling);
    /** The chain's bypass: the work buffer crossfades to (or back from) the aligned dry signal;
        true once the dry signal has taken over fully. A block that leaves a full bypass takes the
        hold and fade of the un-bypass instead (fullyBypassedBefore). */
    bool crossfadeChainBypass(juce::AudioBuffer<float>& work, const juce::AudioBuffer<float>& aligned, bool bypassed,
                              bool fullyBypassedBefore);
    /** True until the dry signal has taken over a bypass fully (the chain keeps running). */
    bool chainBypassFading() const noexcept { return chainBypass.value < 1.0f; }
    /** Around a chain stage (0 hearing correction, 1 crossfeed, 2 post-DSP EQ) that may be
        switched: its input kept while it fades, and the stage made to run while it fades out. */
    void beginChainStage(int stage, bool on, const juce::AudioBuffer<float>& buffer);
    void endChainStage(int stage, juce::AudioBuffer<float>& buffer);
    /** Whether a chain stage's output was heard at the end of the last block: switched on, or
        still fading out (so a stage switched off in this block still fades out in it). */
    bool chainStageHeard(int stage) const noexcept
    {
        return chainStageKnown[static_cast<size_t>(stage)] && chainStages[static_cast<size_t>(stage)].value != 0.0f;
    }
    /** Around the chain's limiter: a new limiter type (kind) delays by its own look-ahead, so its
        output crossfades from a bridge, the limiter's input delayed by the old look-ahead at the
        old type's gain (fitted over the last samples it played). */
    void beginChainLimiter(const juce::AudioBuffer<float>& buffer, int kind, int lookahead);
    void endChainLimiter(juce::AudioBuffer<float>& buffer);

    /** Wraps the design callbacks of the correction and post-DSP stages (after the engine host
        installed its own), so that every installed design is recorded here first. */
    void observeDesigns();

    /** The stages' section designs as the tail reads them, one entry per stage (0 hearing
        correction, 1 post-DSP EQ); a FIR design's decay comes measured with its install. Audio
        thread (the design callbacks); any thread reads. */
    void noteSosDesign(int stage, const std::array<double, 93>& leftB, const std::array<double, 93>& leftA,
                       const std::array<double, 93>& rightB, const std::array<double, 93>& rightA,
                       double designRate) noexcept;

    /** Seconds for which the output still rings after the input stops: the look-ahead delay and,
        for every filtering stage that is on, the length of its impulse response down to -100 dB
        (the sum bounds the impulse of the stages in series). */
    double tailSeconds() const;

    /** Seconds until the impulse response of a cascade of 31 sections (coefficient k of section j
        at k * 31 + j) stays below -100 dBFS, for a full-scale impulse at the given rate. */
    static double sosDecaySeconds(const std::array<double, 93>& b, const std::array<double, 93>& a, double rate);
    /** Seconds until an impulse response's last tap above -100 dBFS. */
    static double firDecaySeconds(const std::vector<float>& taps, double rate);
    /** A bound of the crossfeed kernel's impulse length (its shelving and low-pass sections). */
    static constexpr double crossfeedTailSeconds = 0.03;

private:
    ONYRLimiterAudioProcessor& processor;

    /** A stage's last section design: written by the audio thread without waiting (three slots,
        the newest handed over by an exchange), read under the reader's lock, its decay computed
        once per design. */
    struct SosDesign
    {
        std::array<double, 93> leftB{}, leftA{}, rightB{}, rightA{};
        double rate = 0.0;
    };
    struct StageDesign
    {
        std::atomic<double> firSeconds{0.0};
        std::array<SosDesign, 3> sosSlots{};
        std::atomic<int> sosShared{1}; // the slot between writer and reader; bit 2: a fresh one
        int sosWriter = 0;             // audio thread
        int sosReader = 2;             // under readerLock
        double sosSeconds = 0.0;       // under readerLock
    };
    std::array<StageDesign, 2> designs;

    bool hostBypassActive = false;
    onyr::GainRamp chainGain;
    onyr::FadeWeight chainBypass{0.0f, 0.0f, 0.0f}; // the dry signal's weight
    std::array<onyr::FadeWeight, 3> chainStages;
    std::array<bool, 3> chainStageKnown{};
    juce::AudioBuffer<float> stageDry;
    std::vector<float> fadeWeights;
    struct LimiterBridge
    {
        static constexpr int ringLength = 8192; // above the longest look-ahead (15 ms at 384 kHz)
        static constexpr int fitLength = 64;    // the last output samples the old gain is fitted to
        juce::AudioBuffer<float> input;         // the limiter's input, a ring
        int write = 0;
        int kind = -1, lookahead = 0;
        int oldLookahead = 0;
        float gain[2] = {1.0f, 1.0f};
        float lastOut[2][fitLength] = {};
        onyr::FadeWeight toNew{1.0f, 1.0f, 0.0f};
        int blockStart = 0; // the ring position of the block's first sample
    } limiterBridge;
    /** Sets the stage's run-while-off flag. */
    void forceStage(int stage, bool force);
    mutable std::mutex readerLock;
    /** The decay of a stage's newest section design (under readerLock). */
    double sosSecondsOf(int stage) const;
};

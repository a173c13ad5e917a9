#pragma once
// The whole processor set up as a listener uses it, for the listening benchmark and the reference
// renders: hearing correction from a sloping two-ear profile, crossfeed, the limiter and the
// adaptive-drive lanes, and (everything on) the four-band limiter with pass 2, safety and output
// leveling and the post-DSP EQ from an imported headphone curve, with the correction stages as
// FIR pairs or as second-order sections. Also the fixed programme the renders play.
//
// The correction designs arrive from worker threads at a moment of their own. settle() runs a
// fixed number of silent blocks, paced while any design is still on its way, so that every
// design is in force before the programme starts and the state the programme meets depends only
// on the number of blocks run: silence through a filter is silence, whenever the filter changed.

#include "processor/host/OnyrPortEngine.h"
#include "engine/onyr_dsp_state.h"
#include "tests/support/DesignsInForce.h"
#include "processor/CorrectionFileImport.h"
#include "processor/ONYRLimiterAudioProcessor.h"

#include <juce_audio_processors/juce_audio_processors.h>

#include <chrono>
#include <cmath>
#include <cstdint>
#include <memory>
#include <thread>
#include <utility>
#include <vector>

namespace tessaly::test
{
enum class ListeningSetup
{
    defaults,           // correction from a profile, crossfeed, the default limiter, adaptive drive
    everythingFir,      // everything a listener can switch on, correction stages as FIR pairs
    everythingSections, // the same with second-order sections
};

inline const char* listeningSetupName(ListeningSetup setup)
{
    switch (setup)
    {
        case ListeningSetup::defaults: return "defaults";
        case ListeningSetup::everythingFir: return "everything_fir";
        case ListeningSetup::everythingSections: return "everything_sections";
    }
    return "?";
}

/** Stages of the chain that a configuration can go without, for the stage shares (bits). */
enum ListeningStage : unsigned
{
    withAll = 0,
    withoutCorrection = 1,
    withoutCrossfeed = 2,
    withoutLimiter = 4, // bypassed: its look-ahead delay stays
    withoutPostDsp = 8,
    withoutLanes = 16,
};

/** A two-ear profile that slopes from mild losses in the bass to larger ones in the treble. */
inline ONYR_HC::HearingProfileSlotData slopingProfile(const juce::String& name, float trebleDb)
{
    static constexpr float kFrequencies[] = {125, 250, 500, 750, 1000, 1500, 2000, 3000, 4000, 6000, 8000, 10000};
    ONYR_HC::HearingProfileSlotData p;
    p.name = name;
    const float top = std::log2(10000.0f / 125.0f);
    for (float f : kFrequencies)
    {
        const float x = std::log2(f / 125.0f) / top;
        p.frequencies.add(f);
        p.leftEarDb.add(10.0f + trebleDb * x * x);
        p.rightEarDb.add(15.0f + (trebleDb + 8.0f) * x * x);
    }
    return p;
}

/** A headphone correction file as an equaliser tool writes it. */
inline const char* headphoneCorrectionText()
{
    return "Preamp: -6.4 dB\n"
           "Filter 1: ON LSC Fc 105 Hz Gain 5.8 dB Q 0.70\n"
           "Filter 2: ON PK Fc 180 Hz Gain -2.9 dB Q 0.81\n"
           "Filter 3: ON PK Fc 1400 Hz Gain 2.2 dB Q 1.32\n"
           "Filter 4: ON PK Fc 3100 Hz Gain -4.1 dB Q 2.10\n"
           "Filter 5: ON PK Fc 5600 Hz Gain 3.6 dB Q 3.40\n"
           "Filter 6: ON HSC Fc 10000 Hz Gain -2.5 dB Q 0.70\n";
}

/** A fixed stereo programme, reproducible from run to run: a kick every half second, a bass
    line, a three-note chord with vibrato, hats of noise, a quieter passage after 1.2 s, and
    peaks above full scale so that every limiter pass works. */
inline std::vector<std::vector<float>> listeningProgramme(int frames, double rate = 48000.0)
{
    std::vector<std::vector<float>> out(2, std::vector<float>(static_cast<size_t>(frames)));
    uint32_t seed = 0x2545F491u;
    auto noise = [&seed] {
        seed = seed * 1664525u + 1013904223u;
        return static_cast<double>(seed >> 8) / 8388608.0 - 1.0;
    };
    constexpr double twoPi = 6.283185307179586;
    constexpr double bass[8] = {55.0, 55.0, 82.41, 73.42, 55.0, 65.41, 82.41, 98.0};
    double bassPhase = 0.0, kickPhase = 0.0;
    for (int i = 0; i < frames; ++i)
    {
        const double t = i / rate;
        const double loop = std::fmod(t, 2.0);
        const double beat = std::fmod(t, 0.5);
        const double kickFrequency = 50.0 + 70.0 * std::exp(-beat * 30.0);
        kickPhase += twoPi * kickFrequency / rate;
        const double kick = 0.95 * std::exp(-beat * 9.0) * std::sin(kickPhase);
        const int note = static_cast<int>(t / 0.25) % 8;
        bassPhase += twoPi * bass[note] / rate;
        const double bassLine = 0.45 * (0.6 + 0.4 * std::exp(-std::fmod(t, 0.25) * 6.0)) * std::sin(bassPhase);
        const double vibrato = 1.0 + 0.004 * std::sin(twoPi * 5.5 * t);
        double chordL = 0.0, chordR = 0.0;
        constexpr double chord[3] = {440.0, 554.37, 659.25};
        for (int k = 0; k < 3; ++k)
        {
            const double v = std::sin(twoPi * chord[k] * vibrato * t + k);
            chordL += (k == 2 ? 0.06 : 0.12) * v;
            chordR += (k == 0 ? 0.06 : 0.12) * v;
        }
        const double hatEnvelope = std::exp(-std::fmod(t, 0.125) * 60.0);
        const double hat = 0.35 * hatEnvelope * noise();
        const double air = 0.02 * noise();
        const double level = loop >= 1.2 && loop < 1.55 ? 0.1 : 1.0;
        const double left = level * (kick + bassLine + chordL + 0.7 * hat + air);
        const double right = level * (kick + 0.9 * bassLine + chordR + 1.0 * hat - air);
        out[0][static_cast<size_t>(i)] = static_cast<float>(1.15 * left);
        out[1][static_cast<size_t>(i)] = static_cast<float>(1.15 * right);
    }
    return out;
}

class ListeningRig
{
public:
    static constexpr double kRate = 48000.0;
    static constexpr int kBlock = 512;

    /** Prepared at the given rate and block size (48 kHz and 512 frames unless told). */
    ListeningRig(ListeningSetup chosen, int coreEngine, unsigned without = withAll, double sampleRate = kRate,
                 int blockSize = kBlock)
        : setup(chosen), path(coreEngine), rate(sampleRate), block(blockSize),
          processor(std::make_unique<ONYRLimiterAudioProcessor>())
    {
        auto& state = processor->getMainTree().state;
        state.setProperty("core_engine", coreEngine, nullptr);
        processor->syncCoreEngineFromState();
        const bool everything = setup != ListeningSetup::defaults;
        const bool sections = setup == ListeningSetup::everythingSections;

        auto* correction = processor->getConvolutionTree();
        set(correction, "hearingCorrectionEnabled", (without & withoutCorrection) != 0 ? 0.0f : 1.0f);
        set(correction, "useSOSFilters", sections ? 1.0f : 0.0f);
        set(correction, "firSize", 2.0f); // 16384 taps
        if (auto* convolution = processor->getConvolutionProcessor())
            if (auto* manager = convolution->getManager())
            {
                manager->setProfileSlotDataWithPersistence(0, slopingProfile("Listener A", 35.0f), *correction);
                manager->setProfileSlotDataWithPersistence(1, slopingProfile("Listener B", 45.0f), *correction);
                convolution->reloadProfilesFromVTS(true);
            }

        set(processor->getCrossfeedTree(), "cf_enabled", (without & withoutCrossfeed) != 0 ? 0.0f : 1.0f);
        main("inputLevelingEnabled", (without & withoutLanes) != 0 ? 0.0f : 1.0f);
        if ((without & withoutLimiter) != 0)
            main("limiter_bypass", 1.0f);
        if (everything)
        {
            main("tone", 1.0f);                       // four bands
            main("enabledSimpleLimiter2Slot1", 1.0f); // pass 2
            main("safety_enabled", 1.0f);
            main("outputLevelingEnabled", 1.0f);
            auto* post = processor->getPostDSPTree();
            set(post, "postdsp_enabled", (without & withoutPostDsp) != 0 ? 0.0f : 1.0f);
            set(post, "postdsp_use_sos_filters", sections ? 1.0f : 0.0f);
            set(post, "postdsp_fir_size", 2.0f); // 16384 taps
            importHeadphoneCorrection();
        }
        processor->setRateAndBufferSizeDetails(rate, block);
        processor->prepareToPlay(rate, block);
    }

    ~ListeningRig() { processor->releaseResources(); }

    ListeningRig(const ListeningRig&) = delete;
    ListeningRig& operator=(const ListeningRig&) = delete;

    /** Runs blocks of silence. Before each block after the first (which asks for the designs)
        it waits while a design worker or the engine's install thread is busy, so that every
        design lands at the same block from run to run; once all are in force, 40 blocks run
        4 ms apart for the in-processor convolutions to take their new responses over on their
        own thread; the rest run unpaced. False when the designs were not in force 40 blocks
        before the end. */
    bool settle(int blocks = 400, double timeoutSeconds = 120.0)
    {
        juce::AudioBuffer<float> silence(2, block);
        const auto deadline = std::chrono::steady_clock::now() + std::chrono::duration<double>(timeoutSeconds);
        int paced = 0;
        for (int b = 0; b < blocks; ++b)
        {
            // The first block asks for the designs; later ones wait for whatever is on its way.
            while (b > 0 && designWorkBusy() && std::chrono::steady_clock::now() < deadline)
                std::this_thread::sleep_for(std::chrono::milliseconds(1));
            silence.clear();
            processor->processBlock(silence, midi);
            if (paced < 40 && designsInForce())
            {
                ++paced;
                std::this_thread::sleep_for(std::chrono::milliseconds(4));
            }
        }
        installedBeforeProgramme = designGenerations();
        return designsInForce() && paced >= 40;
    }

    /** True while a design is being made or installed off the audio thread (DesignsInForce.h). */
    bool designWorkBusy() const { return tessaly::test::designWorkBusy(*processor, path == 1); }

    /** True when the designs the trees ask for (correction and post-DSP EQ, each on or off, FIR
        or sections) are installed where the path runs them. */
    bool designsInForce() const { return tessaly::test::designsInForce(*processor, path == 1); }

    /** The design generations in force: equal before and after a render when nothing was
        installed during it. */
    std::pair<uint64_t, int> designGenerations() const
    {
        auto* convolution = processor->getConvolutionProcessor();
        auto* post = processor->getPostDSPEQProcessor();
        return {convolution != nullptr ? convolution->installedGeneration() : 0,
                post != nullptr ? post->getCompletedDesigns() : 0};
    }

    /** One block (out of line, so that a profiler can count the instructions of exactly this). */
    __attribute__((noinline)) void process(juce::AudioBuffer<float>& buffer) { processor->processBlock(buffer, midi); }

    /** Starts another adaptive analysis once the last one has finished, so that the lanes
        analyse all the time. */
    void keepLanesAnalysing()
    {
        if (path == 1)
        {
            auto* engine = processor->getPortEngine();
            if (engine == nullptr || engine->bridge.state == nullptr)
                return;
            auto& status = engine->bridge.state->adaptive.status;
            if (!status.running && !status.analysisRequest.load())
                status.analysisRequest.store(true);
            return;
        }
        if (!processor->isAdaptiveAnalysisActive())
            processor->adaptiveAnalysisRequested.store(true);
    }

    /** Renders the programme from the settled state, in blocks of the prepared size. */
    std::vector<std::vector<float>> render(const std::vector<std::vector<float>>& programme)
    {
        const int frames = static_cast<int>(programme[0].size());
        std::vector<std::vector<float>> out(2, std::vector<float>(static_cast<size_t>(frames)));
        juce::AudioBuffer<float> buffer(2, block);
        for (int start = 0; start < frames; start += block)
        {
            const int n = std::min(block, frames - start);
            buffer.setSize(2, n, false, false, true);
            for (int c = 0; c < 2; ++c)
                buffer.copyFrom(c, 0, programme[static_cast<size_t>(c)].data() + start, n);
            process(buffer);
            for (int c = 0; c < 2; ++c)
                std::copy(buffer.getReadPointer(c), buffer.getReadPointer(c) + n,
                          out[static_cast<size_t>(c)].data() + start);
        }
        return out;
    }

    /** Imports the headphone correction into the post-DSP EQ, which designs it anew. */
    void importHeadphoneCorrection()
    {
        const auto imported =
            CorrectionFileImport::importText(headphoneCorrectionText(), "txt", "Listening headphone.txt");
        if (imported.ok())
            processor->getPostDSPEQProcessor()->storeCorrectionBlobInVTS(
                imported.curve.frequencies, imported.curve.leftDb, imported.curve.rightDb, imported.curve.fileName);
    }

    void main(const char* id, float plain) { set(&processor->getMainTree(), id, plain); }
    void correction(const char* id, float plain) { set(processor->getConvolutionTree(), id, plain); }
    void postDsp(const char* id, float plain) { set(processor->getPostDSPTree(), id, plain); }

    /** The hearing-correction designs the processor's correction completed so far. */
    uint64_t correctionDesignsCompleted() const
    {
        const auto* convolution = processor->getConvolutionProcessor();
        return convolution != nullptr ? convolution->completedDesigns() : 0;
    }

    /** On the engine path, the engine's hearing-correction FIR stage (null on the chain). */
    const onyr::FirStage* engineCorrectionStage() const
    {
        auto* engine = path == 1 ? processor->getPortEngine() : nullptr;
        return engine != nullptr && engine->bridge.state != nullptr ? &engine->bridge.state->firStage[0] : nullptr;
    }

    static void set(juce::AudioProcessorValueTreeState* tree, const char* id, float plain)
    {
        if (tree == nullptr)
            return;
        if (auto* p = tree->getParameter(id))
            p->setValueNotifyingHost(p->convertTo0to1(plain));
        else
            jassertfalse;
    }

    const ListeningSetup setup;
    const int path;
    const double rate;
    const int block;
    std::unique_ptr<ONYRLimiterAudioProcessor> processor;
    juce::MidiBuffer midi;
    std::pair<uint64_t, int> installedBeforeProgramme{0, 0};
};
} // namespace tessaly::test

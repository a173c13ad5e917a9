#pragma once
// Second-generation adaptive output gain: short rings of the reference and processed signals,
// windowed RMS and peak measured every hop samples, a gain slewed at 24 dB per second, and a
// channel-linked soft-knee ceiling.

#include "processor/chain/OutputAdaptiveGainProcessor.h"

#include <array>
#include <vector>

class OutputAdaptiveGainProcessorMVP2
{
public:
    void prepare(double newSampleRate, int blockSize, int numChannels);

    /** One sample frame; the channel and sample counts are ignored (two channels are used). */
    void process(const float* const* reference, const float* const* processed, float* const* output, int numChannels,
                 int numSamples) noexcept;

    /** count frames of process, frame i on reference {ref0[i], ref1[i]} and processed
        {proc0[i], proc1[i]}, its output to out0[i] and out1[i] and the ceiling gains it leaves to
        ceiling0[i] and ceiling1[i]; the state afterwards is what those calls leave. The output
        may be the processed rows themselves. Where process would return at once, the output is
        left as it is and every ceiling gain is the current one. */
    void processBlock(const float* ref0, const float* ref1, const float* proc0, const float* proc1, float* out0,
                      float* out1, float* ceiling0, float* ceiling1, int count) noexcept;

    void performAnalysis() noexcept;

    /** Zeroes the rings and clears the running state (ceiling gains 1). */
    void clearState() noexcept;

    /** Recomputes hop and hold samples from window, overlap and hold time. */
    void updateDerived() noexcept;

    int window = 32;
    int overlap = 16;
    int hop = 16;
    float rmsSmoother = 0.1f;
    float peakSmoother = 0.1f;
    float gainLimitA = -12.0f;
    float gainLimitB = 12.0f;
    float ceiling = 1.0f;
    float limiterRelease = 0.01f;
    float crestCompensation = 0.8f;
    float crestBias = 1.0f;
    float exploitAmount = 0.0f;
    float deadband = 0.0f;
    float holdTimeMs = 0.0f;
    int holdSamples = 0;
    int referenceMode = 2;

    bool prepared = false;
    double sampleRate = 44100.0;
    int channelCount = 2;
    std::array<std::vector<float>, 4> rings; // reference 0, reference 1, processed 0, processed 1
    int writeIndex = 0;
    int hopCounter = 0;
    float targetGainDb = 0.0f;
    float currentGainDb = 0.0f;
    float maximumStepDb = 0.0f;
    int holdCounter = 0;
    bool statisticsValid = false;
    std::array<float, 2> smoothedRms{};  // reference, processed
    std::array<float, 2> smoothedPeak{}; // reference, processed
    std::array<float, 2> ceilingGain{1.0f, 1.0f};
    OnyrSoftKnee::Ceiling knee;
    /** The gain of the last currentGainDb (the power is taken again only when it moves). */
    float gainDbOfLinear = 0.0f;
    float linearGain = 1.0f;
};

/*
 * Matches the level of the processed signal to the reference, one frame at a time, and holds the
 * result under a soft-knee ceiling. Each frame goes into the rings, and every hop frames
 * performAnalysis turns the newest window into targetGainDb. The applied gain then creeps toward
 * that target, so analysis never causes a jump in level. prepare must run first, because the rings
 * are empty until then and both processing paths return early. processBlock repeats the arithmetic
 * of process on local copies of the state, so a change to one has to be made in the other.
 */
#include "processor/chain/OutputAdaptiveGainProcessorMVP2.h"

#include <algorithm>
#include <cmath>

void OutputAdaptiveGainProcessorMVP2::prepare(double newSampleRate, int, int)
{
    sampleRate = newSampleRate;
    channelCount = 2;
    prepared = true;
    // At least 4096 frames, so window can later grow to that size without a new prepare;
    // performAnalysis skips a window longer than the ring.
    const size_t length = (size_t) std::max(window, 4096);
    for (auto& ring : rings)
        ring.assign(length, 0.0f);
    updateDerived();
    // The slew limit per frame: at 48000 Hz it is 0.0005 dB, so a 12 dB move takes 24000 frames,
    // half a second. A rate of 0 gives a step of 0, which leaves the gain where it is.
    maximumStepDb = sampleRate > 0.0 ? (float) (24.0 / sampleRate) : 0.0f;
    clearState();
}

void OutputAdaptiveGainProcessorMVP2::updateDerived() noexcept
{
    // An overlap as large as the window or larger gives a hop of 1, an analysis on every frame.
    hop = std::max(window - overlap, 1);
    holdSamples = (int) (holdTimeMs * 0.001f * (float) sampleRate);
}

// gainDbOfLinear and linearGain stay as they are: they still form a matching pair, and the next
// frame recomputes them if 0 dB differs from the kept value.
void OutputAdaptiveGainProcessorMVP2::clearState() noexcept
{
    for (auto& ring : rings)
        std::fill(ring.begin(), ring.end(), 0.0f);
    writeIndex = 0;
    hopCounter = 0;
    targetGainDb = 0.0f;
    currentGainDb = 0.0f;
    holdCounter = 0;
    statisticsValid = false;
    smoothedRms = {0.0f, 0.0f};
    smoothedPeak = {0.0f, 0.0f};
    ceilingGain = {1.0f, 1.0f};
}

void OutputAdaptiveGainProcessorMVP2::process(const float* const* reference, const float* const* processed,
                                              float* const* output, int, int) noexcept
{
    const int channels = channelCount;
    if (!prepared || reference == nullptr || processed == nullptr || output == nullptr || channels < 1
        || reference[0] == nullptr || processed[0] == nullptr || output[0] == nullptr)
        return;
    if (channels != 1 && (reference[1] == nullptr || processed[1] == nullptr || output[1] == nullptr))
        return;
    const int length = (int) rings[0].size();
    if (length == 0)
        return;

    const int used = std::min(channels, 2);
    for (int c = 0; c < used; ++c)
    {
        rings[(size_t) c][(size_t) writeIndex] = reference[c][0];
        rings[(size_t) c + 2][(size_t) writeIndex] = processed[c][0];
    }
    // Advanced before the analysis, which takes the window ending just before writeIndex and so
    // includes this frame.
    writeIndex = (writeIndex + 1) % length;
    if (++hopCounter >= hop)
    {
        hopCounter = 0;
        performAnalysis();
    }

    // Within one step of the target the gain lands exactly on it; otherwise it would keep stepping
    // back and forth across it.
    if (std::fabs(targetGainDb - currentGainDb) > maximumStepDb)
        currentGainDb += targetGainDb > currentGainDb ? maximumStepDb : -maximumStepDb;
    else
        currentGainDb = targetGainDb;
    if (!(currentGainDb == gainDbOfLinear))
    {
        gainDbOfLinear = currentGainDb;
        linearGain = std::pow(10.0f, currentGainDb / 20.0f);
    }
    const float g = linearGain;

    // The louder channel sets one ceiling gain for both, so limiting does not shift the stereo
    // image.
    float y = 0.0f;
    for (int c = 0; c < used; ++c)
    {
        output[c][0] = g * processed[c][0];
        y = std::max(y, std::fabs(output[c][0]));
    }
    if (std::isnan(y))
        y = 0.0f;
    const float cg = knee.gain(y, ceiling);
    const float R = limiterRelease;
    for (int c = 0; c < used; ++c)
    {
        // The min makes the attack instant while the release is smoothed. With R = 0.01, a held
        // 1.0 and cg = 0.5 the smoothed value is 0.505 and min gives 0.5; from 0.5 back toward cg
        // = 1 the next value is 0.995.
        ceilingGain[(size_t) c] = std::min(R * ceilingGain[(size_t) c] + (1.0f - R) * cg, cg);
        output[c][0] *= ceilingGain[(size_t) c];
    }
}

void OutputAdaptiveGainProcessorMVP2::processBlock(const float* ref0, const float* ref1, const float* proc0,
                                                   const float* proc1, float* out0, float* out1, float* ceiling0,
                                                   float* ceiling1, int count) noexcept
{
    if (count <= 0)
        return;
    const int channels = channelCount;
    const int length = (int) rings[0].size();
    if (!prepared || channels < 1 || ref0 == nullptr || proc0 == nullptr || out0 == nullptr
        || (channels != 1 && (ref1 == nullptr || proc1 == nullptr || out1 == nullptr)) || length == 0)
    {
        // The ceiling rows are written even when nothing is processed, so both must hold count
        // values, also with a single channel.
        std::fill(ceiling0, ceiling0 + count, ceilingGain[0]);
        std::fill(ceiling1, ceiling1 + count, ceilingGain[1]);
        return;
    }
    if (writeIndex < 0 || writeIndex >= length)
    {
        // A write position outside the rings: frame by frame, as process takes it.
        for (int i = 0; i < count; ++i)
        {
            const float* r[2] = {ref0 + i, ref1 != nullptr ? ref1 + i : nullptr};
            const float* p[2] = {proc0 + i, proc1 != nullptr ? proc1 + i : nullptr};
            float* o[2] = {out0 + i, out1 != nullptr ? out1 + i : nullptr};
            process(r, p, o, 2, 1);
            ceiling0[i] = ceilingGain[0];
            ceiling1[i] = ceilingGain[1];
        }
        return;
    }

    const bool stereo = channels != 1;
    float* ringRef0 = rings[0].data();
    float* ringRef1 = rings[1].data();
    float* ringProc0 = rings[2].data();
    float* ringProc1 = rings[3].data();
    const int hopLength = hop;
    const float step = maximumStepDb;
    const float R = limiterRelease;
    const float c = ceiling;
    int w = writeIndex;
    int counter = hopCounter;
    float current = currentGainDb;
    float linearDb = gainDbOfLinear;
    float linear = linearGain;
    std::array<float, 2> cg = ceilingGain;
    for (int i = 0; i < count; ++i)
    {
        // The inputs are stored before this frame's output is written, which is what lets the
        // output rows be the processed rows.
        ringRef0[w] = ref0[i];
        ringProc0[w] = proc0[i];
        if (stereo)
        {
            ringRef1[w] = ref1[i];
            ringProc1[w] = proc1[i];
        }
        w = w + 1 >= length ? 0 : w + 1;
        if (++counter >= hopLength)
        {
            counter = 0;
            // performAnalysis reads the member, not the local w, so the position must be stored
            // first. It changes targetGainDb, which is therefore read afresh for each frame, but
            // not hop or the step.
            writeIndex = w;
            performAnalysis();
        }

        const float target = targetGainDb;
        if (std::fabs(target - current) > step)
            current += target > current ? step : -step;
        else
            current = target;
        if (!(current == linearDb))
        {
            linearDb = current;
            linear = std::pow(10.0f, current / 20.0f);
        }
        const float g = linear;

        const float o0 = g * proc0[i];
        // With 0 as the first argument, std::max keeps 0 when o0 is NaN, as process does.
        float y = std::max(0.0f, std::fabs(o0));
        float o1 = 0.0f;
        if (stereo)
        {
            o1 = g * proc1[i];
            y = std::max(y, std::fabs(o1));
        }
        if (std::isnan(y))
            y = 0.0f;
        const float k = knee.gain(y, c);
        cg[0] = std::min(R * cg[0] + (1.0f - R) * k, k);
        out0[i] = o0 * cg[0];
        if (stereo)
        {
            cg[1] = std::min(R * cg[1] + (1.0f - R) * k, k);
            out1[i] = o1 * cg[1];
        }
        ceiling0[i] = cg[0];
        ceiling1[i] = cg[1];
    }
    writeIndex = w;
    hopCounter = counter;
    currentGainDb = current;
    gainDbOfLinear = linearDb;
    linearGain = linear;
    ceilingGain = cg;
}

void OutputAdaptiveGainProcessorMVP2::performAnalysis() noexcept
{
    const int N = window;
    const int L = (int) rings[0].size();
    // Returning here keeps the previous target and statistics.
    if (N < 1 || N > L || channelCount < 1)
        return;

    float refRms = 0.0f, procRms = 0.0f, refPeak = 0.0f, procPeak = 0.0f;
    for (int c = 0; c < std::min(channelCount, 2); ++c)
    {
        double sr = 0.0, sp = 0.0;
        float pr = 0.0f, pp = 0.0f;
        const auto& ref = rings[(size_t) c];
        const auto& proc = rings[(size_t) c + 2];
        // The window's positions (writeIndex + L - N + k) % L for k = 0 … N - 1, in that order.
        int idx = (writeIndex + L - N) % L;
        // With L = 4096, N = 32 and writeIndex = 10 the start is 4074; the walk covers 4074 to
        // 4095, then 0 to 9, the newest frame.
        if (idx < 0)
            idx += L;
        for (int k = 0; k < N; ++k, idx = idx + 1 >= L ? 0 : idx + 1)
        {
            const float a = ref[(size_t) idx];
            const float b = proc[(size_t) idx];
            sr += (double) a * a;
            sp += (double) b * b;
            pr = std::max(pr, std::fabs(a));
            pp = std::max(pp, std::fabs(b));
        }
        refRms = std::max(refRms, (float) std::sqrt(sr / N));
        procRms = std::max(procRms, (float) std::sqrt(sp / N));
        refPeak = std::max(refPeak, pr);
        procPeak = std::max(procPeak, pp);
    }

    // The smoothers weigh the old value and apply once per analysis, not per frame, so a change of
    // hop also changes how fast they settle.
    const float a = std::clamp(rmsSmoother, 0.0f, 1.0f);
    const float b = std::clamp(peakSmoother, 0.0f, 1.0f);
    if (statisticsValid)
    {
        smoothedRms[0] = a * smoothedRms[0] + (1.0f - a) * refRms;
        smoothedRms[1] = a * smoothedRms[1] + (1.0f - a) * procRms;
        smoothedPeak[0] = b * smoothedPeak[0] + (1.0f - b) * refPeak;
        smoothedPeak[1] = b * smoothedPeak[1] + (1.0f - b) * procPeak;
    }
    else
    {
        // The first measurement is taken whole, so the levels do not have to climb from zero.
        smoothedRms = {refRms, procRms};
        smoothedPeak = {refPeak, procPeak};
        statisticsValid = true;
    }

    const float refCrest = smoothedPeak[0] / (smoothedRms[0] + 1.0e-10f);
    float procCrest = smoothedPeak[1] / (smoothedRms[1] + 1.0e-10f);
    // A crestBias of 1 or an exploitAmount of 0 makes this factor 1.
    if (referenceMode == 2)
        procCrest *= std::pow(std::max(crestBias, 1.0e-10f), std::clamp(exploitAmount, 0.0f, 1.0f));
    const float r = refCrest / (procCrest + 1.0e-10f);
    const float lo = std::min(gainLimitA, gainLimitB);
    const float hi = std::max(gainLimitA, gainLimitB);
    // The RMS ratio is scaled by the crest ratio r, weighted by crestCompensation. With an RMS
    // ratio of 0.5, r = 1.5 and a weight of 0.8 the factor is 1.4, giving 0.7 or about -3.1 dB.
    // The floor keeps the logarithm finite when the product is zero or negative; the result, near
    // -200 dB, is then clamped to the gain range.
    float gainDb =
        20.0f
        * std::log10(std::max((smoothedRms[0] / (smoothedRms[1] + 1.0e-10f)) * ((r - 1.0f) * crestCompensation + 1.0f)
                                  + 1.0e-10f,
                              1.0e-10f));
    gainDb = std::clamp(gainDb, lo, hi);

    const float crestDb = std::fabs(20.0f * std::log10(std::max(r + 1.0e-10f, 1.0e-10f)));
    // While the crests differ by less than deadband, the target is frozen until holdCounter,
    // counted in frames, reaches holdSamples; after that it follows again. A larger difference
    // updates the target at once and restarts the hold. A deadband of 0 never holds, since crestDb
    // is not negative.
    if (crestDb < deadband && holdCounter < holdSamples)
        holdCounter += hop;
    else if (crestDb < deadband)
        targetGainDb = gainDb;
    else
    {
        holdCounter = 0;
        targetGainDb = gainDb;
    }
}

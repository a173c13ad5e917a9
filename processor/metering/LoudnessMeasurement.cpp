/*
 * Filters a stereo block with the K-weighting sections, squares it and feeds the squares to two
 * sets of overlapping windows whose readings drive the gated loudness and the loudness range.
 * processEntryPoint runs the whole step: it completes any set-up the state flags still call for,
 * filters the samples and hands them to runPath, which calls momentaryFollowUp or
 * shortTermFollowUp when a window is full. configureMeasurement, resetImpl and releaseMeasurement
 * leave part of their work as flags that take effect only in the next processEntryPoint. What
 * outlives a call sits in MeasurementObject, reached through the persistent pointer, which must be
 * set beforehand.
 */
#include "processor/metering/LoudnessMeasurement.h"

#include <algorithm>
#include <cmath>
#include <cstring>
#include <limits>

namespace LoudnessMeasurement
{
namespace
{
constexpr double kInfinity = std::numeric_limits<double>::infinity();
// Segments from runPath hold at most 512 values and fit in one block; the split matters only for
// the gate lists, which can pass 1024 entries after about 102 seconds at ten readings per second.
constexpr int kSumBlock = 1024;

/** Sum formed in blocks of 1024 values: each block summed in order, block sums added in order. */
double blockedSum(const double* values, int count)
{
    double total = 0.0;
    for (int start = 0; start < count; start += kSumBlock)
    {
        const int end = std::min(count, start + kSumBlock);
        double partial = 0.0;
        for (int i = start; i < end; ++i)
            partial += values[i];
        total += partial;
    }
    return total;
}

long roundHalfAway(double x)
{
    return static_cast<long>(std::round(x));
}

void setUpPath(HopPath& path, double hop, double divisor)
{
    path.hop = hop;
    path.divisor = divisor;
    // A divisor of 3.999999999999999 hops still rounds to 4 slots. The upper clamp keeps the count
    // inside the fixed slots array, the lower one leaves runPath at least one slot to index.
    path.slotCount = static_cast<int>(std::clamp(roundHalfAway(divisor / hop), 1L, (long) HopPath::kMaxSlots));
    std::memset(path.slots, 0, sizeof(path.slots));
    path.slotIndex = 1;
    path.hopFill = 0.0;
    path.hopsSeen = 0.0;
}

void setUpHops(MeasurementObject& m)
{
    const double rate = m.filterSampleRate;
    // The hop is floored to whole samples and the divisor derives from the floored value, so
    // window length and divisor agree: 11025 Hz gives a hop of 1102 and a short-term divisor of
    // 33060. The minimum of 1 matters because runPath advances by the hop and would loop without
    // end on 0.
    const double momentaryHop = std::max(std::floor(rate * 0.10000000000000003), 1.0);
    setUpPath(m.momentary, momentaryHop, momentaryHop * 3.999999999999999);
    const double shortTermHop = std::max(std::floor(rate * 0.1), 1.0);
    setUpPath(m.shortTerm, shortTermHop, shortTermHop * 30.0);
}

void computeCoefficients(MeasurementObject& m)
{
    double s1[6], s2[6];
    kWeightingSections(m.filterSampleRate, s1, s2);
    const double* sections[2] = {s1, s2};
    for (int s = 0; s < 2; ++s)
    {
        const double* c = sections[s];
        // Dividing by a0 (c[3]) lets it be dropped, so stored indices 3 and 4 hold a1 and a2,
        // taken from c[4] and c[5]. The filter loop in processEntryPoint relies on that order.
        m.kWeightingCoefficients[s][0] = c[0] / c[3];
        m.kWeightingCoefficients[s][1] = c[1] / c[3];
        m.kWeightingCoefficients[s][2] = c[2] / c[3];
        m.kWeightingCoefficients[s][3] = c[4] / c[3];
        m.kWeightingCoefficients[s][4] = c[5] / c[3];
    }
}

void setUpMeterFromScratch(MeasurementObject& m, int frames)
{
    m.meterState = 1;
    m.frameCount = frames;
    m.channelCount = 2;
    m.powerWeights[0] = m.properties.channelWeights[0];
    m.powerWeights[1] = m.properties.channelWeights[1];
    // Zero makes processEntryPoint compute the coefficients just after this call, from the rate
    // copied below.
    m.filterState = 0;
    m.coefficientsStale = false;
    m.propertiesChanged = false;
    std::memset(m.truePeakHistory, 0, sizeof(m.truePeakHistory));
    m.filterSampleRate = m.properties.sampleRate;
    std::memset(m.kWeightingState, 0, sizeof(m.kWeightingState));
    setUpHops(m);
    m.momentaryValue = -kInfinity;
    m.shortTermValue = -kInfinity;
    m.blockPowers.clear();
    m.blockLoudness.clear();
    m.gatedPowerSum = 0.0;
    m.gatedBlockCount = 0.0;
    // No block exceeds an infinite threshold, so integratedValue stays at minus infinity until a
    // first block above -70 sets a finite one.
    m.relativeThreshold = kInfinity;
    m.integratedValue = -kInfinity;
    m.shortTermHistory.clear();
    m.rangeValue = 0.0;
}

void momentaryFollowUp(MeasurementObject& m, double power, double loudness)
{
    m.momentaryValue = loudness;
    m.blockPowers.append(power);
    m.blockLoudness.append(loudness);
    // Silence has power 0 and a loudness of minus infinity; it stays in the lists but fails this
    // test, so it does not pull the mean down.
    if (loudness > -70.0)
    {
        m.gatedPowerSum += power;
        m.gatedBlockCount += 1.0;
        m.relativeThreshold = 10.0 * std::log10(m.gatedPowerSum / m.gatedBlockCount) - 0.691 - 10.0;
    }

    auto& selected = m.gateScratch;
    // The whole history is tested again at each reading because the threshold moves both ways and
    // can drop or readmit older blocks. Powers 0.1 and 0.001 have loudness -10.691 and -30.691;
    // their mean 0.0505 puts the threshold near -23.66, so the second block drops out and the
    // integrated value is -10.691.
    selected.clear();
    const std::size_t count = m.blockLoudness.size();
    for (std::size_t i = 0; i < count; ++i)
    {
        const double l = m.blockLoudness[i];
        if (l > -70.0 && l > m.relativeThreshold)
            selected.push_back(m.blockPowers[i]);
    }
    if (!selected.empty())
        m.integratedValue =
            10.0 * std::log10(blockedSum(selected.data(), (int) selected.size()) / (double) selected.size()) - 0.691;
}

void shortTermFollowUp(MeasurementObject& m, double loudness)
{
    m.shortTermValue = loudness;
    m.shortTermHistory.append(loudness);

    auto& kept = m.gateScratch;
    // The scratch list is shared with momentaryFollowUp, so it is emptied before use. The 0.691
    // offset is left out of both the powers and the gate, where it would cancel.
    kept.clear();
    const std::size_t count = m.shortTermHistory.size();
    for (std::size_t i = 0; i < count; ++i)
        if (m.shortTermHistory[i] >= -70.0)
            kept.push_back(std::pow(10.0, m.shortTermHistory[i] / 10.0));
    // With nothing at or above -70 the previous range stands.
    if (kept.empty())
        return;
    const double mean = blockedSum(kept.data(), (int) kept.size()) / (double) kept.size();
    const double gate = 10.0 * std::log10(mean) - 20.0;

    kept.clear();
    for (std::size_t i = 0; i < count; ++i)
    {
        const double v = m.shortTermHistory[i];
        if (v >= -70.0 && v >= gate)
            kept.push_back(v);
    }
    if (kept.empty())
        return;
    // Only two order statistics are needed; partial ordering gives the same values as a full sort.
    const long n = (long) kept.size();
    // These are 1-based ranks of the 10th and 95th percentiles: 30 kept values give round(3.9) = 4
    // and round(28.55) = 29, and a single value gives rank 1 twice and a range of 0.
    const long low = std::clamp(roundHalfAway(10.0 * (double) (n - 1) / 100.0 + 1.0), 1L, n);
    const long high = std::clamp(roundHalfAway(95.0 * (double) (n - 1) / 100.0 + 1.0), 1L, n);
    std::nth_element(kept.begin(), kept.begin() + (high - 1), kept.end());
    // Copied out before the second nth_element, which reorders a span that includes this element.
    // That span can end at rank high because the first call left nothing larger in front of it.
    const double highValue = kept[(std::size_t)(high - 1)];
    std::nth_element(kept.begin(), kept.begin() + (low - 1), kept.begin() + high);
    m.rangeValue = highValue - kept[(std::size_t)(low - 1)];
}

/** Adds the per-channel sums of one segment to every slot of a path. */
void addToSlots(HopPath& path, double sumLeft, double sumRight)
{
    // The slots receive the same sums and differ only in when runPath empties them, one per hop,
    // which staggers their windows by one hop.
    for (int s = 0; s < path.slotCount; ++s)
    {
        path.slots[s][0] += sumLeft;
        path.slots[s][1] += sumRight;
    }
}

/** Runs one path's hop accumulation over a block of scaled squared samples; onValue(power,
    loudness) is called for every reading produced. */
template <typename OnValue>
void runPath(MeasurementObject& m, HopPath& path, const double* left, const double* right, int n, OnValue&& onValue)
{
    const double hop = path.hop;
    int pos = 0;
    // hopFill stays below hop between calls. At 48 kHz the hop is 4800: nine blocks of 512 leave
    // hopFill at 4608, the tenth completes the hop with 192 samples and its other 320 begin the
    // next one.
    if (hop - path.hopFill <= (double) n)
    {
        int segment = (int) (hop - path.hopFill);
        while (pos + segment <= n)
        {
            addToSlots(path, blockedSum(left + pos, segment), blockedSum(right + pos, segment));
            pos += segment;
            path.hopsSeen += 1.0;
            const int index = path.slotIndex - 1;
            // Until slotCount hops have passed, the current slot holds less than a full window.
            // The first momentary reading therefore comes with the fourth hop, the first
            // short-term one with the thirtieth.
            const bool produced = path.hopsSeen > (double) (path.slotCount - 1);
            double power = 0.0;
            if (produced)
                power = m.powerWeights[0] * path.slots[index][0] + m.powerWeights[1] * path.slots[index][1];
            // Emptied only after its power was read; the slot now begins the window that ends
            // slotCount hops later.
            path.slots[index][0] = 0.0;
            path.slots[index][1] = 0.0;
            path.slotIndex = path.slotIndex >= path.slotCount ? 1 : path.slotIndex + 1;
            if (produced)
                onValue(power, 10.0 * std::log10(power) - 0.691);
            segment = (int) hop;
        }
        path.hopFill = 0.0;
    }
    if (pos < n)
    {
        addToSlots(path, blockedSum(left + pos, n - pos), blockedSum(right + pos, n - pos));
        path.hopFill += (double) (n - pos);
    }
}

} // namespace

void convertToFs(double section[6], double sampleRate)
{
    const double b0 = section[0], b1 = section[1], b2 = section[2];
    const double a1 = section[4], a2 = section[5];
    // Undoes the bilinear transform: K is the warped corner frequency, KQ is K divided by the
    // filter's Q, and Vh, Vb and Vl are the gains of the squared, linear and constant terms of the
    // analogue numerator. The formulas take a0 as 1 and do not read section[3].
    const double K = std::sqrt((1.0 + a1 + a2) / (1.0 - a1 + a2));
    const double KQ = 2.0 * (1.0 - a2) / (1.0 - a1 + a2);
    const double D = K * K + KQ + 1.0;
    const double Vh = (b0 - b1 + b2) * D / 4.0;
    const double Vb = (b0 - b2) * D / (2.0 * KQ);
    const double Vl = (b0 + b1 + b2) * D / (4.0 * K * K);
    // atan removes the warping, the rate ratio rescales the angle and tan warps it again, which
    // keeps the corner at the same frequency in hertz. For stage 2, K is about 0.002496 and
    // becomes about 0.001248 at 96 kHz.
    const double K2 = std::tan((48000.0 / sampleRate) * std::atan(K));
    const double KQ2 = K2 * KQ / K;
    const double D2 = K2 * K2 + KQ2 + 1.0;
    section[0] = (Vl * K2 * K2 + Vb * KQ2 + Vh) / D2;
    section[1] = 2.0 * (Vl * K2 * K2 - Vh) / D2;
    section[2] = (Vl * K2 * K2 - Vb * KQ2 + Vh) / D2;
    section[3] = 1.0;
    section[4] = 2.0 * (K2 * K2 - 1.0) / D2;
    section[5] = (K2 * K2 - KQ2 + 1.0) / D2;
}

void kWeightingSections(double sampleRate, double stage1[6], double stage2[6])
{
    std::copy(kKWeightingStage1, kKWeightingStage1 + 6, stage1);
    std::copy(kKWeightingStage2, kKWeightingStage2 + 6, stage2);
    // At 48 kHz the constants are returned as they are, without the rounding of a conversion there
    // and back.
    if (sampleRate == 48000.0)
        return;
    convertToFs(stage1, sampleRate);
    convertToFs(stage2, sampleRate);
}

void resetImpl(MeasurementObject& m)
{
    // A meter that is not set up needs only the rate here: setUpMeterFromScratch rebuilds windows,
    // filter and histories in the next step.
    if (m.meterState != 1)
    {
        m.filterSampleRate = m.properties.sampleRate;
        return;
    }
    m.propertiesChanged = true;
    if (m.filterState == 1)
    {
        std::memset(m.kWeightingState, 0, sizeof(m.kWeightingState));
        // The filter state is cleared now, but the coefficients wait for processEntryPoint. With
        // filterState 0 no flag is needed, since they are computed there anyway.
        m.coefficientsStale = true;
    }
    m.filterSampleRate = m.properties.sampleRate;
    setUpHops(m);
    m.momentaryValue = -kInfinity;
    m.shortTermValue = -kInfinity;
}

void configureMeasurement(LoudnessMeterPluginStackData& stack, double sampleRate, bool initialised)
{
    MeasurementObject& m = stack.persistent->derivedAudioPlugin;
    if (!initialised)
    {
        m.properties = MeasurementProperties{};
        m.objectState = 0;
        m.meterState = 0;
        m.objectState = 1;
        m.properties.sampleRate = sampleRate;
        resetImpl(m);
        return;
    }
    m.properties.sampleRate = sampleRate;
    if (m.objectState == 1)
        resetImpl(m);
}

void releaseMeasurement(LoudnessMeterPluginStackData& stack)
{
    MeasurementObject& m = stack.persistent->derivedAudioPlugin;
    // Any state other than 1 makes the next processEntryPoint set the object and the meter up
    // again.
    if (m.objectState == 1)
        m.objectState = 2;
    if (m.meterState == 1)
        m.meterState = 2;
    m.filterState = 0;
}

void processEntryPoint(LoudnessMeterPluginStackData* stack, double frameCount, const double* left, const int* leftSize,
                       const double* right, const int* rightSize, double* leftOut, int* leftOutSize, double* rightOut,
                       int* rightOutSize)
{
    MeasurementObject& m = stack->persistent->derivedAudioPlugin;
    // The shorter channel decides, and the upper bound matches the 512-element local arrays below.
    const int frames = std::clamp(std::min(*leftSize, *rightSize), 0, 512);
    const int outFrames = frameCount < 1.0 ? 0 : (int) frameCount;

    // 1. The block as two columns.
    double block[2][512];
    std::copy(left, left + frames, block[0]);
    std::copy(right, right + frames, block[1]);

    // 2.-3. Lifecycle.
    if (m.objectState != 1)
    {
        m.objectState = 1;
        resetImpl(m);
    }
    if (m.meterState != 1)
        setUpMeterFromScratch(m, frames);
    else if (m.propertiesChanged)
    {
        m.propertiesChanged = false;
        m.powerWeights[0] = m.properties.channelWeights[0];
        m.powerWeights[1] = m.properties.channelWeights[1];
    }

    // 4. K-weighting coefficients.
    if (m.filterState == 0)
    {
        computeCoefficients(m);
        std::memset(m.kWeightingState, 0, sizeof(m.kWeightingState));
        m.filterState = 1;
    }
    else if (m.coefficientsStale)
    {
        m.coefficientsStale = false;
        computeCoefficients(m);
    }

    // 5.-6. Filter, square and scale.
    double momentaryCopy[2][512];
    double shortTermCopy[2][512];
    for (int ch = 0; ch < 2; ++ch)
    {
        double(&state)[2][2] = m.kWeightingState[ch];
        for (int i = 0; i < frames; ++i)
        {
            double x = block[ch][i];
            for (int s = 0; s < 2; ++s)
            {
                const double* c = m.kWeightingCoefficients[s];
                const double y = c[0] * x + state[s][0];
                // The first state takes the old value of the second, so it must be updated before
                // the next line overwrites that one. The output then becomes the input of the
                // second section.
                state[s][0] = c[1] * x - c[3] * y + state[s][1];
                state[s][1] = c[2] * x - c[4] * y;
                x = y;
            }
            const double squared = x * x;
            // Scaling before summing makes a full slot a mean square directly; the two divisors
            // differ, hence two copies.
            momentaryCopy[ch][i] = squared / m.momentary.divisor;
            shortTermCopy[ch][i] = squared / m.shortTerm.divisor;
        }
    }

    // 7. Both paths.
    runPath(m, m.momentary, momentaryCopy[0], momentaryCopy[1], frames,
            [&m](double power, double loudness) { momentaryFollowUp(m, power, loudness); });
    runPath(m, m.shortTerm, shortTermCopy[0], shortTermCopy[1], frames,
            [&m](double, double loudness) { shortTermFollowUp(m, loudness); });

    // The outputs are a copy of the input.
    const int copied = std::min(outFrames, frames);
    if (leftOut != nullptr)
        std::copy(left, left + copied, leftOut);
    if (rightOut != nullptr)
        std::copy(right, right + copied, rightOut);
    if (leftOutSize != nullptr)
        *leftOutSize = outFrames;
    if (rightOutSize != nullptr)
        *rightOutSize = outFrames;
}

} // namespace LoudnessMeasurement

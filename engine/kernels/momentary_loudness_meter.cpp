#include "engine/kernels/momentary_loudness_meter.h"

#include <cmath>
#include <cstring>

namespace ONYR_LoudnessMomentary
{
MomentaryLoudnessMeter::MomentaryLoudnessMeter() : handle{&state}
{
    std::memset(&state, 0, sizeof(state));
    std::memset(conversion, 0, sizeof(conversion));
}

MomentaryLoudnessMeter::~MomentaryLoudnessMeter()
{
    release();
}

void MomentaryLoudnessMeter::rearm()
{
    loudness_momentary_rearm(&state);
    live = true;
    lastReading = -100.0f;
    held = 0;
}

void MomentaryLoudnessMeter::prepare(double newSampleRate)
{
    sampleRate = std::isfinite(newSampleRate) && newSampleRate > 0.0 ? newSampleRate : 48000.0;
    if (live)
        loudness_momentary_terminate(&state);
    rearm();
}

void MomentaryLoudnessMeter::release()
{
    if (live)
    {
        loudness_momentary_terminate(&state);
        live = false;
    }
    lastReading = -100.0f;
    held = 0;
}

bool MomentaryLoudnessMeter::mayHold(int numSamples) const
{
    // Set up for the rate the next call brings, so that it changes nothing before its frames;
    // the hop count and the hop are whole numbers of frames.
    return live && state.filtersSetUp && state.windowSetUp && state.previousSampleRate == sampleRate
           && numSamples <= kHeldFrames - held && state.hopCount + static_cast<double>(held + numSamples) < state.hop;
}

void MomentaryLoudnessMeter::hold(const float* left, const float* right, int numSamples)
{
    std::memcpy(heldLeft + held, left, sizeof(float) * static_cast<size_t>(numSamples));
    std::memcpy(heldRight + held, right, sizeof(float) * static_cast<size_t>(numSamples));
    held += numSamples;
}

void MomentaryLoudnessMeter::measureHeld()
{
    if (held <= 0)
        return;
    const int frames = held;
    held = 0;
    measureNow(heldLeft, heldRight, frames);
}

float MomentaryLoudnessMeter::processSamples(const float* left, const float* right, int numSamples)
{
    if (left == nullptr || numSamples <= 0)
        return lastReading;
    if (!live)
        rearm();
    if (right == nullptr)
        right = left;
    if (mayHold(numSamples))
    {
        hold(left, right, numSamples);
        return lastReading;
    }
    measureHeld();
    measureNow(left, right, numSamples);
    return lastReading;
}

void MomentaryLoudnessMeter::measureNow(const float* left, const float* right, int numSamples)
{
    double reading = lastReading;
    for (int offset = 0; offset < numSamples; offset += LDMOM_MAX_FRAMES)
    {
        const int n = numSamples - offset < LDMOM_MAX_FRAMES ? numSamples - offset : LDMOM_MAX_FRAMES;
        for (int i = 0; i < n; ++i)
        {
            conversion[i] = left[offset + i];
            conversion[n + i] = right[offset + i];
        }
        const int size[2] = {n, 2};
        reading = loudness_momentary(&handle, conversion, size, sampleRate);
    }
    keepReading(reading);
}

void MomentaryLoudnessMeter::keepReading(double reading)
{
    lastReading = std::isfinite(reading) ? static_cast<float>(reading) : -100.0f;
}

bool MomentaryLoudnessMeter::measureTogether(const Feed* feeds, int pairs, int numSamples)
{
    bool together = pairs >= 1 && pairs <= LDMOM_MAX_PAIRS && numSamples > 0;
    for (int m = 0; together && m < 2 * pairs; ++m)
        together = feeds[m].meter != nullptr && feeds[m].left != nullptr;
    if (!together)
        return false;
    loudness_momentary_Handle* handles[2 * LDMOM_MAX_PAIRS];
    const float* lefts[2 * LDMOM_MAX_PAIRS];
    const float* rights[2 * LDMOM_MAX_PAIRS];
    double rates[2 * LDMOM_MAX_PAIRS];
    double readings[2 * LDMOM_MAX_PAIRS];
    bool allHold = true, anyHold = false;
    for (int m = 0; m < 2 * pairs; ++m)
    {
        MomentaryLoudnessMeter& meter = *feeds[m].meter;
        if (!meter.live)
            meter.rearm();
        handles[m] = &meter.handle;
        lefts[m] = feeds[m].left;
        rights[m] = feeds[m].right != nullptr ? feeds[m].right : feeds[m].left;
        rates[m] = meter.sampleRate;
        const bool holds = meter.mayHold(numSamples);
        allHold = allHold && holds;
        anyHold = anyHold || holds;
        for (int e = 0; e < m; ++e)
            allHold = allHold && feeds[e].meter != &meter; // a meter fed twice takes its frames in turn
    }
    if (allHold)
    {
        for (int m = 0; m < 2 * pairs; ++m)
            feeds[m].meter->hold(lefts[m], rights[m], numSamples);
        return true;
    }
    // Some would hold and some measure: each on its own, as it would in any other grouping.
    if (anyHold)
        return false;
    for (int m = 0; m < 2 * pairs; ++m)
        feeds[m].meter->measureHeld();
    if (loudness_momentary_pairs(handles, lefts, rights, rates, pairs, numSamples, readings) == 0)
        return false;
    for (int m = 0; m < 2 * pairs; ++m)
        feeds[m].meter->keepReading(readings[m]);
    return true;
}

void MomentaryLoudnessMeter::processPair(MomentaryLoudnessMeter& a, const float* aLeft, const float* aRight,
                                         MomentaryLoudnessMeter& b, const float* bLeft, const float* bRight,
                                         int numSamples)
{
    const Feed feeds[2] = {{&a, aLeft, aRight}, {&b, bLeft, bRight}};
    if (measureTogether(feeds, 1, numSamples))
        return;
    a.processSamples(aLeft, aRight, numSamples);
    b.processSamples(bLeft, bRight, numSamples);
}

void MomentaryLoudnessMeter::processPairs(const Feed* feeds, int pairs, int numSamples)
{
    if (feeds == nullptr || measureTogether(feeds, pairs, numSamples))
        return;
    for (int p = 0; p < pairs; ++p)
    {
        const Feed& a = feeds[2 * p];
        const Feed& b = feeds[2 * p + 1];
        if (a.meter != nullptr && b.meter != nullptr)
            processPair(*a.meter, a.left, a.right, *b.meter, b.left, b.right, numSamples);
    }
}
} // namespace ONYR_LoudnessMomentary

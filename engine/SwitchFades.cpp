#include "engine/SwitchFades.h"

#include "engine/onyr_dsp_state.h"

#include <algorithm>
#include <cmath>
#include <cstring>

namespace onyr
{

void FadeWeight::headFor(float newTarget, int length) noexcept
{
    target = newTarget;
    step = length > 0 ? 1.0f / static_cast<float>(length) : 1.0f;
}

void FadeWeight::advance(float* weights, int n) noexcept
{
    // The position moves linearly; the weight follows a raised cosine of it, so the fade starts
    // and ends without a kink (exactly 0 and 1 at its ends).
    constexpr float pi = 3.14159265f;
    for (int i = 0; i < n; ++i)
    {
        if (value < target)
            value = std::min(target, value + step);
        else if (value > target)
            value = std::max(target, value - step);
        weights[i] = value <= 0.0f ? 0.0f : value >= 1.0f ? 1.0f : 0.5f - 0.5f * std::cos(pi * value);
    }
}

void GainRamp::follow(float newGain, int length) noexcept
{
    if (lastGain < 0.0f || !(newGain > 0.0f) || !(lastGain > 0.0f) || !std::isfinite(newGain))
    {
        // The first call, or a gain of zero (nothing to continue from): no ramp.
        lastGain = newGain;
        factor = 1.0f;
        remaining = 0;
        return;
    }
    if (newGain != lastGain)
    {
        // The level heard at the end of the last call, in units of the new gain, back to 1.
        factor = factor * lastGain / newGain;
        remaining = std::max(length, 1);
        step = (1.0f - factor) / static_cast<float>(remaining);
        lastGain = newGain;
    }
}

void GainRamp::apply(float* left, float* right, int n) noexcept
{
    for (int i = 0; i < n && remaining > 0; ++i)
    {
        factor = --remaining == 0 ? 1.0f : factor + step;
        left[i] *= factor;
        right[i] *= factor;
    }
}

int SwitchFades::fadeLength(double sampleRate) noexcept
{
    return std::max(1, static_cast<int>(std::lround(0.005 * (sampleRate > 0.0 ? sampleRate : 48000.0))));
}

int SwitchFades::rampLength(double sampleRate, int n) noexcept
{
    return std::max(n, static_cast<int>(std::lround(0.003 * (sampleRate > 0.0 ? sampleRate : 48000.0))));
}

void SwitchFades::mix(float* left, float* right, const float* dryL, const float* dryR, const float* w, int n) noexcept
{
    // A weight of exactly 1 keeps the sample as it is, one of exactly 0 takes the dry one.
    for (int i = 0; i < n; ++i)
    {
        if (w[i] == 1.0f)
            continue;
        left[i] = w[i] == 0.0f ? dryL[i] : dryL[i] + (left[i] - dryL[i]) * w[i];
        right[i] = w[i] == 0.0f ? dryR[i] : dryR[i] + (right[i] - dryR[i]) * w[i];
    }
}

namespace
{
template <typename Fades> // SwitchFades, or const SwitchFades
auto& stageWeight(Fades& f, int stage)
{
    return stage == 0 ? f.correction : stage == 1 ? f.crossfeed : f.postDsp;
}

// The look-ahead the limiter delays by for a set of values (the engine's latency rule).
int lookaheadFor(const onyr_dsp_state* s, const double* v)
{
    float ms = 0.0f;
    switch (static_cast<int>(v[ONYR_PARAM_typeLimiter1Slot1]))
    {
        case 1: ms = static_cast<float>(v[ONYR_PARAM_lookaheadSimpleLimiter1Slot1]); break;
        case 2: ms = static_cast<float>(v[ONYR_PARAM_standardLookaheadL1S1]); break;
        case 3: ms = static_cast<float>(v[ONYR_PARAM_enhancedLookaheadL1S1]); break;
        default: ms = static_cast<float>(v[ONYR_PARAM_lookaheadLimiter1Slot1]); break;
    }
    const int cap = std::max(1, static_cast<int>(std::ceil(s->sampleRate * 15.0 / 1000.0)));
    const float samples = ms * static_cast<float>(s->sampleRate) / 1000.0f + 0.5f;
    const int lookahead = std::isfinite(samples) ? static_cast<int>(std::clamp(samples, 1.0f, 1.0e6f)) : 1;
    return std::clamp(lookahead, 1, std::min(cap, LimiterBridge::capacity));
}

void runWeights(FadeWeight& weight, float* weights, int n)
{
    weight.advance(weights, n);
}
} // namespace

void beginSwitchFades(onyr_dsp_state* s, bool bypassWanted) noexcept
{
    auto& f = s->fades;
    if (f.started)
        return;
    const double* c = s->currentValues;
    const bool on[3] = {c[ONYR_PARAM_hearingCorrectionEnabled] != 0.0,
                        static_cast<float>(c[ONYR_PARAM_cf_enabled]) > 0.5f, c[ONYR_PARAM_postdsp_enabled] != 0.0};
    for (int stage = 0; stage < 3; ++stage)
    {
        auto& w = stageWeight(f, stage);
        w.value = w.target = on[stage] ? 1.0f : 0.0f;
        f.stageOn[stage] = on[stage];
    }
    f.bypass.value = f.bypass.target = bypassWanted ? 1.0f : 0.0f;
    f.stereoMode = static_cast<int>(c[ONYR_PARAM_stereoMode]);
    f.started = true;
}

bool bypassTakesOver(onyr_dsp_state* s, bool wanted) noexcept
{
    auto& w = s->fades.bypass;
    const int length = SwitchFades::fadeLength(s->sampleRate);
    if (s->bypass.wasBypassed || (wanted && w.value == 1.0f))
    {
        // Fully bypassed (or bypassed from the first call): the dry signal alone.
        w.value = w.target = wanted ? 1.0f : 0.0f;
        return wanted;
    }
    w.headFor(wanted ? 1.0f : 0.0f, length);
    return false;
}

void endBypassFade(onyr_dsp_state* s, float* left, float* right, int n) noexcept
{
    auto& f = s->fades;
    if (s->bypass.wasBypassed || (!f.bypass.moving() && f.bypass.value == 0.0f))
        return;
    runWeights(f.bypass, f.weights, n);
    for (int i = 0; i < n; ++i)
        f.weights[i] = 1.0f - f.weights[i]; // the processed signal's weight
    SwitchFades::mix(left, right, s->alignedDry[0], s->alignedDry[1], f.weights, n);
}

int correctionStereoMode(onyr_dsp_state* s, int requested, int n) noexcept
{
    auto& f = s->fades;
    if (requested == f.stereoMode)
    {
        f.stereoModePending = false;
        return f.stereoMode;
    }
    const int32_t installs = s->installCounter.load(std::memory_order_acquire);
    if (!f.stereoModePending)
    {
        f.stereoModePending = true;
        f.stereoModeInstalls = installs;
        f.stereoModeWaited = 0;
    }
    const bool corrected = s->currentValues[ONYR_PARAM_hearingCorrectionEnabled] != 0.0;
    if (f.correction.value == 0.0f)
    {
        // Nothing of the correction is heard: once the design for the new mode has come (or a
        // second has gone by, or the correction is off), the new routing takes over with it and
        // with cleared filters.
        f.stereoModeWaited += n;
        const int patience = static_cast<int>(s->sampleRate > 0.0 ? s->sampleRate : 48000.0);
        if (!corrected || installs != f.stereoModeInstalls || f.stereoModeWaited >= patience)
        {
            f.stereoMode = requested;
            f.stereoModePending = false;
            auto& fir = s->firStage[ONYR_DSP_STAGE_HEARING_CORRECTION];
            fir.reset();
            fir.takePendingAtOnce();
            s->sosStage[ONYR_DSP_STAGE_HEARING_CORRECTION].reset();
        }
    }
    return f.stereoMode;
}

bool stageHeard(const onyr_dsp_state* s, int stage, bool on) noexcept
{
    return on || stageWeight(s->fades, stage).value != 0.0f;
}

bool beginStageFade(onyr_dsp_state* s, int stage, bool on, const float* left, const float* right, int n) noexcept
{
    auto& f = s->fades;
    auto& w = stageWeight(f, stage);
    const bool heard = on && !(stage == 0 && f.stereoModePending);
    w.headFor(heard ? 1.0f : 0.0f, SwitchFades::fadeLength(s->sampleRate));
    f.stageOn[stage] = heard;
    if (!w.moving())
        return w.value == 1.0f;
    std::memcpy(f.dryLeft, left, sizeof(float) * static_cast<size_t>(n));
    std::memcpy(f.dryRight, right, sizeof(float) * static_cast<size_t>(n));
    return true;
}

void endStageFade(onyr_dsp_state* s, int stage, float* left, float* right, int n) noexcept
{
    auto& f = s->fades;
    auto& w = stageWeight(f, stage);
    if (!w.moving())
        return;
    runWeights(w, f.weights, n);
    SwitchFades::mix(left, right, f.dryLeft, f.dryRight, f.weights, n);
}

void captureLimiterBridge(onyr_dsp_state* s) noexcept
{
    auto& b = s->fades.limiter;
    const double* previous = s->effectiveValues; // the last call's values
    const int delay = lookaheadFor(s, previous);
    const auto& line = s->limiter.line;
    for (int c = 0; c < 2; ++c)
        for (int j = 0; j < delay; ++j)
        {
            int index = line.writePosition - delay + j;
            while (index < 0)
                index += kLookaheadRing;
            b.ring[c][j] = line.samples[c][index % kLookaheadRing];
        }
    const auto& g = s->gains;
    const bool limiterBypass = previous[ONYR_PARAM_limiter_bypass] != 0.0;
    const float level = limiterBypass ? g.outputGain : g.outputGain * g.ceiling * g.driveGainCopy * g.inputGain;
    const int last = std::max(0, std::min<int>(s->meters.frames, ONYR_DSP_MAX_BLOCK) - 1);
    b.gain[0] = level * (limiterBypass ? 1.0f : s->gainLeft[last]);
    b.gain[1] = level * (limiterBypass ? 1.0f : s->gainRight[last]);
    b.delay = delay;
    b.readIndex = 0;
    b.position = 0;
    b.waitFor = -1;
    b.toNew.value = b.toNew.target = 0.0f;
    b.active = true;
}

void beginLimiterBridge(onyr_dsp_state* s, const float* left, const float* right, int n) noexcept
{
    auto& f = s->fades;
    if (!f.limiter.active)
        return;
    if (f.limiter.waitFor < 0)
        f.limiter.waitFor = lookaheadFor(s, s->effectiveValues); // the new type's, once its values apply
    std::memcpy(f.dryLeft, left, sizeof(float) * static_cast<size_t>(n));
    std::memcpy(f.dryRight, right, sizeof(float) * static_cast<size_t>(n));
}

void endLimiterBridge(onyr_dsp_state* s, float* left, float* right, int n) noexcept
{
    auto& f = s->fades;
    auto& b = f.limiter;
    if (!b.active)
        return;
    const int length = SwitchFades::fadeLength(s->sampleRate);
    float* out[2] = {left, right};
    const float* in[2] = {f.dryLeft, f.dryRight};
    for (int i = 0; i < n; ++i)
    {
        if (b.position >= b.waitFor && b.toNew.target == 0.0f)
            b.toNew.headFor(1.0f, length);
        float w = b.toNew.value;
        if (b.position >= b.waitFor)
            b.toNew.advance(&w, 1);
        for (int c = 0; c < 2; ++c)
        {
            const float old = b.gain[c] * b.ring[c][b.readIndex];
            b.ring[c][b.readIndex] = in[c][i];
            if (w != 1.0f)
                out[c][i] = w == 0.0f ? old : old + (out[c][i] - old) * w;
        }
        b.readIndex = b.readIndex + 1 >= b.delay ? 0 : b.readIndex + 1;
        ++b.position;
        if (b.toNew.value == 1.0f)
        {
            b.active = false;
            break;
        }
    }
}

void rampGain(onyr_dsp_state* s, float* left, float* right, int n) noexcept
{
    const auto& g = s->gains;
    const float gain = g.limiterBypass ? g.outputGain : g.outputGain * g.driveGainCopy * g.inputGain;
    auto& ramp = s->fades.gain;
    ramp.follow(gain, SwitchFades::rampLength(s->sampleRate, n));
    ramp.apply(left, right, n);
}

} // namespace onyr

#pragma once
// Shared helpers of the limiter tests: the default parameter array, block gains computed the
// way the engine computes them, loud and quiet test material, and a flush-to-zero scope.

#include "engine/BlockGains.h"
#include "engine/LimiterCore.h"
#include "params/onyr_param_table.h"

#include <cmath>
#include <cstdint>
#include <memory>
#include <vector>

#if defined(__x86_64__) || defined(__SSE__)
#include <xmmintrin.h>
#endif

namespace limitertest
{

inline std::vector<double> defaultParams()
{
    std::vector<double> p(ONYR_PARAM_COUNT, 0.0);
    for (int i = 0; i < ONYR_PARAM_COUNT; ++i)
        if (onyr_param_table[i].defaultValue != ONYR_PARAM_NONE)
            p[static_cast<size_t>(i)] = onyr_param_table[i].defaultValue;
    return p;
}

inline float dbToGain(float db)
{
    return db <= -100.0f ? 0.0f : std::pow(10.0f, db / 20.0f);
}

/** The per-chunk gains the engine derives from the parameter array. */
inline onyr::BlockGains blockGains(const std::vector<double>& p, float adaptiveDb = 0.0f)
{
    onyr::BlockGains g;
    g.inputDb = static_cast<float>(p[ONYR_PARAM_input]);
    g.outputDb = static_cast<float>(p[ONYR_PARAM_output]);
    g.thresholdDb = static_cast<float>(p[ONYR_PARAM_threshold]);
    g.channelLink = static_cast<float>(p[ONYR_PARAM_ch_link]);
    g.driveDb = static_cast<float>(p[ONYR_PARAM_drive]) + adaptiveDb;
    auto type = [](double v) {
        const int t = static_cast<int>(v);
        return (t < 0 || t > 3) ? 0 : t;
    };
    g.passType1 = type(p[ONYR_PARAM_typeLimiter1Slot1]);
    g.passType2 = type(p[ONYR_PARAM_typeLimiter2Slot1]);
    g.inputGain = dbToGain(g.inputDb);
    g.driveGain = dbToGain(g.driveDb);
    g.outputGain = dbToGain(g.outputDb);
    g.thresholdGain = dbToGain(g.thresholdDb);
    g.inverseDriveGain = g.driveDb >= 100.0f ? 0.0f : std::pow(10.0f, -0.05f * g.driveDb);
    g.thresholdOverDrive = g.thresholdGain * g.inverseDriveGain;
    g.driveGainCopy = g.driveGain;
    return g;
}

/** A limiter core on the heap (it is several megabytes), prepared and derived. */
inline std::unique_ptr<onyr::LimiterCore> makeCore(double rate, const std::vector<double>& p, int block = 512)
{
    auto core = std::make_unique<onyr::LimiterCore>();
    core->init(rate, block, p.data());
    core->refreshDerived(p.data());
    return core;
}

/** Flushes denormals to zero, as the engine's block function does. */
class FlushDenormals
{
public:
    FlushDenormals()
    {
#if defined(__x86_64__) || defined(__SSE__)
        saved = _mm_getcsr();
        _mm_setcsr(saved | 0x8040u);
#endif
    }
    ~FlushDenormals()
    {
#if defined(__x86_64__) || defined(__SSE__)
        _mm_setcsr(saved);
#endif
    }

private:
    unsigned int saved = 0;
};

struct Stereo
{
    std::vector<float> left;
    std::vector<float> right;
};

inline uint32_t nextRandom(uint32_t& s)
{
    s = s * 1664525u + 1013904223u;
    return s;
}

/** A deterministic signal in about ±3: noise under a swelling envelope, floor + swing |sin(rate i)|,
    silent over frames [silentFrom, silentTo). */
inline std::vector<float> swellingNoise(int frames, uint32_t seed, float floor, float swing, float rate, int silentFrom,
                                        int silentTo)
{
    std::vector<float> out(static_cast<size_t>(frames));
    uint32_t s = seed;
    for (int i = 0; i < frames; ++i)
    {
        const float u = static_cast<float>(nextRandom(s) >> 8) / 16777216.0f;
        float v = (u - 0.5f) * 6.0f * (floor + swing * std::fabs(std::sin(rate * static_cast<float>(i))));
        if (i >= silentFrom && i < silentTo)
            v = 0.0f;
        out[static_cast<size_t>(i)] = v;
    }
    return out;
}

/** Full-scale noise bursts: 50 ms of noise at ±amplitude, 50 ms of silence, repeated. */
inline Stereo noiseBursts(double rate, double seconds, float amplitude)
{
    const int n = static_cast<int>(rate * seconds);
    const int period = static_cast<int>(0.1 * rate);
    Stereo s{std::vector<float>(static_cast<size_t>(n)), std::vector<float>(static_cast<size_t>(n))};
    uint32_t seed = 12345u;
    for (int i = 0; i < n; ++i)
    {
        const bool on = (i % period) < period / 2;
        const float a = on ? amplitude : 0.0f;
        s.left[static_cast<size_t>(i)] = a * (static_cast<float>(nextRandom(seed) >> 8) / 8388608.0f - 1.0f);
        s.right[static_cast<size_t>(i)] = a * (static_cast<float>(nextRandom(seed) >> 8) / 8388608.0f - 1.0f);
    }
    return s;
}

/** Sine bursts of the given peak: 30 ms on, 70 ms off, frequencies stepping per burst. */
inline Stereo sineBursts(double rate, double seconds, float peak)
{
    const int n = static_cast<int>(rate * seconds);
    const int period = static_cast<int>(0.1 * rate);
    const int on = static_cast<int>(0.03 * rate);
    static const double freqs[] = {60.0, 440.0, 1000.0, 3500.0, 9000.0};
    Stereo s{std::vector<float>(static_cast<size_t>(n)), std::vector<float>(static_cast<size_t>(n))};
    for (int i = 0; i < n; ++i)
    {
        const int burst = i / period;
        const int k = i % period;
        if (k >= on)
            continue;
        const double f = freqs[burst % 5];
        const double ph = 2.0 * M_PI * f * k / rate;
        s.left[static_cast<size_t>(i)] = static_cast<float>(peak * std::sin(ph));
        s.right[static_cast<size_t>(i)] = static_cast<float>(peak * std::sin(ph + 0.7));
    }
    return s;
}

/** A drum-like train: a sharp attack with an exponentially decaying low tone and a noise click. */
inline Stereo drumTrain(double rate, double seconds, float peak)
{
    const int n = static_cast<int>(rate * seconds);
    const int period = static_cast<int>(0.125 * rate);
    Stereo s{std::vector<float>(static_cast<size_t>(n)), std::vector<float>(static_cast<size_t>(n))};
    uint32_t seed = 777u;
    for (int i = 0; i < n; ++i)
    {
        const double t = static_cast<double>(i % period) / rate;
        const double body = std::exp(-t * 30.0) * std::sin(2.0 * M_PI * (55.0 + 120.0 * std::exp(-t * 40.0)) * t);
        const double click = std::exp(-t * 900.0) * (static_cast<double>(nextRandom(seed) >> 8) / 8388608.0 - 1.0);
        const double v = peak * (0.75 * body + 0.6 * click);
        s.left[static_cast<size_t>(i)] = static_cast<float>(v);
        s.right[static_cast<size_t>(i)] = static_cast<float>(0.9 * v);
    }
    return s;
}

inline float peakOf(const std::vector<float>& x, size_t from = 0)
{
    float m = 0.0f;
    for (size_t i = from; i < x.size(); ++i)
        m = std::max(m, std::fabs(x[i]));
    return m;
}

} // namespace limitertest

#pragma once
// A heap-allocated, initialised engine state for tests, with helpers to feed it events and audio.

#include "engine/onyr_dsp.h"
#include "engine/onyr_dsp_state.h"

#include <cstddef>
#include <cstdint>
#include <memory>
#include <vector>

class TestEngine
{
public:
    explicit TestEngine(double sampleRate = 48000.0, int maxBlock = 512, int channels = 2)
        : storage(new std::byte[sizeof(onyr_dsp_state) + 8])
    {
        auto address = reinterpret_cast<std::uintptr_t>(storage.get());
        state = reinterpret_cast<onyr_dsp_state*>((address + 7u) & ~std::uintptr_t{7u});
        reinitialise(sampleRate, maxBlock, channels);
    }

    /** A fresh state in the same storage (cheaper than a new engine: the record is large). */
    void reinitialise(double sampleRate, int maxBlock, int channels = 2)
    {
        onyr::initialiseState(state, sampleRate, maxBlock, channels);
        onyr::markReady(state);
        onyr::resetStateStages(state);
    }

    /** Queues a parameter event the way a producer does. */
    bool param(int row, double value)
    {
        if (row >= 0 && row < ONYR_PARAM_COUNT)
            state->inputValues[row].store(value);
        return onyr::pushEvent(state, ONYR_EVENT_PARAM, row, value);
    }

    bool command(int index, double value) { return onyr::pushEvent(state, ONYR_EVENT_COMMAND, index, value); }

    /** Runs one call over n frames of the given input and returns the two output channels. */
    void process(const std::vector<float>& left, const std::vector<float>& right, std::vector<float>& outLeft,
                 std::vector<float>& outRight, int n, bool bypassed = false)
    {
        outLeft.assign(left.size(), -7.0f);
        outRight.assign(right.size(), -7.0f);
        const float* in[2] = {left.data(), right.data()};
        float* out[2] = {outLeft.data(), outRight.data()};
        if (bypassed)
            onyr_dsp_process_bypassed(state, in, out, n);
        else
            onyr_dsp_process(state, in, out, n);
    }

    /** Turns the stages that shape the signal off (limiter bypassed, no hearing correction),
     *  so that the rest of the chain can be checked sample for sample. The bypassed limiter keeps
     *  its look-ahead delay: the signal comes out state->hostLatency samples late. */
    void neutralStages()
    {
        param(ONYR_PARAM_limiter_bypass, 1.0);
        param(ONYR_PARAM_hearingCorrectionEnabled, 0.0);
        drain();
    }

    /** Runs one call on silence to drain queued events. */
    void drain(int n = 64)
    {
        std::vector<float> zeros(static_cast<size_t>(n), 0.0f), a, b;
        process(zeros, zeros, a, b, n);
    }

    std::unique_ptr<std::byte[]> storage;
    onyr_dsp_state* state = nullptr;
};

/** x delayed by d samples, silence before it: what a stage of latency d makes of it. */
inline std::vector<float> delayedBy(const std::vector<float>& x, int d)
{
    std::vector<float> y(x.size(), 0.0f);
    for (size_t i = static_cast<size_t>(d); i < x.size(); ++i)
        y[i] = x[i - static_cast<size_t>(d)];
    return y;
}

/** A deterministic test signal: a ramp with a sign pattern, distinct at every sample. */
inline std::vector<float> testSignal(int n, float offset)
{
    std::vector<float> v(static_cast<size_t>(n));
    for (int i = 0; i < n; ++i)
        v[static_cast<size_t>(i)] = offset + 0.001f * static_cast<float>(i % 997) * ((i % 3 == 0) ? -1.0f : 1.0f);
    return v;
}

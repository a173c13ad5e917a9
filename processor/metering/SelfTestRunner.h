#pragma once
// The overshoot self-test of the in-processor limiter chain: renders two seconds of a steady
// sine carrying one sample of +1.2 at the one-second mark through the chain, offline on its own
// thread while the live audio is suspended, and publishes the output with its peaks and the
// window around the overshoot (the recovery back to the steady level).

#include "processor/metering/SelfTestResult.h"

#include <juce_audio_basics/juce_audio_basics.h>

#include <thread>
#include <vector>

/** What the self-test needs of the chain it renders through. */
class SelfTestChain
{
public:
    virtual ~SelfTestChain() = default;

    /** The chain's current sample rate (0 when not prepared). */
    virtual double selfTestSampleRate() const = 0;
    /** The chain's block size (the test renders in blocks of 512 when it is below 1). */
    virtual int selfTestBlockSize() const = 0;
    /** True when the chain's work buffers, block size and drive table are sized. */
    virtual bool selfTestChainPrepared() const = 0;
    /** Suspends or resumes the live audio callback (under the processor's callback lock), so
        that the test and the live audio never run the chain at the same time. */
    virtual void setLiveProcessingSuspended(bool suspended) = 0;
    /** Captures a fresh effective parameter snapshot and applies it to the chain. */
    virtual void beginSelfTestRender() = 0;
    /** Runs the chain in place over one stereo block with the snapshot of beginSelfTestRender. */
    virtual void renderSelfTestBlock(juce::AudioBuffer<float>& stereoBlock) = 0;
};

/** The measures of one render, computed from the two output channels. */
struct SelfTestAnalysis
{
    float peakLeft = 0.0f, peakRight = 0.0f;
    int peakIndexLeft = 0, peakIndexRight = 0;
    double steadyLevelDb = -1000.0;
    int viewStart = 0, viewEnd = 0;
};

class SelfTestRunner
{
public:
    SelfTestRunner() = default;
    /** Waits for a running test (the chain must outlive it; see waitForCompletion). */
    ~SelfTestRunner();

    SelfTestRunner(const SelfTestRunner&) = delete;
    SelfTestRunner& operator=(const SelfTestRunner&) = delete;

    /** Message thread. Starts a test at the given frequency (clamped to 20..20000 Hz) unless one
        is running; returns false when nothing was started. */
    bool startSelfTest(float frequencyHz, SelfTestChain& chain);

    /** Blocks until a running test has ended. The chain's owner calls it before it destroys
        anything the chain uses. */
    void waitForCompletion();

    SelfTestResult& result() { return record; }
    bool isRunning() const { return record.running.load(); }

    /** The test signal: nearest(2 sr) samples of 0.8 sin(2 pi f i / sr) with +1.2 at the
        overshoot index nearest(sr). */
    static std::vector<float> makeTestSignal(double sampleRate, float frequencyHz, int& overshootIndex);

    /** Peaks, steady level, recovery and view window of a render (non-finite samples must have
        been replaced already). */
    static SelfTestAnalysis analyse(const std::vector<float>& left, const std::vector<float>& right, double sampleRate,
                                    int overshootIndex);

private:
    void runTest(float frequencyHz, SelfTestChain& chain);

    SelfTestResult record;
    std::thread worker;
};

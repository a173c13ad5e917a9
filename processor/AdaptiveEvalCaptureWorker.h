#pragma once
// Collects the shadow lanes' adaptive-evaluation frames off the audio thread (slot state bytes
// changed by compare-and-exchange are the only hand-over) and, when a derivation setting changes
// after a cycle was committed, derives the adaptive drive score again from the recorded frames.

#include "processor/AdaptiveEvalDerivationCalculator.h"
#include "processor/MultibandParameterSnapshot.h"

#include <array>
#include <atomic>
#include <condition_variable>
#include <cstdint>
#include <functional>
#include <mutex>
#include <thread>
#include <vector>

class AdaptiveEvalCaptureWorker
{
public:
    struct Sources
    {
        std::array<OnyrLimiterShadowProcessor*, 3> lanes{};
        std::function<int64_t()> committedEpoch;
        std::function<bool()> analysisActive;
        std::function<void(MultibandParameterSnapshot&)> captureEffectiveSnapshot;
        std::function<double()> sampleRate;
        /** Called on the worker thread with each published score. */
        std::function<void(float)> derivationPublished;
    };

    explicit AdaptiveEvalCaptureWorker(Sources sources);
    ~AdaptiveEvalCaptureWorker();

    /** Starts the thread unless it runs. */
    void start();
    /** Sets the stop flag, wakes the thread from its wait between passes and joins. */
    void stop();

    /** One pass of the loop (also called by tests with the thread stopped). */
    void runOnePass();

    std::atomic<bool> captureResetRequested{false};
    std::atomic<bool> rederiveRequested{false};

    std::atomic<float> derivedScoreDb{0.0f};
    std::atomic<int64_t> derivedHoldTime{0};
    std::atomic<int64_t> capturedFrameCount{0};
    /** 0 after an analysis reset, 2 when a cycle was combined, 3 when a derivation is published. */
    std::atomic<int> derivationStatus{0};
    std::atomic<bool> resultReady{false};

    const std::vector<AdaptiveEvalCaptureFrame>& frames() const { return captured; }

private:
    void collect();
    void derive();

    Sources sources;
    std::vector<AdaptiveEvalCaptureFrame> captured;
    std::thread thread;
    std::atomic<bool> stopFlag{false};
    std::mutex wakeLock; // the thread's wait between passes, which stop() ends
    std::condition_variable wake;
};

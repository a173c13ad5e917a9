#pragma once
// The vectorscope thread ("PolarProcessing"): reader 0 of the engine's frame ring; publishes
// decaying peaks, RMS over more than 1023 frames and the latest mid and side-by-side values.

#include "common/JoinThread.h"
#include "processor/metering/VisualizationFrameRing.h"
#include "processor/metering/VisualizationOutput.h"
#include "processor/metering/VisualizationWorker.h"

#include <juce_core/juce_core.h>

#include <atomic>

namespace ONYRVisualization
{
/** While it rests (no view looks) the engine takes no frames (isResting); those already in the
    ring are taken when it wakes. With frames taken it runs its next pass at once, else after 10 ms. */
class PolarProcessingThread : public VisualizationWorker
{
public:
    static constexpr int kBatch = 256;

    PolarProcessingThread() : VisualizationWorker("PolarProcessing", 10, 0) {}
    ~PolarProcessingThread() override { joinThread(*this); }

    /** Gives the thread its ring, output record and rate and resets its state; before start. */
    void attach(FrameRing* ring, VisualizationOutput* output, double sampleRate);
    void setRunning(bool shouldRun) { running.store(shouldRun); }

    /** One pass: takes up to 256 frames and publishes; returns the number taken. */
    int processPending() override;

private:
    bool keepsRunning() const override { return running.load(); }

    std::atomic<FrameRing*> frameRing{nullptr};
    std::atomic<VisualizationOutput*> outputRecord{nullptr};
    std::atomic<bool> running{false};
    double rate = 48000.0;
    float peakLeft = 0.0f, peakRight = 0.0f;
    double sumLeft = 0.0, sumRight = 0.0;
    int summed = 0;
    FrameRing::Frame batch[kBatch];
};
} // namespace ONYRVisualization

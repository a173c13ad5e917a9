#pragma once
// The vectorscope thread ("PolarProcessing"): reader 0 of the engine's frame ring; publishes
// decaying peaks, RMS over more than 1023 frames and the latest mid and side-by-side values.

#include "common/JoinThread.h"
#include "processor/metering/DisplayDemand.h"
#include "processor/metering/VisualizationFrameRing.h"
#include "processor/metering/VisualizationOutput.h"

#include <juce_core/juce_core.h>

#include <atomic>

namespace ONYRVisualization
{
class PolarProcessingThread : public juce::Thread
{
public:
    static constexpr int kBatch = 256;

    PolarProcessingThread() : juce::Thread("PolarProcessing") {}
    ~PolarProcessingThread() override { joinThread(*this); }

    /** Gives the thread its ring, output record and rate and resets its state; before start. */
    void attach(FrameRing* ring, VisualizationOutput* output, double sampleRate);
    void setRunning(bool shouldRun) { running.store(shouldRun); }
    /** The demand the thread follows: while no view looks it sleeps, and the engine takes no
        frames meanwhile (isResting). Without one (nullptr) it always measures. Before start. */
    void followDemand(DisplayDemand* displayDemand) { demand = displayDemand; }
    bool isResting() const noexcept { return resting.load(std::memory_order_acquire); }

    /** One pass: takes up to 256 frames and publishes; returns the number taken. */
    int processPending();

    void run() override;

private:
    std::atomic<FrameRing*> frameRing{nullptr};
    std::atomic<VisualizationOutput*> outputRecord{nullptr};
    std::atomic<bool> running{false};
    std::atomic<bool> resting{false};
    DisplayDemand* demand = nullptr;
    double rate = 48000.0;
    float peakLeft = 0.0f, peakRight = 0.0f;
    double sumLeft = 0.0, sumRight = 0.0;
    int summed = 0;
    FrameRing::Frame batch[kBatch];
};
} // namespace ONYRVisualization

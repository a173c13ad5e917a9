#pragma once
// A meter thread ("MeteringProcessing"): reads the processor's metering feed and publishes
// twelve smoothed meters (peaks, 300 ms RMS, gain reduction and mean gain, all in dB) into its
// meter area about every 16 ms.

#include "common/JoinThread.h"
#include "processor/metering/VisualizationOutput.h"
#include "processor/metering/VisualizationWorker.h"

#include <juce_core/juce_core.h>

#include <atomic>
#include <vector>

namespace ONYRVisualization
{
/** A meter value that jumps up at once and glides down linearly over a number of passes. */
struct MeterGlide
{
    float current = -100.0f;
    float target = -100.0f;
    float step = 0.0f;
    int remaining = 0;

    void reset(float value)
    {
        current = target = value;
        step = 0.0f;
        remaining = 0;
    }

    /** One pass with a new value. */
    void update(float value, int passes)
    {
        if (value > current)
        {
            current = target = value;
            remaining = 0;
        }
        else if (value != target)
        {
            target = value;
            if (passes < 1)
            {
                current = value;
                remaining = 0;
            }
            else
            {
                step = (value - current) / (float) passes;
                remaining = passes;
            }
        }
        if (remaining > 0)
        {
            --remaining;
            current = remaining == 0 ? target : current + step;
        }
    }
};

class MeteringProcessingThread : public VisualizationWorker
{
public:
    static constexpr int kBatch = 2048;

    /** readerIndex is 6 or 7; the thread publishes into `area`. */
    MeteringProcessingThread(int readerIndex, MeterArea& area);
    ~MeteringProcessingThread() override { joinThread(*this); }

    /** Points the thread at a feed (it starts reading at the feed's current write index) and
        sets the rate that sizes the 300 ms RMS window. Any thread. */
    void attach(const MeteringRing* ring, double sampleRate);
    /** Puts the twelve meters and the sliding windows back to silence; not while running. */
    void resetMeters();

    /** One pass: reads up to 2048 entries and, when any was read, publishes; returns the count. */
    int processPending() override;

    int readerIndex() const { return reader; }
    /** The RMS window in entries (read only from the thread that runs the passes). */
    int windowLength() const { return window; }
    double attachedRate() const { return sampleRate.load(); }

private:
    /** Woken by a look, it reads on from the feed's current write index with empty sliding windows
        (what came meanwhile is not shown). */
    void resumeAfterRest() override;
    void rebuildWindow(int length);

    const int reader;
    MeterArea& meterArea;
    FeedCursor<MeteringRing> cursor;
    std::atomic<double> sampleRate{48000.0};

    int window = 0;
    std::vector<double> windowValues; // window x 6: squares of the four signals, two gains
    int windowIndex = 0;
    int windowFill = 0;
    double sums[6] = {};
    MeterGlide meters[MeterArea::kMeters];
};
} // namespace ONYRVisualization

#pragma once
// A waveform thread ("WaveformProcessing"): reads the processor's waveform feed and appends,
// about every 16 ms, the pass's largest input, output and gain values (dB) to its history.

#include "common/JoinThread.h"
#include "processor/metering/DisplayDemand.h"
#include "processor/metering/MeterFeedReading.h"
#include "processor/metering/VisualizationOutput.h"

#include <juce_core/juce_core.h>

#include <atomic>

namespace ONYRVisualization
{
class WaveformProcessingThread : public juce::Thread
{
public:
    static constexpr int kBatch = 16384;

    /** readerIndex is 3 or 4; the thread appends to `history`. */
    WaveformProcessingThread(int readerIndex, WaveformHistory& history);
    ~WaveformProcessingThread() override { joinThread(*this); }

    /** Points the thread at a feed; it starts reading at the feed's current write index. */
    void attach(const WaveformRing* ring);
    /** The demand the thread follows: while no view looks it sleeps, and when it wakes it reads
        on from the feed's current write index. Without one (nullptr) it always measures. Before
        start. */
    void followDemand(DisplayDemand* displayDemand) { demand = displayDemand; }
    /** Clears the history (values -100 dB, index and count 0); not while running. */
    void resetHistory();

    /** One pass: reads up to 16384 entries and appends one history point when any was read. */
    int processPending();

    void run() override;

    int readerIndex() const { return reader; }

private:
    const int reader;
    WaveformHistory& waveform;
    DisplayDemand* demand = nullptr;
    std::atomic<const WaveformRing*> ring{nullptr};
    std::atomic<uint32_t> attachGeneration{0};
    std::atomic<uint32_t> attachPosition{0};
    uint32_t seenGeneration = 0;
    uint32_t position = 0;
};
} // namespace ONYRVisualization

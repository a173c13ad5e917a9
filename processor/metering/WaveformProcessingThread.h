#pragma once
// A waveform thread ("WaveformProcessing"): reads the processor's waveform feed and appends,
// about every 16 ms, the pass's largest input, output and gain values (dB) to its history.

#include "common/JoinThread.h"
#include "processor/metering/VisualizationOutput.h"
#include "processor/metering/VisualizationWorker.h"

#include <juce_core/juce_core.h>

#include <atomic>

namespace ONYRVisualization
{
class WaveformProcessingThread : public VisualizationWorker
{
public:
    static constexpr int kBatch = 16384;

    /** readerIndex is 3 or 4; the thread appends to `history`. */
    WaveformProcessingThread(int readerIndex, WaveformHistory& history);
    ~WaveformProcessingThread() override { joinThread(*this); }

    /** Points the thread at a feed; it starts reading at the feed's current write index. */
    void attach(const WaveformRing* ring) { cursor.attach(ring); }
    /** Clears the history (values -100 dB, index and count 0); not while running. */
    void resetHistory();

    /** One pass: reads up to 16384 entries and appends one history point when any was read. */
    int processPending() override;

    int readerIndex() const { return reader; }

private:
    /** Woken by a look, it reads on from the feed's current write index. */
    void resumeAfterRest() override { cursor.skipToNow(); }

    const int reader;
    WaveformHistory& waveform;
    FeedCursor<WaveformRing> cursor;
};
} // namespace ONYRVisualization

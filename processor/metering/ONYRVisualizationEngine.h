#pragma once
// The visualisation engine: one cheap, lock-free call per stereo frame for the audio thread,
// and five background threads that turn ring contents into display values (the vectorscope
// from the engine's own frame ring; two meter and two waveform threads from the processor's
// meter feeds). Views poll the shared output record, and note each look (noteDisplayed): while
// no view has looked for a while the threads sleep and the engine takes no frames.

#include "processor/metering/MeteringProcessingThread.h"
#include "processor/metering/PolarProcessingThread.h"
#include "processor/metering/VisualizationFrameRing.h"
#include "processor/metering/VisualizationOutput.h"
#include "processor/metering/WaveformProcessingThread.h"

#include <atomic>
#include <cstdint>
#include <memory>

namespace ONYRVisualization
{
class ONYRVisualizationEngine
{
public:
    ONYRVisualizationEngine();
    ~ONYRVisualizationEngine();

    ONYRVisualizationEngine(const ONYRVisualizationEngine&) = delete;
    ONYRVisualizationEngine& operator=(const ONYRVisualizationEngine&) = delete;

    /** Audio thread, once per frame: lock-free, allocation-free. */
    void pushAudioFrame(float left, float right)
    {
        if (!acceptingFrames.load(std::memory_order_acquire) || !threadsRunning.load(std::memory_order_acquire)
            || polarThread->isResting())
            return;
        const uint64_t sequence = sequenceCounter.fetch_add(1, std::memory_order_relaxed);
        if (!frameRing->push(left, right, sequence))
            overflowCount.fetch_add(1, std::memory_order_relaxed);
    }

    /** Audio thread, once per block: the n frames as n calls of pushAudioFrame would push them
        (the same sequence numbers, the same frames dropped at a full ring, the same overflow
        count), with one check of the flags and one update of the counters. */
    void pushAudioFrames(const float* left, const float* right, int n)
    {
        if (n <= 0 || !acceptingFrames.load(std::memory_order_acquire)
            || !threadsRunning.load(std::memory_order_acquire) || polarThread->isResting())
            return;
        // The audio thread is the counter's one writer while frames are accepted: a load and a
        // store, not a locked add, for every block.
        const uint64_t first = sequenceCounter.load(std::memory_order_relaxed);
        sequenceCounter.store(first + static_cast<uint64_t>(n), std::memory_order_relaxed);
        if (const int dropped = frameRing->pushBlock(left, right, n, first); dropped > 0)
            overflowCount.fetch_add(static_cast<uint64_t>(dropped), std::memory_order_relaxed);
    }

    /** The processor's prepare step. When the engine is not running: stores the rate, clears the
        counters, ring positions and updated flags, and starts all five threads on the given
        feeds. When it already runs: only re-points the meter and waveform threads at the feeds
        and keeps its threads and its old rate. */
    void startProcessing(double sampleRate, const MeteringRing* meteringRing, const WaveformRing* waveformRing);

    /** Stops every thread (1000 ms time-out each) and clears the ring positions and flags. */
    void stopProcessing();

    /** A view shows the output, and looks at it now (message thread, or any other): the threads
        measure for DisplayDemand::holdMs after the last look, and sleep when no view has looked
        for that long (the vectorscope's frames are then not taken). A look wakes them. */
    void noteDisplayed();
    /** Whether the threads measure: a view has looked within DisplayDemand::holdMs. */
    bool isDisplayWanted() const { return demand.wanted(); }

    void setAcceptingFrames(bool accept) { acceptingFrames.store(accept); }
    bool isAcceptingFrames() const { return acceptingFrames.load(); }
    bool isRunning() const { return threadsRunning.load(); }

    uint64_t getOverflowCount() const { return overflowCount.load(); }
    uint64_t getSequenceCounter() const { return sequenceCounter.load(); }
    double getSampleRate() const { return sampleRate; }

    const VisualizationOutput& output() const { return *outputRecord; }
    FrameRing& ring() { return *frameRing; }
    PolarProcessingThread* polarProcessingThread() { return polarThread.get(); }
    MeteringProcessingThread* meteringThread(int i) { return meteringThreads[i].get(); }
    WaveformProcessingThread* waveformThread(int i) { return waveformThreads[i].get(); }

private:
    DisplayDemand demand;
    std::unique_ptr<FrameRing> frameRing;
    std::unique_ptr<VisualizationOutput> outputRecord;
    std::unique_ptr<PolarProcessingThread> polarThread;
    std::unique_ptr<MeteringProcessingThread> meteringThreads[2];
    std::unique_ptr<WaveformProcessingThread> waveformThreads[2];
    std::atomic<bool> acceptingFrames{true};
    std::atomic<bool> threadsRunning{false};
    std::atomic<uint64_t> overflowCount{0};
    double sampleRate = 48000.0;
    std::atomic<uint64_t> sequenceCounter{0};
};
} // namespace ONYRVisualization

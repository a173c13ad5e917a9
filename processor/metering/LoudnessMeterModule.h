#pragma once
// Loudness meter of one stereo stream. The audio thread only copies samples into a lock-free
// single-producer, single-consumer ring; a worker thread of the module takes them out in
// blocks of 512 frames, measures loudness and true peak and publishes the readings in atomics.

#include "processor/metering/LoudnessMeterData.h"

#include "common/WorkerWake.h"

#include <atomic>
#include <cstdint>
#include <memory>
#include <thread>

class LoudnessMeterModule
{
public:
    static constexpr int32_t kRingSize = 96000;
    static constexpr int kBlockFrames = 512;

    LoudnessMeterModule();
    ~LoudnessMeterModule();

    LoudnessMeterModule(const LoudnessMeterModule&) = delete;
    LoudnessMeterModule& operator=(const LoudnessMeterModule&) = delete;
    LoudnessMeterModule(LoudnessMeterModule&&) = delete;
    LoudnessMeterModule& operator=(LoudnessMeterModule&&) = delete;

    /** Stops the worker, configures the measurement for the rate, empties the ring, publishes
        the initial readings and starts a new worker. Not on the audio thread. Returns false
        when the system could not start the worker thread (the readings then stay initial). */
    bool prepare(double sampleRate, int blockSize);

    /** Appends the frames as interleaved pairs, all of them or none when the ring lacks room.
        Audio thread; never blocks or allocates. Pass the same pointer twice for mono. */
    void pushSamples(const float* left, const float* right, int numFrames);

    /** Stops the worker and marks the measurement released; the next prepare starts from scratch. */
    void release();

    /** Metering reset, audio thread: the pending samples are discarded, the readings go back to
        their initial values at once, and the worker resets the momentary and short-term windows
        before it measures its next block (integrated loudness and range keep their history). */
    void resetMeasurement();

    static constexpr int kReadings = 6;
    /** The readings of a module that has measured nothing since it was prepared or reset. */
    static constexpr float kInitialReadings[kReadings] = {-60.0f, -60.0f, -60.0f, 0.0f, -100.0f, -100.0f};

    /** The readings in a row: momentary, short-term, integrated, range (the larger member of
        each pair), true peak left and right. While a reset is pending they are the initial
        readings, so that a measurement the worker was making when the reset came never shows
        after it. Any thread; never blocks. */
    void currentReadings(float (&out)[kReadings]) const;

    // Readings (LUFS, LU, dBTP); each pair holds the same value in both members.
    std::atomic<float> momentaryLoudness[2];
    std::atomic<float> shortTermLoudness[2];
    std::atomic<float> integratedLoudness[2];
    std::atomic<float> loudnessRange[2];
    std::atomic<float> truePeak[2];

    double getSampleRate() const { return currentSampleRate; }
    int getBlockSize() const { return currentBlockSize; }
    bool isRunning() const { return workerThread != nullptr; }

    /** Floats pending in the ring (for tests and diagnostics). */
    int32_t pendingFloats() const;
    /** Worker blocks measured since construction (for tests and diagnostics). */
    uint64_t blocksMeasured() const { return measuredBlocks.load(std::memory_order_acquire); }

private:
    void processingThreadMain();
    void publishInitialReadings();
    void serveResetRequest();
    void measureBlock(int frames);

    std::unique_ptr<LoudnessMeasurement::LoudnessMeterPluginStackData> stackData;
    std::unique_ptr<LoudnessMeasurement::LoudnessMeterPluginPersistentData> persistentData;
    bool isInitialised = false;
    std::unique_ptr<std::thread> workerThread;
    std::atomic<bool> shouldStop{false};
    /** Posted by pushSamples once a whole block waits, by a reset and by a stop; the worker
        sleeps on it in place of polling the ring. */
    WorkerWake wake;
    /** The worker's longest sleep without a wake (a stop and a reset also wake it). */
    static constexpr int kIdleWaitMs = 250;
    const int32_t ringSize = kRingSize;
    std::atomic<int32_t> readPosition{0};
    std::atomic<int32_t> writePosition{0};
    std::unique_ptr<float[]> ringBuffer;
    double leftBlock[kBlockFrames]{};
    double rightBlock[kBlockFrames]{};
    double currentSampleRate = 48000.0;
    int currentBlockSize = 512;

    // A metering reset posted by the audio thread: the write position at the time of the
    // request, which the worker adopts as its read position before measuring again; -1 when
    // no reset is pending. It stays posted until the worker has published the initial readings.
    std::atomic<int32_t> resetWriteMark{-1};
    std::atomic<uint64_t> measuredBlocks{0};
};

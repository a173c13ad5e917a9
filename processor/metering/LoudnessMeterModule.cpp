/*
 * Carries stereo samples from the audio thread to a worker through a ring of interleaved pairs and
 * publishes the measured loudness, range and true peak as atomics. pushSamples moves the write
 * position, and while the worker runs only it moves the read position: processingThreadMain takes
 * out blocks and passes them to measureBlock, which calls the measuring core. For a reset,
 * resetMeasurement posts a ring position that serveResetRequest adopts on the worker. prepare and
 * release join the worker before they touch the measuring state, which has no lock, and must not
 * overlap each other.
 */
#include "processor/metering/LoudnessMeterModule.h"

#include "processor/metering/LoudnessMeasurement.h"
#include "processor/metering/TruePeakMeasurement.h"
#include "common/ThreadPriority.h"

#include <algorithm>
#include <chrono>
#include <cmath>
#include <cstring>
#include <system_error>

namespace
{
float finiteOr(double value, float fallback)
{
    // The core holds minus infinity until a window has filled, so once measuring starts, momentary
    // loudness reads -100 rather than -60 until the fourth hop is complete.
    const float f = static_cast<float>(value);
    return std::isfinite(f) ? f : fallback;
}

void storePair(std::atomic<float> (&pair)[2], float value, std::memory_order order)
{
    // The two stores are separate, so a reader can catch one new and one old member.
    pair[0].store(value, order);
    pair[1].store(value, order);
}
} // namespace

LoudnessMeterModule::LoudnessMeterModule()
    : stackData(std::make_unique<LoudnessMeasurement::LoudnessMeterPluginStackData>()),
      persistentData(std::make_unique<LoudnessMeasurement::LoudnessMeterPluginPersistentData>()),
      ringBuffer(new float[kRingSize]())
{
    // The core reaches its lasting state only through this raw pointer, so it is set before
    // prepare can call configureMeasurement; persistentData keeps ownership.
    stackData->persistent = persistentData.get();
    publishInitialReadings();
}

LoudnessMeterModule::~LoudnessMeterModule()
{
    // Joins the worker, since destroying a std::thread that is still joinable ends the program.
    release();
}

void LoudnessMeterModule::publishInitialReadings()
{
    storePair(momentaryLoudness, kInitialReadings[0], std::memory_order_seq_cst);
    storePair(shortTermLoudness, kInitialReadings[1], std::memory_order_seq_cst);
    storePair(integratedLoudness, kInitialReadings[2], std::memory_order_seq_cst);
    storePair(loudnessRange, kInitialReadings[3], std::memory_order_seq_cst);
    truePeak[0].store(kInitialReadings[4], std::memory_order_seq_cst);
    truePeak[1].store(kInitialReadings[5], std::memory_order_seq_cst);
}

bool LoudnessMeterModule::prepare(double sampleRate, int blockSize)
{
    // The worker of the last preparation reads the rate when it serves a reset: it is gone before
    // the rate changes.
    if (workerThread != nullptr)
    {
        shouldStop.store(true);
        wake.notify();
        if (workerThread->joinable())
            workerThread->join();
        workerThread.reset();
    }
    currentSampleRate = sampleRate;
    currentBlockSize = blockSize;

    // When prepare is repeated without a release, isInitialised is still true and the integrated
    // and range histories carry on; after a release they start empty.
    LoudnessMeasurement::configureMeasurement(*stackData, sampleRate, isInitialised);
    isInitialised = true;

    writePosition.store(0);
    readPosition.store(0);
    std::fill(ringBuffer.get(), ringBuffer.get() + kRingSize, 0.0f);
    // An old mark would refer to the ring before it was emptied, and the new worker would take it
    // as its read position.
    resetWriteMark.store(-1);
    publishInitialReadings();

    // Must come before the thread starts, or the worker could see the old stop request and leave
    // its loop at once.
    shouldStop.store(false);
    try
    {
        workerThread = std::make_unique<std::thread>([this] { processingThreadMain(); });
    }
    catch (const std::system_error&)
    {
        workerThread.reset();
        return false;
    }
    return true;
}

void LoudnessMeterModule::release()
{
    shouldStop.store(true);
    wake.notify();
    if (workerThread != nullptr)
    {
        if (workerThread->joinable())
            workerThread->join();
        workerThread.reset();
    }
    if (isInitialised)
    {
        // Runs only after the join, because the worker uses this state without a lock. The flag
        // keeps a second call, such as the destructor's after an explicit release, from repeating
        // it.
        LoudnessMeasurement::releaseMeasurement(*stackData);
        isInitialised = false;
    }
}

void LoudnessMeterModule::pushSamples(const float* left, const float* right, int numFrames)
{
    if (left == nullptr || numFrames <= 0)
        return;
    if (right == nullptr)
        right = left;

    const int32_t read = readPosition.load(std::memory_order_acquire);
    const int32_t write = writePosition.load(std::memory_order_acquire);
    // One float stays unused so that equal positions can only mean an empty ring. Empty, it has
    // 95999 floats free; with read at 10 and write at 4 there are 5.
    const int64_t freeSpace = read > write ? (int64_t) read - write - 1 : (int64_t) read - write + ringSize - 1;
    const int64_t needed = 2 * (int64_t) numFrames;
    const int64_t granted = std::min(freeSpace, needed);

    int64_t firstRun = 0, secondRun = 0;
    if (granted >= 1)
    {
        // The room is split into a run up to the ring's end and a run from its start up to the
        // read position. With write at 95998, read at 95000 and 512 frames, the runs are 2 and
        // 1022 floats.
        firstRun = std::min<int64_t>(granted, (int64_t) ringSize - write);
        secondRun = std::min<int64_t>(granted - firstRun, read);
    }
    if (firstRun + secondRun < needed)
        return; // not enough room: the whole block is dropped

    float* ring = ringBuffer.get();
    int32_t index = write;
    for (int i = 0; i < numFrames; ++i)
    {
        // Positions move by whole pairs and the ring size is even, so left samples stay at even
        // indices. The worker's unpacking and the reset mark depend on this.
        ring[index] = left[i];
        index = index + 1 == ringSize ? 0 : index + 1;
        ring[index] = right[i];
        index = index + 1 == ringSize ? 0 : index + 1;
    }
    // The release store comes after the copy, so a worker that sees the new position also sees the
    // samples.
    writePosition.store(index, std::memory_order_release);
    // The worker measures whole blocks: it is woken once one waits.
    int32_t pending = index - read;
    if (pending < 0)
        pending += ringSize;
    if (pending >= 2 * kBlockFrames)
        wake.notify();
}

void LoudnessMeterModule::resetMeasurement()
{
    // The mark is posted before the initial readings are stored, because currentReadings hides the
    // worker's values as soon as it sees the mark. The relaxed load is enough on the thread that
    // writes writePosition itself.
    resetWriteMark.store(writePosition.load(std::memory_order_relaxed), std::memory_order_release);
    publishInitialReadings();
    wake.notify();
}

int32_t LoudnessMeterModule::pendingFloats() const
{
    const int32_t read = readPosition.load(std::memory_order_acquire);
    const int32_t write = writePosition.load(std::memory_order_acquire);
    // A negative difference means the data wraps: read at 95000 and write at 500 give -94500,
    // hence 1500 floats.
    const int32_t pending = write - read;
    return pending < 0 ? pending + ringSize : pending;
}

void LoudnessMeterModule::currentReadings(float (&out)[kReadings]) const
{
    constexpr auto relaxed = std::memory_order_relaxed;
    if (resetWriteMark.load(std::memory_order_acquire) >= 0)
    {
        std::copy(kInitialReadings, kInitialReadings + kReadings, out);
        return;
    }
    const auto larger = [](const std::atomic<float>(&pair)[2]) {
        return std::max(pair[0].load(relaxed), pair[1].load(relaxed));
    };
    out[0] = larger(momentaryLoudness);
    out[1] = larger(shortTermLoudness);
    out[2] = larger(integratedLoudness);
    out[3] = larger(loudnessRange);
    out[4] = truePeak[0].load(relaxed);
    out[5] = truePeak[1].load(relaxed);
}

void LoudnessMeterModule::serveResetRequest()
{
    const int32_t mark = resetWriteMark.load(std::memory_order_acquire);
    if (mark < 0)
        return;
    // Passing true keeps the integrated and range histories and restarts only the windows and the
    // filter.
    if (isInitialised)
        LoudnessMeasurement::configureMeasurement(*stackData, currentSampleRate, true);
    // Samples pushed before the request are skipped; those pushed after it remain to be measured.
    readPosition.store(mark, std::memory_order_release);
    // Readers see the initial readings until these stand, not the block measured across the
    // reset. A reset posted meanwhile stays for the next round.
    publishInitialReadings();
    int32_t served = mark;
    // Clears the mark only if it is still the one just served. If a newer request has replaced it,
    // the exchange fails and the next round handles that one.
    resetWriteMark.compare_exchange_strong(served, -1, std::memory_order_acq_rel);
}

void LoudnessMeterModule::measureBlock(int frames)
{
    using namespace LoudnessMeasurement;
    double leftOut[kBlockFrames];
    double rightOut[kBlockFrames];
    int leftOutSize = 0, rightOutSize = 0;
    processEntryPoint(stackData.get(), (double) frames, leftBlock, &frames, rightBlock, &frames, leftOut, &leftOutSize,
                      rightOut, &rightOutSize);

    const MeasurementObject& m = persistentData->derivedAudioPlugin;
    constexpr auto relaxed = std::memory_order_relaxed;
    storePair(momentaryLoudness, finiteOr(m.momentaryValue, -100.0f), relaxed);
    storePair(shortTermLoudness, finiteOr(m.shortTermValue, -100.0f), relaxed);
    storePair(integratedLoudness, finiteOr(m.integratedValue, -100.0f), relaxed);
    storePair(loudnessRange, finiteOr(m.rangeValue, -100.0f), relaxed);

    ColumnArray block, peak;
    block.resize(frames, 2);
    std::copy(leftBlock, leftBlock + frames, block.column(0));
    std::copy(rightBlock, rightBlock + frames, block.column(1));
    computeTruePeak(*stackData, block, peak);
    const std::size_t count = peak.values.size();
    // With two or more peaks the first two go to left and right, a single one fills both members,
    // and with none the previous peaks stay.
    if (count >= 2)
    {
        truePeak[0].store((float) peak.values[0], relaxed);
        truePeak[1].store((float) peak.values[1], relaxed);
    }
    else if (count == 1)
        storePair(truePeak, (float) peak.values[0], relaxed);
    // Counted last with release order, so a reader who sees the new count through blocksMeasured
    // also sees this block's readings.
    measuredBlocks.fetch_add(1, std::memory_order_release);
}

void LoudnessMeterModule::processingThreadMain()
{
    ThreadPriority::lowerCurrentThread(ThreadPriority::Kind::metering, "Loudness meter");
    // Every whole block waiting is measured, then the worker sleeps until pushSamples, a reset or
    // a stop wakes it: nothing runs while nothing is measured.
    while (!shouldStop.load(std::memory_order_acquire))
    {
        serveResetRequest();
        for (;;)
        {
            const int32_t read = readPosition.load(std::memory_order_acquire);
            const int32_t write = writePosition.load(std::memory_order_acquire);
            int32_t pending = write - read;
            if (pending < 0)
                pending += ringSize;
            // Checked again before each block, so a stop or reset waits for at most the block in
            // progress, even with a long backlog.
            if (!isInitialised || pending < 2 * kBlockFrames || shouldStop.load(std::memory_order_acquire)
                || resetWriteMark.load(std::memory_order_acquire) >= 0)
                break;
            const float* ring = ringBuffer.get();
            int frames = 0;
            // A block may wrap around the ring's end. With read at 95500 the first run is 500
            // floats or 250 frames, the second supplies the other 262 frames from the start, and
            // the next read position is 524.
            const int32_t firstRun = std::min<int32_t>(2 * kBlockFrames, ringSize - read);
            for (int32_t i = 0; i + 1 < firstRun && frames < kBlockFrames; i += 2, ++frames)
            {
                leftBlock[frames] = ring[read + i];
                rightBlock[frames] = ring[read + i + 1];
            }
            const int32_t secondRun = std::min<int32_t>(2 * (kBlockFrames - frames), write);
            for (int32_t i = 0; i + 1 < secondRun && frames < kBlockFrames; i += 2, ++frames)
            {
                leftBlock[frames] = ring[i];
                rightBlock[frames] = ring[i + 1];
            }
            int32_t next = read + 2 * frames;
            if (next >= ringSize)
                next -= ringSize;
            // Stored only after the copy, since it hands the space back to pushSamples; storing it
            // before the measurement frees the room sooner.
            readPosition.store(next, std::memory_order_release);
            if (frames > 0)
                measureBlock(frames);
        }
        // A request that ended the inner loop is handled at once instead of after a sleep.
        if (shouldStop.load(std::memory_order_acquire) || resetWriteMark.load(std::memory_order_acquire) >= 0)
            continue;
        const ThreadPriority::WakeWithoutPreempting aside; // woken from inside an audio block
        // The timeout bounds the sleep; whatever ends it, the loop checks the flags and the ring
        // again.
        wake.wait(kIdleWaitMs);
    }
}

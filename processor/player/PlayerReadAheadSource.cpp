#include "processor/player/PlayerReadAheadSource.h"

#include <algorithm>
#include <limits>

PlayerReadAheadSource::PlayerReadAheadSource(std::unique_ptr<juce::AudioFormatReader> r, juce::TimeSliceThread& t,
                                             int readAhead)
    : reader(std::move(r)), thread(t), readAheadFrames(std::max(1, readAhead)),
      totalFrames(reader != nullptr ? std::max<juce::int64>(0, reader->lengthInSamples) : 0)
{
    jassert(reader != nullptr);
}

PlayerReadAheadSource::~PlayerReadAheadSource()
{
    releaseResources();
}

void PlayerReadAheadSource::prepareToPlay(int samplesPerBlockExpected, double)
{
    releaseResources();
    const int wanted = std::max(readAheadFrames, 2 * std::max(1, samplesPerBlockExpected)) + blockHeadroom;
    if (wanted != ringSize)
    {
        ring.setSize(numChannels, wanted);
        ringSize = wanted;
    }
    ring.clear();
    {
        const std::lock_guard<std::mutex> guard(producerMutex);
        ++epoch;
        const auto p = playPos.load(std::memory_order_relaxed);
        filledStart.store(p, std::memory_order_relaxed);
        filledEnd.store(p, std::memory_order_release);
    }
    thread.addTimeSliceClient(this);
    reading = true;
}

void PlayerReadAheadSource::releaseResources()
{
    if (!reading)
        return;
    // Waits for a slice that is running to finish.
    thread.removeTimeSliceClient(this);
    reading = false;
}

juce::int64 PlayerReadAheadSource::toSourcePosition(juce::int64 virtualPosition) const
{
    if (looping.load(std::memory_order_relaxed) && totalFrames > 0 && virtualPosition > 0)
        return virtualPosition % totalFrames;
    return virtualPosition;
}

void PlayerReadAheadSource::getNextAudioBlock(const juce::AudioSourceChannelInfo& info)
{
    const int n = info.numSamples;
    if (n <= 0)
        return;
    const auto p = playPos.load(std::memory_order_relaxed);
    const auto end = filledEnd.load(std::memory_order_acquire);
    const auto start = filledStart.load(std::memory_order_acquire);
    const int count = (ringSize > 0 && start <= p) ? (int) std::clamp<juce::int64>(end - p, 0, n) : 0;
    // Once the reading thread has reached the end of a file that does not loop, what follows is
    // the silence after it; any other frame not read yet is missing, and the track holds its
    // place until it arrives rather than skip what the reading thread has not reached.
    const bool pastTheEnd = !looping.load(std::memory_order_relaxed) && end >= totalFrames;
    const int taken = pastTheEnd ? n : count;

    auto& out = *info.buffer;
    const int outChannels = out.getNumChannels();
    const int copied = std::min(outChannels, numChannels);
    const int slot = ringSize > 0 ? (int) (p % ringSize) : 0;
    const int firstPart = std::min(count, ringSize - slot);
    for (int ch = 0; ch < outChannels; ++ch)
    {
        if (count < n)
            out.clear(ch, info.startSample + count, n - count);
        if (count == 0)
            continue;
        if (ch >= copied)
        {
            out.clear(ch, info.startSample, count);
            continue;
        }
        // Raw copies: the ring's own bookkeeping belongs to the reading thread.
        auto* dest = out.getWritePointer(ch, info.startSample);
        const float* src = ring.getReadPointer(ch);
        juce::FloatVectorOperations::copy(dest, src + slot, firstPart);
        if (firstPart < count)
            juce::FloatVectorOperations::copy(dest + firstPart, src, count - firstPart);
    }
    if (taken < n)
        heldFrames.store(heldFrames.load(std::memory_order_relaxed) + (n - taken), std::memory_order_relaxed);
    // Publishes that the frames up to here were taken: the reading thread may overwrite them. A
    // seek (or a start, or a change of looping) that landed while this block ran has moved the
    // place already: its place stands, and this block's is dropped.
    auto expected = p;
    playPos.compare_exchange_strong(expected, p + taken, std::memory_order_acq_rel, std::memory_order_relaxed);
}

void PlayerReadAheadSource::setNextReadPosition(juce::int64 newPosition)
{
    {
        const std::lock_guard<std::mutex> guard(producerMutex);
        ++epoch;
        const auto p = std::max<juce::int64>(0, newPosition);
        playPos.store(p, std::memory_order_relaxed);
        filledStart.store(p, std::memory_order_relaxed);
        filledEnd.store(p, std::memory_order_release);
    }
    if (reading)
        thread.moveToFrontOfQueue(this);
}

juce::int64 PlayerReadAheadSource::getNextReadPosition() const
{
    return toSourcePosition(playPos.load(std::memory_order_relaxed));
}

juce::int64 PlayerReadAheadSource::getTotalLength() const
{
    return totalFrames;
}

void PlayerReadAheadSource::setLooping(bool shouldLoop)
{
    if (shouldLoop == looping.load(std::memory_order_relaxed))
        return;
    {
        const std::lock_guard<std::mutex> guard(producerMutex);
        const auto mapped = toSourcePosition(playPos.load(std::memory_order_relaxed));
        looping.store(shouldLoop, std::memory_order_relaxed);
        ++epoch;
        playPos.store(mapped, std::memory_order_relaxed);
        filledStart.store(mapped, std::memory_order_relaxed);
        filledEnd.store(mapped, std::memory_order_release);
    }
    if (reading)
        thread.moveToFrontOfQueue(this);
}

void PlayerReadAheadSource::wake()
{
    woken.store(true, std::memory_order_release);
    if (reading)
        thread.moveToFrontOfQueue(this);
}

int PlayerReadAheadSource::playingLookMs() const
{
    const double rate = reader != nullptr && reader->sampleRate > 0.0 ? reader->sampleRate : 44100.0;
    return std::clamp((int) (chunkFrames * 500.0 / rate), 1, 50);
}

int PlayerReadAheadSource::waitWithNothingToRead(juce::int64 p)
{
    // Frames taken since the last look (or a start on its way): the track plays, and the next
    // look comes at its pace. Nothing taken: nothing plays, and the looks back off.
    if (woken.exchange(false, std::memory_order_acq_rel) || p != lookedAt)
    {
        lookedAt = p;
        lookWaitMs = playingLookMs();
        return lookWaitMs;
    }
    lookWaitMs = std::min(restingLookMs, std::max(1, lookWaitMs) * 2);
    return lookWaitMs;
}

juce::int64 PlayerReadAheadSource::getReadyFrames() const
{
    const auto p = playPos.load(std::memory_order_acquire);
    const auto end = filledEnd.load(std::memory_order_acquire);
    const auto start = filledStart.load(std::memory_order_acquire);
    const juce::int64 ready = (start <= p && end > p) ? end - p : 0;
    if (!looping.load(std::memory_order_relaxed) && p + ready >= totalFrames)
        return std::numeric_limits<juce::int64>::max() / 4;
    return ready;
}

int PlayerReadAheadSource::useTimeSlice()
{
    juce::int64 start = 0, end = 0, p = 0;
    juce::uint32 sliceEpoch = 0;
    {
        const std::lock_guard<std::mutex> guard(producerMutex);
        sliceEpoch = epoch;
        p = playPos.load(std::memory_order_acquire);
        auto filled = filledEnd.load(std::memory_order_relaxed);
        if (filled < p)
        {
            // The audio thread ran past what was read: start again at its position.
            filledStart.store(p, std::memory_order_relaxed);
            filledEnd.store(p, std::memory_order_release);
            filled = p;
        }
        start = filled;
        auto limit = p + ringSize;
        if (!looping.load(std::memory_order_relaxed))
            limit = std::min(limit, totalFrames);
        end = std::min(limit, start + (juce::int64) chunkFrames);
    }
    if (end <= start || totalFrames <= 0 || ringSize <= 0)
        return waitWithNothingToRead(p);

    decodeIntoRing(start, (int) (end - start));

    {
        const std::lock_guard<std::mutex> guard(producerMutex);
        if (epoch == sliceEpoch)
            filledEnd.store(end, std::memory_order_release);
    }
    // A whole chunk: there may be more room at once. Less: the ring is full (or the file read to
    // its end), and the next look comes when the track has played some of it.
    return end - start >= chunkFrames ? 1 : playingLookMs();
}

void PlayerReadAheadSource::decodeIntoRing(juce::int64 virtualStart, int count)
{
    while (count > 0)
    {
        const int slot = (int) (virtualStart % ringSize);
        int length = std::min(count, ringSize - slot);
        const auto sourcePosition = toSourcePosition(virtualStart);
        if (looping.load(std::memory_order_relaxed))
            length = (int) std::min<juce::int64>(length, totalFrames - sourcePosition);
        if (length <= 0)
            break;
        reader->read(&ring, slot, length, sourcePosition, true, true);
        virtualStart += length;
        count -= length;
    }
}

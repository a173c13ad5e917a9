/*
 * Plays one loaded file or stream through a transport and measures each rendered block for load
 * and silence. Both load paths end in installReader, which swaps the source under renderLock and
 * restarts the counters; the playback operations change the transport under the same lock, and
 * each block only tries to take it. The transport's position, length and playing flag are copied
 * into atomics while that lock is held, so readers need no lock. File metadata sits behind
 * metadataLock, the URL and display texts behind infoLock. The double-precision path yields sound
 * only after prepareToPlay has sized its scratch buffer.
 */
#include "processor/player/AudioPlayerProcessor.h"

#include "common/JoinThread.h"
#include "common/RegularFile.h"
#include "common/media/AudioFormats.h"
#include "processor/player/PlayerController.h"

#include <algorithm>

// The limits are inclusive: a 96 kHz file gets 131072 samples, about 1.4 s, while an 88.2 kHz file
// still gets 8192, about 0.09 s.
int AudioPlayerProcessor::readAheadSizeForRate(double fileSampleRate)
{
    if (fileSampleRate >= 176400.0)
        return 262144;
    if (fileSampleRate >= 96000.0)
        return 131072;
    return 8192;
}

AudioPlayerProcessor::AudioPlayerProcessor(MacSecurityScopedBookmarks& b)
    : AudioProcessorBase(BusesProperties()), bookmarks(b)
{
    AudioFormats::registerAll(formatManager);
    readingThread.startThread(juce::Thread::Priority::normal);
}

AudioPlayerProcessor::~AudioPlayerProcessor()
{
    PlayerController::forgetProcessor(this);
    {
        // The source goes before the file access, as it may still read the file that access was
        // opened for. The scope ends here so that the lock is free again before the join.
        const juce::SpinLock::ScopedLockType render(renderLock);
        transport.setSource(nullptr, 0.0);
        fileAccess.reset();
    }
    // Joined, never killed: with its sources gone the thread leaves after its current slice.
    joinThread(readingThread);
}

void AudioPlayerProcessor::prepareToPlay(double sampleRate, int samplesPerBlock)
{
    setRateAndBufferSizeDetails(sampleRate, samplesPerBlock);
    preparedSampleRate.store(sampleRate);
    preparedBlockSize.store(samplesPerBlock);
    silentSeconds.store(0.0);
    peak.store(0.0f);
    // At least one frame even for a block size of 0, because the double-precision loop advances by
    // this length.
    doubleScratch.setSize(PlayerReadAheadSource::numChannels, std::max(1, samplesPerBlock));

    const juce::SpinLock::ScopedLockType render(renderLock);
    transport.prepareToPlay(samplesPerBlock, sampleRate);
    refreshCachedValues();
}

void AudioPlayerProcessor::releaseResources()
{
    const juce::SpinLock::ScopedLockType render(renderLock);
    transport.releaseResources();
    refreshCachedValues();
}

void AudioPlayerProcessor::refreshCachedValues()
{
    // Callers hold renderLock, so the three values belong to the same transport state. Position
    // 96000 at 48000 Hz is stored as 2.0 s; without a rate both times become 0 instead of dividing
    // by zero.
    const double rate = transport.getSampleRate();
    position.store(rate > 0.0 ? (double) transport.getNextReadPosition() / rate : 0.0, std::memory_order_relaxed);
    length.store(rate > 0.0 ? (double) transport.getTotalLength() / rate : 0.0, std::memory_order_relaxed);
    transportPlaying.store(transport.isPlaying(), std::memory_order_relaxed);
}

void AudioPlayerProcessor::countSilentBlock(int numSamples)
{
    silentBlocks.fetch_add(1, std::memory_order_relaxed);
    // The exchange returns the previous flag, so only the first silent block of a row opens a gap:
    // three in a row add 3 to silentBlocks and 1 to gaps.
    if (!inGap.exchange(true, std::memory_order_relaxed))
        gaps.fetch_add(1, std::memory_order_relaxed);
    const double rate = preparedSampleRate.load(std::memory_order_relaxed);
    // 512 samples at 48000 Hz add about 0.0107 s.
    if (rate > 0.0)
        silentSeconds.store(silentSeconds.load(std::memory_order_relaxed) + numSamples / rate,
                            std::memory_order_relaxed);
}

void AudioPlayerProcessor::processBlock(juce::AudioBuffer<float>& buffer, juce::MidiBuffer&)
{
    const auto startTicks = juce::Time::getHighResolutionTicks();
    // Cleared before the lock is tried, so the early return below hands out silence and not the
    // host's old samples.
    buffer.clear();
    const int n = buffer.getNumSamples();

    if (!renderLock.tryEnter())
    {
        // The transport is being changed: this block stays silent rather than wait.
        lockMisses.fetch_add(1, std::memory_order_relaxed);
        // The cached flag stands in for the transport, which must not be touched without the lock.
        // A miss while stopped counts as a lock miss but not as a gap.
        if (transportPlaying.load(std::memory_order_relaxed))
            countSilentBlock(n);
        return;
    }
    // Read before rendering, so a block during which playback ends is still judged as a playing
    // one.
    const bool wasPlaying = transport.isPlaying();
    // The resampler is sized for the prepared block: longer blocks render in pieces of it.
    const int prepared = preparedBlockSize.load(std::memory_order_relaxed);
    // With 512 prepared, a block of 1200 is rendered as 512, 512 and 176. Before any preparation
    // the whole block is one piece.
    const int piece = prepared > 0 ? prepared : n;
    for (int offset = 0; offset < n; offset += piece)
        transport.getNextAudioBlock(juce::AudioSourceChannelInfo(&buffer, offset, std::min(piece, n - offset)));
    refreshCachedValues();
    // Given back before the measuring below, which works only on the buffer and atomics, so that a
    // waiting transport change is not held up by it.
    renderLock.exit();

    const double elapsedMs =
        juce::Time::highResolutionTicksToSeconds(juce::Time::getHighResolutionTicks() - startTicks) * 1000.0;
    blockTimeMs.store(elapsedMs, std::memory_order_relaxed);
    const double rate = preparedSampleRate.load(std::memory_order_relaxed);
    if (rate > 0.0 && n > 0)
    {
        // 512 samples at 48000 Hz last about 10.67 ms; rendering them in 2.67 ms is a load of
        // about 25 percent.
        const double blockMs = n / rate * 1000.0;
        loadPercent.store(blockMs > 0.0 ? elapsedMs / blockMs * 100.0 : 0.0, std::memory_order_relaxed);
    }

    // Silence while stopped is expected: it ends the current gap and clears the running values,
    // but the totals in silentBlocks and gaps stay until the next source is installed.
    if (!wasPlaying)
    {
        silentSeconds.store(0.0, std::memory_order_relaxed);
        peak.store(0.0f, std::memory_order_relaxed);
        inGap.store(false, std::memory_order_relaxed);
        return;
    }
    float blockPeak = 0.0f;
    for (int ch = 0; ch < buffer.getNumChannels(); ++ch)
        blockPeak = std::max(blockPeak, buffer.getMagnitude(ch, 0, n));
    peak.store(blockPeak, std::memory_order_relaxed);
    // An audible block closes the gap, so the next silent one counts as a new gap. Only the peak
    // decides, so a quiet passage in the track itself is counted too.
    if (blockPeak > silenceThreshold)
    {
        silentSeconds.store(0.0, std::memory_order_relaxed);
        inGap.store(false, std::memory_order_relaxed);
        return;
    }
    countSilentBlock(n);
}

void AudioPlayerProcessor::processBlock(juce::AudioBuffer<double>& buffer, juce::MidiBuffer& midi)
{
    const int n = buffer.getNumSamples();
    const int frames = doubleScratch.getNumSamples();
    const int channels = std::min(buffer.getNumChannels(), doubleScratch.getNumChannels());
    // The scratch buffer is empty until prepareToPlay; with 0 frames the loop below would never
    // advance.
    if (frames <= 0 || doubleScratch.getNumChannels() == 0)
    {
        buffer.clear();
        return;
    }
    for (int offset = 0; offset < n; offset += frames)
    {
        const int count = std::min(frames, n - offset);
        // A view of the scratch buffer: no allocation for up to 32 channels.
        juce::AudioBuffer<float> view(doubleScratch.getArrayOfWritePointers(), channels, count);
        // Each piece passes through the full single-precision path, metrics included. When a block
        // is longer than the scratch buffer, the block time, load and peak are those of its last
        // piece.
        processBlock(view, midi);
        for (int ch = 0; ch < channels; ++ch)
        {
            const float* in = view.getReadPointer(ch);
            double* out = buffer.getWritePointer(ch, offset);
            for (int i = 0; i < count; ++i)
                out[i] = (double) in[i];
        }
    }
    // The loop wrote only the channels the scratch buffer has; the rest would keep the host's old
    // contents.
    for (int ch = channels; ch < buffer.getNumChannels(); ++ch)
        buffer.clear(ch, 0, n);
}

void AudioPlayerProcessor::installReader(std::unique_ptr<juce::AudioFormatReader> reader,
                                         std::unique_ptr<MacSecurityScopedBookmarks::ScopedAccess> access)
{
    // The properties are taken out now because the reader is moved into the source below.
    const double rate = reader->sampleRate;
    const int readAhead = readAheadSizeForRate(rate);
    const auto name = reader->getFormatName();
    const int channels = (int) reader->numChannels;
    const int bits = (int) reader->bitsPerSample;
    // Built before the lock is taken, so that this work costs the audio thread no silent block.
    auto source = std::make_unique<PlayerReadAheadSource>(std::move(reader), readingThread, readAhead);

    const juce::SpinLock::ScopedLockType render(renderLock);
    transport.stop();
    // The old source is detached before its file access is replaced on the next line; the other
    // order would end the access while the source could still read.
    transport.setSource(nullptr, 0.0);
    fileAccess = std::move(access);
    {
        // Taken inside renderLock. getMetricsSnapshot takes metadataLock alone, so the two are
        // never taken in the opposite order.
        const juce::SpinLock::ScopedLockType meta(metadataLock);
        fileSampleRate = rate;
        formatName = name;
        channelCount = channels;
        bitsPerSample = bits;
        readAheadSize = readAhead;
    }
    transport.setSource(std::move(source), rate);
    sourceLoaded.store(true);
    // The counters describe the current source only, so they start again with each install.
    lockMisses.store(0);
    silentBlocks.store(0);
    gaps.store(0);
    inGap.store(false);
    silentSeconds.store(0.0);
    peak.store(0.0f);
    refreshCachedValues();
}

bool AudioPlayerProcessor::loadAudioFile(const juce::File& file)
{
    if (!RegularFile::isRegular(file)) // a FIFO or device named like a track would block the reader
        return false;
    // Started before the file is opened and handed on with the reader; if no reader can be made,
    // it ends with this function.
    auto access = bookmarks.startAccessing(file);
    std::unique_ptr<juce::AudioFormatReader> reader(formatManager.createReaderFor(RegularFile::openStream(file)));
    if (reader == nullptr)
        return false;
    installReader(std::move(reader), std::move(access));
    setLoadedURL(juce::URL(file));
    return true;
}

std::unique_ptr<juce::InputSource> makeInputSource(const juce::URL& url)
{
    // A local file's streams open as regular files only, without waiting (JUCE's own source for
    // files would wait on a FIFO named like a track, on the thumbnail's thread).
    return RegularFile::inputSource(url);
}

bool AudioPlayerProcessor::loadURLIntoTransport(const juce::URL& url)
{
    // A local file is opened as a regular file only, without waiting: a FIFO the listener chose
    // would otherwise block the message thread until something writes into it.
    return loadStreamIntoTransport(RegularFile::openStream(url));
}

bool AudioPlayerProcessor::loadStreamIntoTransport(std::unique_ptr<juce::InputStream> stream)
{
    if (stream == nullptr)
        return false;
    // A format reads from the stream while probing it, so each attempt must begin at the same
    // place. The starting position is kept because it need not be 0.
    const auto start = stream->getPosition();
    for (int i = 0; i < formatManager.getNumKnownFormats(); ++i)
    {
        // The false leaves the stream undeleted when the format refuses it, so the unique_ptr
        // still owns it for the next attempt.
        if (auto* reader = formatManager.getKnownFormat(i)->createReaderFor(stream.get(), false))
        {
            stream.release(); // the reader owns it now
            installReader(std::unique_ptr<juce::AudioFormatReader>(reader), nullptr);
            return true;
        }
        stream->setPosition(start);
    }
    return false;
}

void AudioPlayerProcessor::startPlayback()
{
    // Sets no read position itself, unlike startPlaybackFromBeginning.
    const juce::SpinLock::ScopedLockType render(renderLock);
    transport.stop();
    transport.start();
    refreshCachedValues();
}

void AudioPlayerProcessor::startPlaybackFromBeginning()
{
    const juce::SpinLock::ScopedLockType render(renderLock);
    // A rate of 0 skips the seek, but the start is still passed on.
    if (transport.getSampleRate() > 0.0)
        transport.setNextReadPosition(0);
    transport.start();
    refreshCachedValues();
}

void AudioPlayerProcessor::stopPlayback()
{
    const juce::SpinLock::ScopedLockType render(renderLock);
    transport.stop();
    refreshCachedValues();
}

void AudioPlayerProcessor::setPlaybackPosition(double seconds)
{
    const juce::SpinLock::ScopedLockType render(renderLock);
    const double rate = transport.getSampleRate();
    // 2.5 s at 48000 Hz becomes sample 120000, with fractions cut off. Without a rate the request
    // is dropped, not remembered.
    if (rate > 0.0)
        transport.setNextReadPosition((juce::int64)(seconds * rate));
    refreshCachedValues();
}

void AudioPlayerProcessor::setLooping(bool looping)
{
    const juce::SpinLock::ScopedLockType render(renderLock);
    transport.setLooping(looping);
}

AudioPlayerProcessor::MetricsSnapshot AudioPlayerProcessor::getMetricsSnapshot() const
{
    // The metadata fields are copied together and match one another; the atomics are loaded one by
    // one, so two of them may stem from neighbouring blocks. renderLock is left alone, so polling
    // the metrics never silences a block.
    MetricsSnapshot m;
    {
        const juce::SpinLock::ScopedLockType meta(metadataLock);
        m.fileSampleRate = fileSampleRate;
        m.formatName = formatName;
        m.channelCount = channelCount;
        m.bitsPerSample = bitsPerSample;
        m.readAheadSize = readAheadSize;
    }
    m.hasSource = sourceLoaded.load();
    m.transportPlaying = transportPlaying.load();
    m.preparedSampleRate = preparedSampleRate.load();
    m.preparedBlockSize = preparedBlockSize.load();
    m.blockTimeMs = blockTimeMs.load();
    m.loadPercent = loadPercent.load();
    m.peak = peak.load();
    m.lockMisses = lockMisses.load();
    m.silentSeconds = silentSeconds.load();
    m.silentBlocks = silentBlocks.load();
    m.gaps = gaps.load();
    return m;
}

juce::URL AudioPlayerProcessor::getLoadedURL() const
{
    // Returns a copy made under the lock. This mutex can block, so the block functions never take
    // it.
    const std::lock_guard<std::mutex> guard(infoLock);
    return loadedURL;
}

void AudioPlayerProcessor::setLoadedURL(const juce::URL& url)
{
    const std::lock_guard<std::mutex> guard(infoLock);
    // Moved in from a copy: JUCE's copy assignment of the URL's empty post data hands memcpy a
    // null pointer.
    loadedURL = juce::URL(url);
}

juce::String AudioPlayerProcessor::getTrackTitle() const
{
    const std::lock_guard<std::mutex> guard(infoLock);
    return trackTitle;
}

juce::String AudioPlayerProcessor::getTrackArtist() const
{
    const std::lock_guard<std::mutex> guard(infoLock);
    return trackArtist;
}

void AudioPlayerProcessor::setTrackInfo(const juce::String& title, const juce::String& artist)
{
    // Both texts change in one step, but the getters lock separately, so two calls around a change
    // can return the old title with the new artist.
    const std::lock_guard<std::mutex> guard(infoLock);
    trackTitle = title;
    trackArtist = artist;
}

#pragma once
// Shared pieces of the player tests: small audio files written with JUCE's writers, a bookmark
// platform that can move folders and report stale data, and a listener that records what the
// controller announces.

#include "common/media/AudioFormats.h"
#include "processor/player/AudioPlayerProcessor.h"
#include "processor/player/MacSecurityScopedBookmarks.h"
#include "processor/player/PlayerController.h"

#include <juce_audio_formats/juce_audio_formats.h>
#include <gtest/gtest.h>

#include <chrono>
#include <cmath>
#include <map>
#include <set>
#include <string>
#include <thread>
#include <vector>

namespace tessaly::test::player
{
/** What to write: a sine per channel (a different frequency on each), after some silence. */
struct ToneFile
{
    double rate = 44100.0;
    int channels = 2;
    int frames = 4410;
    int bits = 24;
    int silentFrames = 0; // zeros before the tone
    float amplitude = 0.5f;
    juce::StringPairArray metadata;
};

inline float toneSample(int channel, int frame, double rate)
{
    const double frequency = 441.0 * (channel + 1);
    return (float) std::sin(2.0 * juce::MathConstants<double>::pi * frequency * frame / rate);
}

/** Writes the tone with the given format ("wav", "flac" or "ogg") and returns the file. */
inline juce::File writeTone(const juce::File& file, const ToneFile& shape, const juce::String& kind = "wav")
{
    std::unique_ptr<juce::AudioFormat> format;
    if (kind == "flac")
        format = std::make_unique<juce::FlacAudioFormat>();
    else if (kind == "ogg")
        format = std::make_unique<juce::OggVorbisAudioFormat>();
    else
        format = std::make_unique<juce::WavAudioFormat>();
    file.getParentDirectory().createDirectory();
    file.deleteFile();
    auto stream = std::make_unique<juce::FileOutputStream>(file);
    EXPECT_TRUE(stream->openedOk()) << file.getFullPathName();
    std::unique_ptr<juce::AudioFormatWriter> writer(format->createWriterFor(
        stream.get(), shape.rate, (unsigned int) shape.channels, shape.bits, shape.metadata, kind == "ogg" ? 5 : 0));
    EXPECT_NE(writer, nullptr) << kind << " at " << shape.rate;
    if (writer == nullptr)
        return file;
    stream.release(); // the writer owns it
    juce::AudioBuffer<float> buffer(shape.channels, shape.frames);
    buffer.clear();
    for (int ch = 0; ch < shape.channels; ++ch)
        for (int i = shape.silentFrames; i < shape.frames; ++i)
            buffer.setSample(ch, i, shape.amplitude * toneSample(ch, i - shape.silentFrames, shape.rate));
    writer->writeFromAudioSampleBuffer(buffer, 0, shape.frames);
    return file;
}

/** The whole file as the player's formats read it, in two channels. */
inline juce::AudioBuffer<float> readAll(const juce::File& file)
{
    juce::AudioFormatManager formats;
    AudioFormats::registerAll(formats);
    std::unique_ptr<juce::AudioFormatReader> reader(formats.createReaderFor(file));
    juce::AudioBuffer<float> buffer(2, reader != nullptr ? (int) reader->lengthInSamples : 0);
    if (reader != nullptr)
        reader->read(&buffer, 0, buffer.getNumSamples(), 0, true, true);
    return buffer;
}

/** The largest difference between two buffers over their first frames, in two channels. */
inline float largestDifference(const juce::AudioBuffer<float>& a, const juce::AudioBuffer<float>& b, int frames)
{
    float worst = 0.0f;
    for (int ch = 0; ch < 2; ++ch)
        for (int i = 0; i < frames; ++i)
            worst = std::max(worst, std::abs(a.getSample(ch, i) - b.getSample(ch, i)));
    return worst;
}

/** Waits until the player holds the frames it needs next (or the end of its file). */
inline bool waitForReadAhead(const AudioPlayerProcessor& player, juce::int64 frames, int timeoutMs = 3000)
{
    const auto deadline = std::chrono::steady_clock::now() + std::chrono::milliseconds(timeoutMs);
    while (player.getReadyFrames() < frames)
    {
        if (std::chrono::steady_clock::now() > deadline)
            return false;
        std::this_thread::sleep_for(std::chrono::microseconds(200));
    }
    return true;
}

/** A bookmark platform whose bookmarks name entries of a table the test controls. */
class FakeBookmarkPlatform : public SecurityScopedBookmarkPlatform
{
public:
    juce::MemoryBlock createBookmark(const juce::String& path) override
    {
        ++creates;
        if (path.isEmpty() || failingPaths.count(path.toStdString()) > 0)
            return {};
        const auto token = "bm" + juce::String(nextId++);
        locations[token.toStdString()] = path;
        return juce::MemoryBlock(token.toRawUTF8(), token.getNumBytesAsUTF8());
    }

    Resolution resolveBookmark(const juce::MemoryBlock& data) override
    {
        Resolution r;
        const auto it = locations.find(data.toString().toStdString());
        if (it == locations.end())
            return r;
        r.resolved = true;
        r.path = it->second;
        r.stale = staleTokens.count(it->first) > 0;
        return r;
    }

    bool startAccessing(const juce::String& path) override
    {
        if (refusedPaths.count(path.toStdString()) > 0)
            return false;
        ++starts;
        return true;
    }

    void stopAccessing(const juce::String&) override { ++stops; }

    /** Everything bookmarked at or below from now lives below to, and reports stale data. */
    void moveFolder(const juce::String& from, const juce::String& to)
    {
        for (auto& [token, path] : locations)
            if (MacSecurityScopedBookmarks::pathIsEqualOrInside(path, from))
            {
                path = to + path.substring(from.length());
                staleTokens.insert(token);
            }
    }

    std::map<std::string, juce::String> locations;
    std::set<std::string> staleTokens;
    std::set<std::string> failingPaths;
    std::set<std::string> refusedPaths;
    int nextId = 1;
    int creates = 0;
    int starts = 0;
    int stops = 0;
};

/** Everything a controller announces, in order, as short texts. */
class RecordingListener : public PlayerController::Listener
{
public:
    void onQueueChanged() override { events.push_back("queue"); }
    void onTrackChanged(int index, const PlayerController::Track* track) override
    {
        events.push_back("track " + std::to_string(index) + " "
                         + (track != nullptr ? track->title.toStdString() : std::string("none")));
    }
    void onTransportStateChanged(PlayerController::TransportState state) override
    {
        static const char* names[] = {"stopped", "playing", "paused"};
        events.push_back(std::string("state ") + names[(int) state]);
    }
    void onPositionChanged(double, double) override { ++positions; }
    void onPlayerEnabledChanged(bool enabled) override { events.push_back(enabled ? "enabled on" : "enabled off"); }
    void onRepeatModeChanged(PlayerController::RepeatMode mode) override
    {
        events.push_back("repeat " + std::to_string((int) mode));
    }
    void onShuffleModeChanged(PlayerController::ShuffleMode mode) override
    {
        events.push_back("shuffle " + std::to_string((int) mode));
    }
    void onHistoryChanged() override { events.push_back("history"); }
    void onLoadedPlaylistChanged() override { events.push_back("loaded"); }

    int count(const std::string& event) const { return (int) std::count(events.begin(), events.end(), event); }
    /** The state announcements, in order. */
    std::vector<std::string> states() const
    {
        std::vector<std::string> result;
        for (const auto& e : events)
            if (e.rfind("state ", 0) == 0)
                result.push_back(e);
        return result;
    }
    void clear()
    {
        events.clear();
        positions = 0;
    }

    std::vector<std::string> events;
    int positions = 0;
};
} // namespace tessaly::test::player

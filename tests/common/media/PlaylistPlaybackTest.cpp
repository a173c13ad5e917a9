// A playlist of one file of each kind the player accepts, played end to end through the
// controller and the player processor at a 48 kHz device rate: every track plays for its own
// length and hands over to the next, a seek from the transport lands on the file's own samples,
// and each track's cover reaches the now-playing display.

#include "tests/common/media/MediaFiles.h"
#include "tests/player/ControllerFixture.h"
#include "tests/player/FakeSystemMediaCentre.h"

#include "common/SafeImageDecoder.h"
#include "common/media/AudioFormats.h"

#include <gtest/gtest.h>

using namespace tessaly::test::player;
using namespace tessaly::test::media;
using Command = PlayerController::CommandSource;

namespace
{
constexpr double deviceRate = 48000.0;
constexpr int blockSize = 512;

struct Entry
{
    const char* name;
    tessaly::test::media::Source source;
    juce::StringArray codec;
    const char* cover;        // "png", "jpeg", "gif" or none
    double lengthSlack = 0.0; // seconds by which the reported length may differ from the source's
};

class PlaylistPlayback : public ControllerFixture
{
protected:
    std::shared_ptr<FakeSystemMediaCentre> centre = std::make_shared<FakeSystemMediaCentre>();
    std::unique_ptr<AudioPlayerProcessor> player;
    juce::AudioBuffer<float> block{2, blockSize};
    juce::MidiBuffer midi;

    void SetUp() override
    {
        mediaSession.centre = centre;
        mediaSession.millisecondClock = [] { return 0.0; };
        mediaSession.callAfterDelay = [](int, std::function<void()>) {};
        ControllerFixture::SetUp();
        player = std::make_unique<AudioPlayerProcessor>(bookmarks);
        player->prepareToPlay(deviceRate, blockSize);
        controller->claimAudioProcessor(player.get(), player.get(), false);
    }

    void TearDown() override
    {
        ControllerFixture::TearDown();
        player.reset();
    }

    /** One block, once the read-ahead holds what it needs (or the file's end). */
    float renderBlock()
    {
        waitForReadAhead(*player, blockSize + 64);
        player->processBlock(block, midi);
        return std::max(block.getMagnitude(0, 0, blockSize), block.getMagnitude(1, 0, blockSize));
    }
};

juce::File makeEntry(const Entry& e)
{
    juce::StringArray args;
    if (e.cover != nullptr)
    {
        const auto picture = pictureBytes(e.cover, 20 + (int) std::strlen(e.name), 16);
        const auto file = workFolder().getChildFile(juce::String("playlist_") + e.name + "." + e.cover);
        file.replaceWithData(picture.getData(), picture.getSize());
        args = {"-i",   file.getFullPathName(), "-map",        "0:a", "-map", "1:v", "-c:v",
                "copy", "-disposition:v",       "attached_pic"};
    }
    args.addArray(e.codec);
    return encode(e.source, juce::String("playlist_") + e.name, args);
}
} // namespace

TEST_F(PlaylistPlayback, EveryKindPlaysInTurnWithItsLengthSeekAndCover)
{
    const Entry entries[] = {
        {"a.mp3", {Signal::sweep, 44100, 2, 1.2}, {"-c:a", "libmp3lame", "-b:a", "192k", "-id3v2_version", "3"}, "gif"},
        {"b.m4a", {Signal::sine997, 48000, 2, 1.5}, {"-c:a", "aac", "-b:a", "160k"}, "jpeg"},
        {"c.opus.ogg", {Signal::sweep, 48000, 1, 1.0}, {"-c:a", "libopus", "-b:a", "96k"}, nullptr},
        {"d.vorbis.ogg", {Signal::sine997, 44100, 2, 1.0}, {"-c:a", "libvorbis"}, nullptr},
        {"e.flac", {Signal::sweep, 48000, 2, 1.0}, {"-c:a", "flac"}, "png"},
        // WMA files keep no exact length: their container counts milliseconds, and the decoder's
        // delay stays in.
        {"f.wma", {Signal::sine997, 44100, 2, 1.0}, {"-c:a", "wmav2", "-b:a", "128k"}, nullptr, 0.05},
        {"g.wav", {Signal::sine997, 48000, 1, 0.8}, {"-c:a", "pcm_s16le"}, nullptr},
    };
    std::vector<PlayerController::Track> queue;
    for (const auto& e : entries)
        queue.emplace_back(makeEntry(e), e.name, "Band");

    controller->setPlayerEnabled(true);
    controller->replaceQueue(queue, 0, true);
    for (int index = 0; index < (int) queue.size(); ++index)
    {
        const auto& e = entries[index];
        const auto what = std::string(e.name);
        ASSERT_EQ(controller->getCurrentIndex(), index) << what;
        ASSERT_TRUE(player->isTransportPlaying()) << what;
        controller->timerCallback();

        // The cover, as the now-playing display receives it.
        ASSERT_TRUE(centre->record.has_value()) << what;
        const auto& artwork = centre->record->artwork;
        if (e.cover != nullptr)
        {
            const auto image = SafeImageDecoder::decode(artwork.getData(), artwork.getSize());
            EXPECT_EQ(image.getWidth(), 20 + (int) std::strlen(e.name)) << what;
            EXPECT_EQ(image.getHeight(), 16) << what;
        }
        else
        {
            EXPECT_EQ(artwork.getSize(), 0u) << what;
        }

        // The 48 kHz M4A: a seek from the transport lands on the file's own samples.
        double seekedTo = -1.0;
        if (index == 1)
        {
            for (int i = 0; i < 10; ++i)
                renderBlock();
            seekedTo = 0.75;
            controller->seekTo(seekedTo, Command::ui);
            renderBlock();
            juce::AudioFormatManager formats;
            AudioFormats::registerAll(formats);
            std::unique_ptr<juce::AudioFormatReader> reader(formats.createReaderFor(queue[1].file));
            ASSERT_NE(reader, nullptr);
            juce::AudioBuffer<float> expected(2, blockSize);
            reader->read(&expected, 0, blockSize, (juce::int64)(seekedTo * deviceRate), true, true);
            EXPECT_LT(largestDifference(block, 0, expected, 0, blockSize), 1.0e-6f) << what;
        }

        // Played to the end: as many device samples as the track lasts, with sound throughout.
        juce::int64 rendered = 0;
        float quietest = 1.0f;
        for (int guard = 0; guard < 100000 && player->isTransportPlaying(); ++guard)
        {
            const float peak = renderBlock();
            rendered += blockSize;
            if (player->isTransportPlaying() && rendered > 4 * blockSize)
                quietest = std::min(quietest, peak);
            if (guard % 10 == 0)
                controller->timerCallback();
        }
        const double expectedSeconds =
            seekedTo >= 0.0 ? e.source.seconds - seekedTo - blockSize / deviceRate : e.source.seconds;
        EXPECT_NEAR((double) rendered / deviceRate, expectedSeconds, 3.0 * blockSize / deviceRate + e.lengthSlack)
            << what;
        EXPECT_GT(quietest, 0.05f) << what << ": no gap while it played";
        EXPECT_NEAR(player->getLength(), e.source.seconds, 1.0e-3 + e.lengthSlack) << what;
        controller->timerCallback(); // the end-of-track advance
    }
    EXPECT_EQ(controller->getCurrentIndex(), (int) queue.size() - 1);
    EXPECT_FALSE(player->isTransportPlaying()) << "the playlist ends after its last track";
}

// The now-playing reader over a scripted source: the shared record, the elapsed-time
// extrapolation, artwork keeping, clearing, and what happens where no source is available.

#include "processor/player/NowPlayingInfo.h"
#include "tests/support/RestingBeatCheck.h"

#include <juce_events/juce_events.h>
#include <gtest/gtest.h>

#include <memory>
#include <vector>

namespace
{

/** A source the test drives: it hands its handlers out and records the commands it is sent. */
class ScriptedSource : public NowPlayingSource
{
public:
    // Held through a shared_ptr by both the fixture and the source, because the source itself is
    // moved into the bridge state and a test could not reach it there afterwards.
    struct Shared
    {
        int starts = 0;
        // Both handlers are empty until start() stores them, so a test has to construct a
        // NowPlayingInfo before it calls source->report or source->clear.
        ReportHandler report;
        ClearHandler clear;
        std::vector<std::pair<int, juce::String>> commands;
    };

    explicit ScriptedSource(std::shared_ptr<Shared> s) : shared(std::move(s)) {}

    bool start(ReportHandler onReport, ClearHandler onCleared) override
    {
        // Counted rather than flagged, so that a second start by a later reader would show up as
        // 2.
        ++shared->starts;
        shared->report = std::move(onReport);
        shared->clear = std::move(onCleared);
        return true;
    }
    juce::String getStatus() const override { return "scripted"; }
    bool sendCommand(int command, const juce::String& bundleId) override
    {
        shared->commands.emplace_back(command, bundleId);
        return true;
    }

private:
    std::shared_ptr<Shared> shared;
};

// Fills only the texts. Playing state, times and artwork keep the defaults of Report, and a test
// that depends on them sets them itself.
NowPlayingSource::Report report(const juce::String& title, const juce::String& artist)
{
    NowPlayingSource::Report r;
    r.title = title;
    r.artist = artist;
    r.album = "Album";
    r.bundleId = "com.example.player";
    return r;
}

// Gives a real, decodable PNG as base64 text. The 4 by 3 size tells width from height, and PNG is
// lossless, so a pixel read back after decoding can be compared exactly with the colour passed in.
juce::String pngBase64(juce::Colour colour)
{
    juce::Image image(juce::Image::RGB, 4, 3, true);
    image.clear(image.getBounds(), colour);
    juce::MemoryOutputStream out;
    juce::PNGImageFormat().writeImageToStream(image, out);
    return juce::Base64::toBase64(out.getData(), out.getDataSize());
}

// The member order matters: JUCE is initialised first and shut down last, and source has to exist
// before state, whose initialiser hands it to the ScriptedSource.
class NowPlayingInfoTest : public ::testing::Test
{
protected:
    juce::ScopedJuceInitialiser_GUI juceInit;
    std::shared_ptr<ScriptedSource::Shared> source = std::make_shared<ScriptedSource::Shared>();
    NowPlayingBridgeState state{std::make_unique<ScriptedSource>(source)};
    double now = 1000.0;
    // Captures this and reads the member at each call, so a test moves time simply by assigning to
    // now.
    NowPlayingInfo::Clock clock = [this] { return now; };
};

} // namespace

TEST_F(NowPlayingInfoTest, ElapsedTimeIsExtrapolatedOnlyForPlayingTimedReports)
{
    // Each case starts from an elapsed time of 10 s. The first expects 10 + (1002.5 - 1000) =
    // 12.5, the second has the same sum cut to its duration of 11, and the third runs 100 s on to
    // 110 because a duration of 0 means no limit. In the last, the difference of -10 s counts as 0
    // instead of winding the position back.
    struct Case
    {
        const char* name;
        bool playing;
        double timestamp, duration, fetchedAt, expected;
    };
    const Case cases[] = {
        {"playing 2.5 s after the report", true, 1000.0, 0.0, 1002.5, 12.5},
        {"capped at the duration", true, 1000.0, 11.0, 1002.5, 11.0},
        {"a zero duration does not cap", true, 1000.0, 0.0, 1100.0, 110.0},
        {"paused keeps its time", false, 1000.0, 300.0, 1002.5, 10.0},
        {"no timestamp is never extrapolated", true, 0.0, 300.0, 1002.5, 10.0},
        {"a clock behind the report adds nothing", true, 1000.0, 300.0, 990.0, 10.0},
    };
    NowPlayingInfo reader(state, clock);
    for (const auto& c : cases)
    {
        auto r = report("Title", "Artist");
        r.elapsed = 10.0;
        r.playing = c.playing;
        r.timestamp = c.timestamp;
        r.duration = c.duration;
        source->report(r);
        // Moved after the report and before the fetch: the expected values depend on the time at
        // which the record is fetched, not on when it arrived.
        now = c.fetchedAt;
        reader.fetch();
        EXPECT_DOUBLE_EQ(reader.getLatest().elapsed, c.expected) << c.name;
        EXPECT_TRUE(reader.hasMetadata()) << c.name;
    }
}

TEST_F(NowPlayingInfoTest, EveryFetchHandsTheRecordToTheOwner)
{
    NowPlayingInfo reader(state, clock);
    std::vector<NowPlayingInfo::Metadata> seen;
    // Assigned after construction, so the fetch made by the constructor is not among the records
    // counted here.
    reader.onUpdate = [&](const NowPlayingInfo::Metadata& m) { seen.push_back(m); };

    reader.fetch();
    source->report(report("Song", "Band"));
    reader.fetch();
    // No report arrived since the last fetch, yet the owner is called again with the same record.
    // The callback follows fetches, not changes.
    reader.fetch();

    ASSERT_EQ(seen.size(), 3u);
    EXPECT_TRUE(seen[0].title.isEmpty());
    for (size_t i = 1; i < 3; ++i)
    {
        EXPECT_EQ(seen[i].title, "Song");
        EXPECT_EQ(seen[i].artist, "Band");
        EXPECT_EQ(seen[i].album, "Album");
        EXPECT_EQ(seen[i].bundleId, "com.example.player");
    }
}

TEST_F(NowPlayingInfoTest, ClearingEmptiesTheNextFetch)
{
    NowPlayingInfo reader(state, clock);
    auto r = report("Song", "Band");
    r.artwork = pngBase64(juce::Colours::red);
    r.playing = true;
    // One second behind the fixture's clock of 1000, so this playing report is extrapolated when
    // fetched. The zero elapsed time expected after clearing therefore shows that the timing is
    // reset along with the texts.
    r.timestamp = 999.0;
    r.duration = 100.0;
    source->report(r);
    reader.fetch();
    // These are preconditions: without metadata and artwork present first, the empty values
    // checked after the clear would prove nothing.
    ASSERT_TRUE(reader.hasMetadata());
    ASSERT_TRUE(reader.getLatest().artwork.isValid());

    source->clear();
    reader.fetch();
    const auto latest = reader.getLatest();
    EXPECT_FALSE(reader.hasMetadata());
    EXPECT_TRUE(latest.title.isEmpty());
    EXPECT_TRUE(latest.artist.isEmpty());
    EXPECT_FALSE(latest.artwork.isValid());
    EXPECT_FALSE(latest.playing);
    EXPECT_EQ(latest.elapsed, 0.0);
    EXPECT_EQ(latest.duration, 0.0);
}

TEST_F(NowPlayingInfoTest, ArtworkIsKeptOnlyForTheSameTitleAndArtist)
{
    NowPlayingInfo reader(state, clock);
    auto first = report("Song", "Band");
    first.artwork = pngBase64(juce::Colours::green);
    source->report(first);
    reader.fetch();
    ASSERT_TRUE(reader.getLatest().artwork.isValid());
    EXPECT_EQ(reader.getLatest().artwork.getWidth(), 4);
    EXPECT_EQ(reader.getLatest().artwork.getPixelAt(1, 1), juce::Colours::green);

    source->report(report("Song", "Band")); // a later report of the same track, no artwork
    reader.fetch();
    EXPECT_TRUE(reader.getLatest().artwork.isValid());

    auto unreadable = report("Song", "Band");
    // Valid base64 whose bytes do not form a picture. A failed decode for the same track must
    // leave the earlier artwork in place, just as a report without artwork does.
    unreadable.artwork = "bm90IGFuIGltYWdl"; // "not an image"
    source->report(unreadable);
    reader.fetch();
    EXPECT_TRUE(reader.getLatest().artwork.isValid());

    // Only the title differs. A match on the artist alone is not enough to carry the picture over,
    // or the new song would show the old cover.
    source->report(report("Other song", "Band"));
    reader.fetch();
    EXPECT_FALSE(reader.getLatest().artwork.isValid());

    // Two empty texts are no track to keep artwork for.
    auto untitled = report("", "");
    untitled.artwork = pngBase64(juce::Colours::blue);
    source->report(untitled);
    // Title and artist equal those of the report before, so a plain comparison would call it the
    // same track and keep the blue picture.
    source->report(report("", ""));
    reader.fetch();
    EXPECT_FALSE(reader.getLatest().artwork.isValid());
}

// Characters outside the alphabet are skipped, so a line break, a space or an exclamation mark
// inside a group does no harm. Padding ends the reading: what follows it in "TWFu=TWFu" is
// ignored. An incomplete last group, as in "TWFuTQ", is dropped, and padding in the wrong place,
// as in "TW=u", yields no bytes for its group.
TEST(NowPlayingArtworkDecoding, Base64IsReadLeniently)
{
    struct Case
    {
        const char* text;
        const char* bytes;
    };
    const Case cases[] = {
        {"TWFu", "Man"},      {"TW\nF u!", "Man"}, {"TWE=", "Ma"}, {"TQ==", "M"}, {"TWFuTQ", "Man"},
        {"TWFu=TWFu", "Man"}, {"=TWFu", ""},       {"TW=u", ""},   {"", ""},      {"@@@@", ""},
    };
    for (const auto& c : cases)
    {
        const auto decoded = NowPlayingBridgeState::decodeArtworkBase64(c.text);
        EXPECT_EQ(decoded.toString(), juce::String(c.bytes)) << c.text;
    }
}

TEST_F(NowPlayingInfoTest, TheSourceStartsOnceAndLaterReadersKeepTheRecord)
{
    // Constructing the first reader is what gets the source started, so the report on the next
    // line has a handler to go to.
    NowPlayingInfo first(state, clock);
    source->report(report("Song", "Band"));
    NowPlayingInfo second(state, clock);
    EXPECT_EQ(source->starts, 1);
    // The second reader fetched at construction and found the held report.
    EXPECT_EQ(second.getLatest().title, "Song");
    EXPECT_TRUE(second.hasMetadata());
}

TEST_F(NowPlayingInfoTest, CommandsGoToThePlayingApplication)
{
    NowPlayingInfo reader(state, clock);
    auto r = report("Song", "Band");
    // Differs from the id that report() fills in, so the check below shows that the command's
    // target is taken from the fetched record.
    r.bundleId = "com.example.music";
    source->report(r);
    reader.fetch();
    reader.sendCommand(NowPlayingInfo::commandTogglePlayPause);
    reader.sendCommand(NowPlayingInfo::commandNextTrack);
    reader.sendCommand(NowPlayingInfo::commandPreviousTrack);

    ASSERT_EQ(source->commands.size(), 3u);
    // The constants reach the source as plain numbers: 2 for toggling play and pause, 4 for the
    // next track, 5 for the previous one.
    EXPECT_EQ(source->commands[0], std::make_pair(2, juce::String("com.example.music")));
    EXPECT_EQ(source->commands[1].first, 4);
    EXPECT_EQ(source->commands[2].first, 5);
}

TEST(NowPlayingUnavailable, ReportsNothingAndDropsCommands)
{
    juce::ScopedJuceInitialiser_GUI juceInit;
    NowPlayingBridgeState state(std::make_unique<UnavailableNowPlayingSource>());
    NowPlayingInfo reader(state, [] { return 5000.0; });
    int updates = 0;
    reader.onUpdate = [&](const NowPlayingInfo::Metadata& m) {
        ++updates;
        EXPECT_TRUE(m.title.isEmpty());
        EXPECT_TRUE(m.artist.isEmpty());
    };
    reader.fetch();
    EXPECT_EQ(updates, 1);
    EXPECT_FALSE(reader.hasMetadata());
    // An unavailable source still counts as started. The flag tells that a start was made, while
    // getSourceStatus() tells what came of it.
    EXPECT_TRUE(state.hasStarted());
    EXPECT_EQ(state.getSourceStatus(), "not available");
    // Asked of the state directly, because its result shows that the command was dropped.
    EXPECT_FALSE(state.sendCommand(NowPlayingInfo::commandNextTrack, "com.example.music"));
    EXPECT_EQ(NowPlayingSource::createDefault()->getStatus(), "not available");
}

TEST_F(NowPlayingInfoTest, TheTimerFetchesFourTimesASecondWhilePlayingAndOnceASecondOtherwise)
{
    NowPlayingInfo reader(state, clock);
    int updates = 0;
    reader.onUpdate = [&](const NowPlayingInfo::Metadata&) { ++updates; };
    EXPECT_EQ(reader.getTimerInterval(), 250);
    // Called directly, so the test does not have to wait for the message loop. Each callback
    // fetches once and then chooses the next interval from the record it got.
    reader.timerCallback();
    EXPECT_EQ(updates, 1);
    EXPECT_TRUE(tessaly::test::restsOnTheBeat(reader, 1000)); // nothing reported

    auto playing = report("Song", "Band");
    playing.playing = true;
    source->report(playing);
    reader.timerCallback();
    // The interval goes back to 250 ms within the same callback that first sees a playing track.
    EXPECT_EQ(reader.getTimerInterval(), 250);

    auto paused = playing;
    paused.playing = false;
    source->report(paused);
    reader.timerCallback();
    // Three callbacks, three updates: changing the interval causes no extra fetch.
    EXPECT_EQ(updates, 3);
    EXPECT_TRUE(tessaly::test::restsOnTheBeat(reader, 1000));
}

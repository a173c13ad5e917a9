// The now-playing reader end to end: the fake media-bridge helper under a temporary home streams
// reports on the client's reader thread while two readers fetch at 4 Hz on the message thread.

#include "tests/common/TempHome.h"
#include "tests/player/FakeMediaBridge.h"
#include "tests/support/MessagePump.h"

#include "common/PathConstants.h"
#include "processor/player/NowPlayingInfo.h"

#include <juce_events/juce_events.h>
#include <gtest/gtest.h>

using namespace tessaly::test::player;

TEST(NowPlayingFromTheBridge, TheHelpersReportsReachEveryReaderFromOneHelper)
{
    tessaly::test::TempHome home;
    juce::ScopedJuceInitialiser_GUI juceInit;
    const auto folder =
        installFakeMediaBridge(PathConstants::getSharedDirectory().getChildFile("MediaBridge"), "stream");

    NowPlayingBridgeState state(NowPlayingSource::createDefault());
    NowPlayingInfo first(state, {});
    juce::StringArray seen;
    first.onUpdate = [&](const NowPlayingInfo::Metadata& m) {
        if (m.title.isNotEmpty() && !seen.contains(m.title))
            seen.add(m.title);
    };
    NowPlayingInfo second(state, {});
    EXPECT_TRUE(state.getSourceStatus().startsWith("running, helper pid=")) << state.getSourceStatus();

    // Only the timers fetch from here on.
    ASSERT_TRUE(tessaly::test::pumpUntil([&] { return first.getLatest().title == "Last"; }, 10000))
        << first.getLatest().title << " / " << state.getSourceStatus();
    ASSERT_TRUE(tessaly::test::pumpUntil([&] { return second.getLatest().title == "Last"; }, 1000));

    const auto latest = second.getLatest();
    EXPECT_EQ(latest.artist, "Band");
    EXPECT_EQ(latest.duration, 100.0);
    EXPECT_EQ(latest.elapsed, 7.0) << "a paused report keeps its time";
    EXPECT_FALSE(latest.playing);
    EXPECT_TRUE(first.hasMetadata());
    EXPECT_TRUE(second.hasMetadata());
    EXPECT_TRUE(seen.contains("Last"));
    EXPECT_EQ(fakeMediaBridgeLaunches(folder).size(), 1) << "the second reader starts no second helper";
}

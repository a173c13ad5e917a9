// The rows the panel shows of the engine's history and queue: the 50 and 100 limits, the window
// after the current entry, the playing history row, and up-next rows mapped back to the engine.

#include "desktop/player/PlayerPanelMirrors.h"

#include "tests/common/TempHome.h"

#include <gtest/gtest.h>

#include <array>

using namespace PlayerPanelMirrors;

namespace
{
std::vector<PlayerController::Track> mirrorTracks(int count)
{
    std::vector<PlayerController::Track> list;
    for (int i = 0; i < count; ++i)
        list.emplace_back(juce::File("/nowhere/track" + juce::String(i) + ".wav"), "T" + juce::String(i), "");
    return list;
}
} // namespace

TEST(PlayerPanelMirrors, UpNextShowsAtMostAHundredEntriesAfterTheCurrentOne)
{
    struct Case
    {
        int queueSize, current;
        size_t rows;
        const char* firstTitle;
    };
    const std::vector<Case> cases{{5, 2, 2, "T3"}, {5, 3, 1, "T4"},     {5, -1, 5, "T0"}, {5, 4, 0, ""},
                                  {5, 9, 0, ""},   {151, 0, 100, "T1"}, {0, -1, 0, ""}};
    for (const auto& c : cases)
    {
        const auto rows = upNextRows(mirrorTracks(c.queueSize), c.current);
        ASSERT_EQ(rows.size(), c.rows) << c.queueSize << " at " << c.current;
        if (!rows.empty())
        {
            EXPECT_EQ(rows.front().title, c.firstTitle);
        }
    }
    EXPECT_EQ(upNextRows(mirrorTracks(151), 0).back().title, "T100");

    const std::vector<std::array<int, 3>> mapping{{0, -1, 0}, {2, -1, 2}, {2, 4, 7}, {0, 0, 1}};
    for (const auto& [row, current, index] : mapping)
        EXPECT_EQ(engineIndexOfUpNextRow(row, current), index) << row << " " << current;
}

TEST(PlayerPanelMirrors, HistoryShowsFiftyAndMarksTheLastRowOfTheCurrentTrack)
{
    tessaly::test::TempHome home;
    const auto file = home.root.getChildFile("now.wav");
    ASSERT_TRUE(file.replaceWithText("x"));
    const PlayerController::Track current(file, "Now", "");

    auto history = mirrorTracks(60);
    EXPECT_EQ(historyRows(history, current).items.size(), 50u);
    EXPECT_EQ(historyRows(history, current).playingRow, -1);

    history[1] = current;
    history[4] = current;
    history[55] = current; // beyond the shown rows
    EXPECT_EQ(historyRows(history, current).playingRow, 4);

    // A current track whose file is gone marks nothing.
    const PlayerController::Track gone(home.root.getChildFile("gone.wav"), "Gone", "");
    history[4] = gone;
    EXPECT_EQ(historyRows(history, gone).playingRow, -1);
}

// The player's state files before the phone-style library screen is built: what an empty folder
// receives, that whatever stands at a path already (damaged files, a folder) is left alone, and
// the time stamps' form.

#include "tests/player/ControllerFixture.h"

#include "processor/player/PlayerStateFiles.h"

#include <regex>

using namespace tessaly::test::player;

namespace
{
// Both helpers only build paths and create nothing, so each test decides what stands in the state
// folder before createMissing() runs. The fixture supplies the controller because the queue file
// is written by its save.
class PlayerStateFilesTest : public ControllerFixture
{
protected:
    juce::File state() const { return PathConstants::getProductDirectory().getChildFile("state"); }
    juce::File file(const char* name) const { return state().getChildFile(name); }
};

// The second test goes through this list after every case, so a state file added to
// createMissing() is checked there only once it is named here too.
const char* const stateFileNames[] = {"player_library.json", "player_playlist.json", "player_history.json",
                                      "player_queue.json"};
} // namespace

TEST_F(PlayerStateFilesTest, AnEmptyFolderReceivesAllFourWithTheirEmptyForms)
{
    PlayerStateFiles::createMissing(*controller);
    EXPECT_EQ(file("player_library.json").loadFileAsString(), R"({"folders":[]})");
    EXPECT_EQ(file("player_history.json").loadFileAsString(), R"({"history":[],"queue":[]})");
    EXPECT_TRUE(file("player_queue.json").existsAsFile()) << "the controller's own save";

    const auto text = file("player_playlist.json").loadFileAsString();
    // The playlist is written in compact form on one line, with no space even after a colon or
    // comma.
    EXPECT_FALSE(text.containsAnyOf(" \r\n"));
    const auto playlist = juce::JSON::parse(text);
    // regex_match() must match the whole text, so the id is exactly 32 lower-case hex digits.
    EXPECT_TRUE(std::regex_match(playlist["id"].toString().toStdString(), std::regex("[0-9a-f]{32}")));
    EXPECT_EQ(playlist["name"].toString(), "PLAYLIST");
    EXPECT_EQ(playlist["created"].toString(), playlist["modified"].toString());
    EXPECT_TRUE(std::regex_match(playlist["created"].toString().toStdString(),
                                 std::regex(R"(\d{4}-\d\d-\d\dT\d\d:\d\d:\d\d\.\d{3}(Z|[+-]\d\d:\d\d))")));
    // size() is 0 for a value that is no array, so without this check a missing "tracks" key would
    // pass the next line.
    ASSERT_TRUE(playlist["tracks"].isArray());
    EXPECT_EQ(playlist["tracks"].size(), 0);
    EXPECT_EQ(state().findChildFiles(juce::File::findFiles, false, "*.tmp*").size(), 0) << "no temporary left behind";
}

TEST_F(PlayerStateFilesTest, WhatStandsAtAPathIsLeftAloneAndTheRestIsStillMade)
{
    struct Case
    {
        const char* what;
        std::vector<const char*> damaged; // files written with text that is not JSON
        const char* folder;               // a folder standing at a state file's path
    };
    const Case cases[] = {
        {"all four present, none valid",
         {"player_library.json", "player_playlist.json", "player_history.json", "player_queue.json"},
         nullptr},
        {"an empty folder at the history's path", {}, "player_history.json"},
        {"a folder at the queue's path", {}, "player_queue.json"},
    };
    for (const auto& c : cases)
    {
        // Files left by the case before would count as already present, so each case starts from
        // an empty folder.
        state().deleteRecursively();
        state().createDirectory();
        for (auto* name : c.damaged)
            ASSERT_TRUE(file(name).replaceWithText(juce::String("not json: ") + name));
        if (c.folder != nullptr)
        {
            ASSERT_TRUE(file(c.folder).createDirectory().wasOk());
        }

        PlayerStateFiles::createMissing(*controller);

        for (auto* name : stateFileNames)
        {
            // One side is made a juce::String so that the characters are compared; two plain
            // pointers would compare addresses.
            const bool damaged =
                std::find_if(c.damaged.begin(), c.damaged.end(), [&](const char* d) { return juce::String(d) == name; })
                != c.damaged.end();
            if (damaged)
                EXPECT_EQ(file(name).loadFileAsString(), juce::String("not json: ") + name) << c.what << ": " << name;
            else if (c.folder != nullptr && juce::String(c.folder) == name)
            {
                EXPECT_TRUE(file(name).isDirectory()) << c.what;
                // The folder must stay empty too: nothing may be written inside it instead.
                EXPECT_EQ(file(name).getNumberOfChildFiles(juce::File::findFilesAndDirectories), 0) << c.what;
            }
            else
                EXPECT_TRUE(file(name).existsAsFile()) << c.what << ": " << name;
        }
    }
}

TEST_F(PlayerStateFilesTest, TimeStampsCarryTheirOffsetOrZ)
{
    // Months count from 0, so 0 is January. The final true means local time, which keeps the
    // expected text the same in every time zone; only the ending differs.
    const auto stamp = PlayerStateFiles::timeStamp(juce::Time(2026, 0, 5, 3, 4, 5, 67, true));
    EXPECT_TRUE(stamp.startsWith("2026-01-05T03:04:05.067"));
    const int offset = juce::Time(2026, 0, 5, 3, 4, 5, 67, true).getUTCOffsetSeconds();
    if (offset == 0)
        EXPECT_TRUE(stamp.endsWith("Z"));
    else
        EXPECT_EQ(stamp.length(), 29) << stamp;
    // The one stamp passed in fills both "created" and "modified", and the name is fixed.
    EXPECT_EQ(PlayerStateFiles::emptyPlaylistText("ab", "T"),
              R"({"id":"ab","name":"PLAYLIST","created":"T","modified":"T","tracks":[]})");
}

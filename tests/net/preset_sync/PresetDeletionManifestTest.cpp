// The record of presets deleted on this computer, as the preset browser adds to it and the sync
// reads and clears it.

#include "services/presets/PresetDeletions.h"
#include "tests/common/TempHome.h"

#include <gmock/gmock.h>
#include <gtest/gtest.h>

using ::testing::ElementsAre;

namespace
{
// Runs PresetDeletionManifest's static functions against a real file on disk and judges them by
// the JSON they leave there. A typical test seeds raw text with write(), makes a call, then parses
// the file afresh with read(), so nothing held in memory can hide a bad write. names() exposes the
// order of an object's members, which the tests treat as part of the format. GoogleTest builds a
// new fixture, and with it a new home, for each test, so tests must not rely on each other's
// records.
class PresetDeletionManifestTest : public ::testing::Test
{
protected:
    juce::File file() const { return PresetDeletionManifest::getFile(); }

    // Text that does not parse gives a void var, and indexing that gives void again, so a broken
    // record shows up as a failed comparison rather than a crash.
    juce::var read() const { return juce::JSON::parse(file().loadFileAsString()); }

    // A failed ASSERT here leaves only this helper; the calling test carries on.
    void write(const juce::String& text) const
    {
        file().getParentDirectory().createDirectory();
        // The null line ending keeps the text exactly as given; the default would turn line breaks
        // into CRLF.
        ASSERT_TRUE(file().replaceWithText(text, false, false, nullptr));
    }

    // Gives the keys in stored order, or an empty list when the value is no object.
    static std::vector<juce::String> names(const juce::var& value)
    {
        std::vector<juce::String> result;
        if (auto* o = value.getDynamicObject())
            for (const auto& p : o->getProperties())
                result.push_back(p.name.toString());
        return result;
    }

    tessaly::test::TempHome home;
};
}

TEST_F(PresetDeletionManifestTest, LoggingCreatesTheFileAndListsEachUuidOnce)
{
    EXPECT_TRUE(PresetDeletionManifest::logDeletion("u-1"));
    const auto firstTime = read()["deleted_at"]["u-1"].toString();
    const auto written = file().getLastModificationTime();
    // Lets the clock move on, so that stamping u-1 a second time could show as a changed
    // deleted_at text.
    juce::Thread::sleep(20);
    EXPECT_TRUE(PresetDeletionManifest::logDeletion("u-1"));
    EXPECT_TRUE(PresetDeletionManifest::logDeletion("U-1")); // case-sensitive

    const auto text = file().loadFileAsString();
    EXPECT_TRUE(text.contains("\r\n"));
    const auto root = read();
    EXPECT_THAT(names(root), ElementsAre("deleted_uuids", "deleted_at"));
    EXPECT_EQ(root["deleted_uuids"], juce::var(juce::Array<juce::var>{"u-1", "U-1"}));
    EXPECT_EQ(root["deleted_at"]["u-1"].toString(), firstTime);
    // fromISO8601 returns time 0 for text it cannot parse.
    EXPECT_TRUE(juce::Time::fromISO8601(firstTime).toMilliseconds() > 0);
    // Equality is allowed because a file system may keep modification times too coarsely to tell
    // the writes apart.
    EXPECT_GE(file().getLastModificationTime(), written);

    // An empty uuid counts as success but adds no entry.
    EXPECT_TRUE(PresetDeletionManifest::logDeletion({}));
    EXPECT_EQ(read()["deleted_uuids"].size(), 2);
}

TEST_F(PresetDeletionManifestTest, LoggingKeepsOtherMembersAndRepairsWrongTypes)
{
    write("{\"version\": 3, \"deleted_uuids\": \"u-0\", \"deleted_at\": [1]}");

    PresetDeletionManifest::logDeletion("u-1");

    const auto root = read();
    EXPECT_THAT(names(root), ElementsAre("version", "deleted_uuids", "deleted_at"));
    EXPECT_EQ(static_cast<int>(root["version"]), 3);
    // The string "u-0" is dropped with its wrongly typed member, not converted into a list entry.
    EXPECT_EQ(root["deleted_uuids"], juce::var(juce::Array<juce::var>{"u-1"}));
    EXPECT_THAT(names(root["deleted_at"]), ElementsAre("u-1"));
}

// An unreadable record is replaced by a fresh one, but its old content is kept beside it: each
// unreadable record under a name of its own, so a later one never overwrites an earlier copy.
TEST_F(PresetDeletionManifestTest, UnreadableFileIsKeptAsideBeforeItIsReplaced)
{
    const char* contents[] = {"{\"deleted_uuids\": [", "[\"u-0\"]", "42"};
    const char* copies[] = {"preset_deletions.json.unreadable", "preset_deletions.json(2).unreadable",
                            "preset_deletions.json(3).unreadable"};
    for (size_t i = 0; i < 3; ++i)
    {
        SCOPED_TRACE(contents[i]);
        write(contents[i]);
        PresetDeletionManifest::logDeletion("u-1");
        EXPECT_EQ(read()["deleted_uuids"], juce::var(juce::Array<juce::var>{"u-1"}));
        // Rechecks the earlier copies too: in the third pass all three must still hold their own
        // text.
        for (size_t k = 0; k <= i; ++k)
            EXPECT_EQ(file().getSiblingFile(copies[k]).loadFileAsString(), contents[k]) << copies[k];
    }
}

TEST_F(PresetDeletionManifestTest, ReadingGivesTheListedUuidsAsTextInOrder)
{
    EXPECT_TRUE(PresetDeletionManifest::readDeletedUuids().empty());
    // Plain values count as text; an array or object is no uuid (it would read as "[Array]").
    write("{\"deleted_uuids\": [\"b\", 12, \"a\", [\"x\"], {\"y\": 1}, null, \"b\", \"\"]}");
    const auto uuids = PresetDeletionManifest::readDeletedUuids();
    // Duplicates, null and the empty string drop out, and the result is sorted: b, 12, a, b
    // becomes 12, a, b.
    EXPECT_THAT(std::vector<juce::String>(uuids.begin(), uuids.end()), ElementsAre("12", "a", "b"));

    for (const char* content : {"[\"a\"]", "{\"deleted_uuids\": \"a\"}", "not json"})
    {
        write(content);
        EXPECT_TRUE(PresetDeletionManifest::readDeletedUuids().empty()) << content;
    }
}

TEST_F(PresetDeletionManifestTest, RemovingTakesTheLastEntryOfEachUuidAndLeavesBadFilesAlone)
{
    write("{\"deleted_uuids\": [\"a\", \"b\", \"a\"], \"deleted_at\": {\"a\": \"t1\", \"b\": \"t2\"}, \"x\": true}");
    EXPECT_TRUE(PresetDeletionManifest::removeUuids({"a", "missing"}));
    auto root = read();
    // Of a, b, a the last a goes, leaving a, b; taking the first would leave b, a. The unlisted
    // "missing" does not make the call fail.
    EXPECT_EQ(root["deleted_uuids"], juce::var(juce::Array<juce::var>{"a", "b"}));
    // The time of "a" goes although one "a" is still listed.
    EXPECT_THAT(names(root["deleted_at"]), ElementsAre("b"));
    EXPECT_TRUE(static_cast<bool>(root["x"]));

    write("{broken");
    // Unlike logging, removal neither sets an unreadable record aside nor replaces it.
    EXPECT_FALSE(PresetDeletionManifest::removeUuids({"a"}));
    EXPECT_EQ(file().loadFileAsString(), "{broken");
    file().deleteFile();
    // With no record the call fails and must not create one.
    EXPECT_FALSE(PresetDeletionManifest::removeUuids({"a"}));
    EXPECT_FALSE(file().exists());
}

TEST_F(PresetDeletionManifestTest, UuidComesFromTheRootElementOnly)
{
    auto preset = home.root.getChildFile("p.xml");
    struct Case
    {
        const char* xml;
        const char* uuid;
    };
    // A uuid on a child never stands in for one the root lacks, and a document cut off inside its
    // attribute gives an empty text.
    for (const auto& c : {Case{"<P preset_uuid=\"u-9\"><C preset_uuid=\"child\"/></P>", "u-9"},
                          Case{"<P><C preset_uuid=\"child\"/></P>", ""}, Case{"<P preset_uuid=\"\"/>", ""},
                          Case{"<P preset_uuid=", ""}})
    {
        ASSERT_TRUE(preset.replaceWithText(c.xml));
        EXPECT_EQ(PresetDeletionManifest::extractUuidFromPreset(preset), c.uuid) << c.xml;
    }
    EXPECT_EQ(PresetDeletionManifest::extractUuidFromPreset(home.root.getChildFile("none.xml")), "");
}

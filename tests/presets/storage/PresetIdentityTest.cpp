/*
 * Checks how UUIDs are made and recognised, and how a preset file's name, uuid and version are
 * read from its XML root to find, number or rename the file. The fixture writes small documents
 * into a folder below a temporary home, and the tests call the functions on those real files.
 * Missing files, folders with a file's name and text that is no XML have to lead to a fallback
 * value, not to a failure. The rename tests also check what else remains in the folder, since a
 * rename may replace an older copy of the same preset but no other one.
 */
#include "services/presets/PresetIdentity.h"
#include "common/UuidUtils.h"
#include "tests/common/TempHome.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <set>
#include <system_error>
#include <thread>
#include <vector>

namespace
{
TEST(UuidUtils, GeneratesLowerCaseVersionFourUuids)
{
    // A set drops duplicates, so its size equals the number of rounds only if no uuid came twice.
    std::set<juce::String> seen;
    for (int i = 0; i < 500; ++i)
    {
        const auto uuid = UuidUtils::generateUuidV4();
        // Ends the test on a wrong length, so the reads at positions 14 and 19 below stay inside
        // the text.
        ASSERT_EQ(uuid.length(), 36) << uuid;
        ASSERT_TRUE(UuidUtils::isValidUuid(uuid)) << uuid;
        EXPECT_EQ(uuid, uuid.toLowerCase()) << uuid;
        // Position 14 opens the third group (8 + 1 + 4 + 1 characters come before it) and holds
        // the version digit. Position 19 opens the fourth group, whose first digit carries the
        // variant bits 10xx, hence 8, 9, a or b.
        EXPECT_EQ(uuid[14], '4') << uuid;
        EXPECT_TRUE(juce::String("89ab").containsChar(uuid[19])) << uuid;
        seen.insert(uuid);
    }
    EXPECT_EQ(seen.size(), 500u);
}

TEST(UuidUtils, ThreadsDrawingAtOnceGetDistinctUuids)
{
    constexpr int perThread = 300;
    // All four lists exist before the first thread starts and the outer vector never grows, so the
    // captured references stay valid. Each thread fills only its own list, which is why no lock is
    // needed.
    std::vector<std::vector<juce::String>> made(4);
    std::vector<std::thread> threads;
    for (auto& list : made)
        threads.emplace_back([&list] {
            for (int i = 0; i < perThread; ++i)
                list.push_back(UuidUtils::generateUuidV4());
        });
    // The lists may be read only after every thread has been joined.
    for (auto& t : threads)
        t.join();

    std::set<juce::String> all;
    for (const auto& list : made)
        for (const auto& uuid : list)
        {
            EXPECT_TRUE(UuidUtils::isValidUuid(uuid)) << uuid;
            all.insert(uuid);
        }
    // Four lists of 300 make 1200. Fewer entries in the set mean that two draws, in one thread or
    // across threads, gave the same uuid.
    EXPECT_EQ(all.size(), made.size() * (size_t) perThread);
}

TEST(UuidUtils, ValidatesShape)
{
    struct Case
    {
        const char* text;
        bool valid;
    };
    // Both letter cases are valid. Several bad rows keep the full 36 characters, so a length check
    // alone would let them pass: a space or a digit in place of a dash, a "g" among the digits,
    // and a leading space that makes up for a missing last digit.
    const Case cases[] = {
        {"0b6a7c1e-1111-4a2b-9c3d-abcdefabcdef", true},
        {"0B6A7C1E-1111-4A2B-9C3D-ABCDEFABCDEF", true},
        {"0b6a7c1e 1111-4a2b-9c3d-abcdefabcdef", false},
        {"0b6a7c1e-1111-4a2b-9c3d-abcdefabcde", false},
        {"0b6a7c1e-1111-4a2b-9c3d-abcdefabcdef0", false},
        {"0b6a7c1g-1111-4a2b-9c3d-abcdefabcdef", false},
        {"0b6a7c1e11111-4a2b-9c3d-abcdefabcdef", false},
        {" 0b6a7c1e-1111-4a2b-9c3d-abcdefabcde", false},
        {"", false},
    };
    for (const auto& c : cases)
    {
        EXPECT_EQ(UuidUtils::isValidUuid(c.text), c.valid) << c.text;
    }
}

class PresetIdentity : public ::testing::Test
{
protected:
    // Only names the folder; it does not exist until write() or a test creates it.
    juce::File folder() const { return home.root.getChildFile("presets"); }

    // Creates the folder on demand, so it also works right after a test has deleted it, and
    // replaces a file of the same name. It uses EXPECT because the ASSERT macros return without a
    // value and do not compile in a function that returns one.
    juce::File write(const juce::String& fileName, const juce::String& text)
    {
        folder().createDirectory();
        auto file = folder().getChildFile(fileName);
        EXPECT_TRUE(file.replaceWithText(text));
        return file;
    }

    tessaly::test::TempHome home;
};

TEST_F(PresetIdentity, FindsFileByExactDisplayName)
{
    // Each further file rules out one wrong way to match: part of a name, another letter case, a
    // different extension, a subfolder. The broken and the empty file must be passed over without
    // ending the search, wherever the directory scan happens to deliver them.
    write("a.xml", "<PARAMETERS name=\"Warm\"/>");
    write("b.xml", "<PARAMETERS name=\"warm bass\"/>");
    write("broken.xml", "no markup at all");
    write("empty.xml", "");
    const auto night = write("night.xml", "<PARAMETERS name=\"Night\"/>");
    write("other.txt", "<PARAMETERS name=\"Text\"/>");
    folder().getChildFile("sub").createDirectory();
    folder().getChildFile("sub/deep.xml").replaceWithText("<PARAMETERS name=\"Deep\"/>");

    EXPECT_EQ(findPresetFileByXmlNameInDirectory(folder(), "Warm").getFileName(), "a.xml");
    EXPECT_EQ(findPresetFileByXmlNameInDirectory(folder(), "Night"), night);
    EXPECT_EQ(findPresetFileByXmlNameInDirectory(folder(), "WARM"), juce::File());
    EXPECT_EQ(findPresetFileByXmlNameInDirectory(folder(), "Text"), juce::File());
    EXPECT_EQ(findPresetFileByXmlNameInDirectory(folder(), "Deep"), juce::File());
    // A default File is the answer for "not found", and a missing folder or an empty path gives it
    // too.
    EXPECT_EQ(findPresetFileByXmlNameInDirectory(folder().getChildFile("missing"), "Warm"), juce::File());
    EXPECT_EQ(findPresetFileByXmlNameInDirectory(juce::File(), "Warm"), juce::File());
}

TEST_F(PresetIdentity, EmptyWantedNameMatchesARootWithoutName)
{
    write("named.xml", "<PARAMETERS name=\"Warm\"/>");
    // The only file has a name, so an empty wanted name must not act as a wildcard. A root without
    // the attribute reads as an empty name and does match, as the next file shows.
    EXPECT_EQ(findPresetFileByXmlNameInDirectory(folder(), ""), juce::File());
    const auto anonymous = write("anon.xml", "<PARAMETERS version=\"2\"/>");
    EXPECT_EQ(findPresetFileByXmlNameInDirectory(folder(), ""), anonymous);
}

TEST_F(PresetIdentity, UuidForWritePrefersCandidateThenFileThenNew)
{
    const juce::String stored = "11111111-2222-4333-8444-555555555555";
    const auto file = write("p.xml", "<PARAMETERS preset_uuid=\"" + stored + "\"/>");

    const juce::String upper = "AAAAAAAA-BBBB-4CCC-8DDD-EEEEEEEEEEEE";
    // A valid candidate wins over the stored uuid and keeps its upper case. The next one has a
    // space for its first dash, is therefore invalid, and the file's own uuid is used.
    EXPECT_EQ(getPresetUuidForWrite(file, upper), upper);
    EXPECT_EQ(getPresetUuidForWrite(file, "AAAAAAAA BBBB-4CCC-8DDD-EEEEEEEEEEEE"), stored);
    EXPECT_EQ(getPresetUuidForWrite(file, ""), stored);

    // Each text overwrites the same file. An invalid uuid, none at all and unreadable text all end
    // in a newly drawn one.
    for (const char* bad : {"<PARAMETERS preset_uuid=\"not-a-uuid\"/>", "<PARAMETERS/>", "garbage"})
    {
        const auto other = write("bad.xml", bad);
        const auto fresh = getPresetUuidForWrite(other, "");
        EXPECT_TRUE(UuidUtils::isValidUuid(fresh)) << bad;
        EXPECT_EQ(fresh, fresh.toLowerCase());
        EXPECT_NE(fresh, stored);
    }
    const auto fromMissing = getPresetUuidForWrite(folder().getChildFile("missing.xml"), "");
    EXPECT_TRUE(UuidUtils::isValidUuid(fromMissing));
    // Nothing is remembered for a file that does not exist: two calls give two uuids, so a caller
    // has to keep the first result for as long as it needs it.
    EXPECT_NE(fromMissing, getPresetUuidForWrite(folder().getChildFile("missing.xml"), ""));

    // A folder named like the file is not read as a file.
    folder().getChildFile("dir.xml").createDirectory();
    EXPECT_TRUE(UuidUtils::isValidUuid(getPresetUuidForWrite(folder().getChildFile("dir.xml"), "")));
}

TEST_F(PresetIdentity, NextVersionFollowsTheStoredVersion)
{
    struct Case
    {
        const char* text;
        int expected;
    };
    // The number is read from the start of the text, so "  12abc" counts as 12 and gives 13, while
    // "seven" counts as 0 and gives 1. A negative version simply goes up by one. The largest int
    // stays as it is, because adding one would overflow.
    const Case cases[] = {
        {"<PARAMETERS version=\"7\"/>", 8},
        {"<PARAMETERS version=\"  12abc\"/>", 13},
        {"<PARAMETERS version=\"seven\"/>", 1},
        {"<PARAMETERS version=\"-3\"/>", -2},
        {"<PARAMETERS/>", 1},
        {"<PARAMETERS version=\"2147483647\"/>", 2147483647},
        {"not xml at all", 1},
    };
    for (const auto& c : cases)
    {
        EXPECT_EQ(getNextPresetVersion(write("v.xml", c.text)), c.expected) << c.text;
    }

    EXPECT_EQ(getNextPresetVersion(folder().getChildFile("missing.xml")), 1);
    folder().getChildFile("folder.xml").createDirectory();
    EXPECT_EQ(getNextPresetVersion(folder().getChildFile("folder.xml")), 1);
}

TEST_F(PresetIdentity, UuidFromXmlOnlyWhenValid)
{
    const juce::String stored = "11111111-2222-4333-8444-555555555555";
    EXPECT_EQ(getPresetUuidFromXmlIfValid(write("ok.xml", "<PARAMETERS preset_uuid=\"" + stored + "\"/>")), stored);
    // A valid uuid comes back as it stands in the file, without a change to lower case.
    EXPECT_EQ(
        getPresetUuidFromXmlIfValid(write("upper.xml", "<PARAMETERS preset_uuid=\"" + stored.toUpperCase() + "\"/>")),
        stored.toUpperCase());
    // The first uuid is one digit short. Unlike getPresetUuidForWrite, this function draws no
    // replacement but returns an empty string.
    for (const char* bad :
         {"<PARAMETERS preset_uuid=\"11111111-2222-4333-8444-55555555555\"/>", "<PARAMETERS/>", "garbage", ""})
    {
        EXPECT_EQ(getPresetUuidFromXmlIfValid(write("bad.xml", bad)), juce::String()) << bad;
    }
    EXPECT_EQ(getPresetUuidFromXmlIfValid(folder().getChildFile("missing.xml")), juce::String());
    folder().getChildFile("dir.xml").createDirectory();
    EXPECT_EQ(getPresetUuidFromXmlIfValid(folder().getChildFile("dir.xml")), juce::String());
}

TEST(PresetTimestamp, ReadsBackAsTheCurrentTimeWithMilliseconds)
{
    // Times taken on both sides of the call bracket the stamp. If it dropped its milliseconds, it
    // would usually read back as earlier than before.
    const auto before = juce::Time::getCurrentTime().toMilliseconds();
    const auto stamp = getCurrentTimestampISO();
    const auto after = juce::Time::getCurrentTime().toMilliseconds();
    // The expected form is YYYY-MM-DDThh:mm:ss.mmm followed by the zone, which puts the dash at 4,
    // the T at 10 and the point at 19.
    EXPECT_EQ(stamp[4], '-');
    EXPECT_EQ(stamp[10], 'T');
    EXPECT_EQ(stamp[19], '.') << stamp;
    // Either UTC, or an offset such as +02:00, whose last colon and two digits make three
    // characters. An offset without a colon would match the colon before the seconds instead and
    // come out longer.
    EXPECT_TRUE(stamp.endsWith("Z") || stamp.fromLastOccurrenceOf(":", true, false).length() == 3) << stamp;
    const auto read = juce::Time::fromISO8601(stamp).toMilliseconds();
    EXPECT_GE(read, before);
    EXPECT_LE(read, after);
}

TEST_F(PresetIdentity, RenamesToTheSuggestedNameOnlyWhenSafe)
{
    const juce::String mine = "11111111-2222-4333-8444-555555555555";
    // The name attribute tells the new file's content from the old one's after a rename. An empty
    // uuid leaves the attribute out altogether instead of writing an empty one.
    const auto presetXml = [](const juce::String& uuid, const juce::String& tag) {
        return "<PARAMETERS name=\"" + tag + "\"" + (uuid.isEmpty() ? juce::String() : " preset_uuid=\"" + uuid + "\"")
               + "/>";
    };

    struct Case
    {
        const char* suggested;
        const char* existingLeaf; // a file already at the suggested name, or nullptr
        const char* existingUuid; // its uuid ("" for none)
        const char* expectedLeaf; // where the new preset ends up
        bool existingKept;        // the other file is still there with its own content
    };
    // The second row shows the order of steps: the part after the last separator is "Warm:  Bass
    // ", the colon becomes an underscore, the spaces shrink, and ".xml" is added. Suggestions that
    // leave no usable name keep "new.xml".
    const Case cases[] = {
        {"Warm Bass", nullptr, "", "Warm Bass.xml", false},
        {"  Folder/Sub\\Warm:  Bass  ", nullptr, "", "Warm_ Bass.xml", false},
        {"Warm.XML", nullptr, "", "Warm.XML", false},
        {"Tab\there", nullptr, "", "Tab here.xml", false},
        {"   ", nullptr, "", "new.xml", false},
        {".", nullptr, "", "new.xml", false},
        {"..", nullptr, "", "new.xml", false},
        {".xml", nullptr, "", "new.xml", false},
        {"new.xml", nullptr, "", "new.xml", false},
        // An older copy of the same preset holds the name: the new file takes its place.
        {"Taken", "Taken.xml", "11111111-2222-4333-8444-555555555555", "Taken.xml", false},
        // Another preset, or a file without uuid, holds the name: both stay.
        {"Taken", "Taken.xml", "99999999-2222-4333-8444-555555555555", "new.xml", true},
        {"Taken", "Taken.xml", "", "new.xml", true},
    };
    for (const auto& c : cases)
    {
        // Each row starts from an empty folder, otherwise files of the row before would spoil the
        // count at the end.
        folder().deleteRecursively();
        const auto file = write("new.xml", presetXml(mine, "new"));
        if (c.existingLeaf != nullptr)
            write(c.existingLeaf, presetXml(c.existingUuid, "old"));

        renamePresetFileToSuggestedFilenameIfSafe(file, c.suggested, mine);

        const auto landed = folder().getChildFile(c.expectedLeaf);
        ASSERT_TRUE(landed.existsAsFile()) << c.suggested;
        EXPECT_EQ(landed.loadFileAsString(), presetXml(mine, "new")) << c.suggested;
        // If the file kept its name, landed and file are the same, and it must of course still be
        // there.
        if (landed != file)
        {
            EXPECT_FALSE(file.exists()) << c.suggested;
        }
        if (c.existingKept)
        {
            EXPECT_EQ(folder().getChildFile(c.existingLeaf).loadFileAsString(), presetXml(c.existingUuid, "old"));
        }
        // Two files remain only where another preset held the name. A replaced copy, or a
        // temporary left by the rename, would show up in this count.
        EXPECT_EQ(folder().getNumberOfChildFiles(juce::File::findFiles), c.existingKept ? 2 : 1) << c.suggested;
    }

    // A folder at the suggested name is left alone, and so is the file.
    folder().deleteRecursively();
    const auto file = write("new.xml", presetXml(mine, "new"));
    folder().getChildFile("Dir.xml").createDirectory();
    // "Dir" becomes "Dir.xml", the name the folder already has.
    renamePresetFileToSuggestedFilenameIfSafe(file, "Dir", mine);
    EXPECT_TRUE(file.existsAsFile());
    EXPECT_TRUE(folder().getChildFile("Dir.xml").isDirectory());

    // A missing file does nothing.
    renamePresetFileToSuggestedFilenameIfSafe(folder().getChildFile("gone.xml"), "Anything", mine);
    EXPECT_FALSE(folder().getChildFile("Anything.xml").exists());
}

TEST_F(PresetIdentity, RenameOntoItselfThroughAnotherSpellingKeepsTheFile)
{
    // A second hard link stands for the same file reached under another name, as a name differing
    // only in letter case is on a file system that ignores case.
    const juce::String mine = "11111111-2222-4333-8444-555555555555";
    // Both names will show the uuid of the preset being renamed, which is the case where the older
    // holder of a name gives way. Here that holder is the file itself, so removing it first could
    // destroy the only copy.
    const auto file = write("new.xml", "<PARAMETERS preset_uuid=\"" + mine + "\"/>");
    const auto alias = folder().getChildFile("alias.xml");
    std::error_code error;
    std::filesystem::create_hard_link(file.getFullPathName().toStdString(), alias.getFullPathName().toStdString(),
                                      error);
    ASSERT_FALSE(error) << error.message();
    renamePresetFileToSuggestedFilenameIfSafe(file, "alias", mine);
    EXPECT_TRUE(file.existsAsFile());
    EXPECT_TRUE(alias.existsAsFile());
}
} // namespace

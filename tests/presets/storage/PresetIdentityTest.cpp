#include "presets/PresetIdentity.h"
#include "common/UuidUtils.h"
#include "tests/common/TempHome.h"

#include <gtest/gtest.h>

#include <set>
#include <thread>
#include <vector>

namespace
{
TEST(UuidUtils, GeneratesLowerCaseVersionFourUuids)
{
    std::set<juce::String> seen;
    for (int i = 0; i < 500; ++i)
    {
        const auto uuid = UuidUtils::generateUuidV4();
        ASSERT_EQ(uuid.length(), 36) << uuid;
        ASSERT_TRUE(UuidUtils::isValidUuid(uuid)) << uuid;
        EXPECT_EQ(uuid, uuid.toLowerCase()) << uuid;
        EXPECT_EQ(uuid[14], '4') << uuid;
        EXPECT_TRUE(juce::String("89ab").containsChar(uuid[19])) << uuid;
        seen.insert(uuid);
    }
    EXPECT_EQ(seen.size(), 500u);
}

TEST(UuidUtils, ThreadsDrawingAtOnceGetDistinctUuids)
{
    constexpr int perThread = 300;
    std::vector<std::vector<juce::String>> made(4);
    std::vector<std::thread> threads;
    for (auto& list : made)
        threads.emplace_back([&list] {
            for (int i = 0; i < perThread; ++i)
                list.push_back(UuidUtils::generateUuidV4());
        });
    for (auto& t : threads)
        t.join();

    std::set<juce::String> all;
    for (const auto& list : made)
        for (const auto& uuid : list)
        {
            EXPECT_TRUE(UuidUtils::isValidUuid(uuid)) << uuid;
            all.insert(uuid);
        }
    EXPECT_EQ(all.size(), made.size() * (size_t) perThread);
}

TEST(UuidUtils, ValidatesShape)
{
    struct Case
    {
        const char* text;
        bool valid;
    };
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
        EXPECT_EQ(UuidUtils::isValidUuid(c.text), c.valid) << c.text;
}

class PresetIdentity : public ::testing::Test
{
protected:
    juce::File folder() const { return home.root.getChildFile("presets"); }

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
    EXPECT_EQ(findPresetFileByXmlNameInDirectory(folder().getChildFile("missing"), "Warm"), juce::File());
    EXPECT_EQ(findPresetFileByXmlNameInDirectory(juce::File(), "Warm"), juce::File());
}

TEST_F(PresetIdentity, EmptyWantedNameMatchesARootWithoutName)
{
    write("named.xml", "<PARAMETERS name=\"Warm\"/>");
    EXPECT_EQ(findPresetFileByXmlNameInDirectory(folder(), ""), juce::File());
    const auto anonymous = write("anon.xml", "<PARAMETERS version=\"2\"/>");
    EXPECT_EQ(findPresetFileByXmlNameInDirectory(folder(), ""), anonymous);
}

TEST_F(PresetIdentity, UuidForWritePrefersCandidateThenFileThenNew)
{
    const juce::String stored = "11111111-2222-4333-8444-555555555555";
    const auto file = write("p.xml", "<PARAMETERS preset_uuid=\"" + stored + "\"/>");

    const juce::String upper = "AAAAAAAA-BBBB-4CCC-8DDD-EEEEEEEEEEEE";
    EXPECT_EQ(getPresetUuidForWrite(file, upper), upper);
    EXPECT_EQ(getPresetUuidForWrite(file, "AAAAAAAA BBBB-4CCC-8DDD-EEEEEEEEEEEE"), stored);
    EXPECT_EQ(getPresetUuidForWrite(file, ""), stored);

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
        EXPECT_EQ(getNextPresetVersion(write("v.xml", c.text)), c.expected) << c.text;

    EXPECT_EQ(getNextPresetVersion(folder().getChildFile("missing.xml")), 1);
    folder().getChildFile("folder.xml").createDirectory();
    EXPECT_EQ(getNextPresetVersion(folder().getChildFile("folder.xml")), 1);
}
} // namespace

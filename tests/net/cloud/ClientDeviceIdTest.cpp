/*
 * Checks how ClientDeviceId reads, creates and stores the device id in a temporary home folder.
 * getOrCreate() answers from a cache kept for the whole process, then from the stored file, and
 * makes and writes a new id when neither holds a usable one. The fixture therefore empties that
 * cache before and after each test, and a test that stores several contents in turn has to empty
 * it again before each read.
 */
#include "common/StoredFile.h"
#include "net/ClientDeviceId.h"
#include "common/UuidUtils.h"
#include "tests/common/TempHome.h"

#include <gtest/gtest.h>

#include <thread>
#include <vector>

namespace
{
// The file is compared as exact text: two-space indent, CR LF ends, and no line end after the
// closing brace.
juce::String expectedFileText(const juce::String& id)
{
    return "{\r\n  \"client_device_id\": \"" + id + "\"\r\n}";
}

// The groups are 8-4-4-4-12 long, so index 14 opens the third (the version digit) and index 19 the
// fourth (the variant, 8 to b). isValidUuid comes first so that these indices exist.
bool isLowerCaseVersion4(const juce::String& id)
{
    return UuidUtils::isValidUuid(id) && id == id.toLowerCase() && id[14] == '4'
           && juce::String("89ab").containsChar(id[19]);
}

class ClientDeviceIdTest : public ::testing::Test
{
protected:
    void SetUp() override { ClientDeviceId::forgetCachedIdForTesting(); }
    void TearDown() override { ClientDeviceId::forgetCachedIdForTesting(); }

    juce::File idFile() const { return ClientDeviceId::getIdFile(); }

    // The ASSERT ends this helper alone; the calling test goes on after a failed write.
    void store(const juce::String& text) const
    {
        idFile().getParentDirectory().createDirectory();
        ASSERT_TRUE(idFile().replaceWithText(text));
    }

    tessaly::test::TempHome home;
};
} // namespace

TEST_F(ClientDeviceIdTest, FirstCallCreatesAndWritesAnIdThatLaterCallsReuseFromTheCache)
{
    EXPECT_EQ(idFile(), home.musicCorvane().getChildFile("product/TESSALY/data/client_device_id.json"));
    ASSERT_FALSE(idFile().exists());

    const auto id = ClientDeviceId::getOrCreate();
    EXPECT_TRUE(isLowerCaseVersion4(id)) << id;
    EXPECT_EQ(idFile().loadFileAsString(), expectedFileText(id));
    const auto leftovers = idFile().getParentDirectory().findChildFiles(juce::File::findFilesAndDirectories, false, "*",
                                                                        juce::File::FollowSymlinks::no);
    EXPECT_EQ(leftovers.size(), 1) << "no temporary file is left beside the id file";

    // Once cached, the file is neither read nor written again in this process.
    ASSERT_TRUE(idFile().deleteFile());
    EXPECT_EQ(ClientDeviceId::getOrCreate(), id);
    EXPECT_FALSE(idFile().exists());
}

TEST_F(ClientDeviceIdTest, WellFormedStoredIdIsReturnedTrimmedAndTheFileLeftAlone)
{
    struct Case
    {
        const char* content;
        const char* expected;
    };
    // Apart from the trimming, the id is returned as stored: capitals stay capitals, and the
    // blanks inside the file are not tidied up.
    const Case cases[] = {
        {"{\"client_device_id\": \"  0A1B2C3D-4E5F-6A7B-8C9D-0E1F2A3B4C5D \"}", "0A1B2C3D-4E5F-6A7B-8C9D-0E1F2A3B4C5D"},
        {"{\"other\": 1, \"client_device_id\": \"0a1b2c3d-4e5f-6a7b-8c9d-0e1f2a3b4c5d\", \"more\": [true]}",
         "0a1b2c3d-4e5f-6a7b-8c9d-0e1f2a3b4c5d"},
        // Version and variant bits are not examined.
        {"{\"client_device_id\": \"00000000-0000-1000-0000-000000000000\"}", "00000000-0000-1000-0000-000000000000"},
    };

    for (const auto& c : cases)
    {
        ClientDeviceId::forgetCachedIdForTesting();
        store(c.content);
        EXPECT_EQ(ClientDeviceId::getOrCreate(), juce::String(c.expected)) << c.content;
        EXPECT_EQ(idFile().loadFileAsString(), juce::String(c.content)) << "file rewritten for " << c.content;
    }
}

TEST_F(ClientDeviceIdTest, UnusableStoredContentIsReplacedByANewIdAlone)
{
    // The last row is 36 characters long because its braces make up for two missing digits, so a
    // check of the length alone would accept it.
    const char* contents[] = {
        "",
        "not json at all",
        "[\"0a1b2c3d-4e5f-4a7b-8c9d-0e1f2a3b4c5d\"]",
        "{\"device\": \"0a1b2c3d-4e5f-4a7b-8c9d-0e1f2a3b4c5d\"}",
        "{\"client_device_id\": null}",
        "{\"client_device_id\": \"0a1b2c3d-4e5f-4a7b-8c9d-0e1f2a3b4c5\"}",   // 35 characters
        "{\"client_device_id\": \"0a1b2c3d-4e5f-4a7b-8c9d-0e1f2a3b4c5d0\"}", // 37 characters
        "{\"client_device_id\": \"0a1b2c3d4-e5f-4a7b-8c9d-0e1f2a3b4c5d\"}",  // "-" one place late
        "{\"client_device_id\": \"0a1b2c3d-4e5f-4a7b-8c9d-0e1f2a3b4c5g\"}",  // not hexadecimal
        "{\"client_device_id\": \"{0a1b2c3d-4e5f-4a7b-8c9d-0e1f2a3b4c}\"}",
    };

    juce::StringArray seen;
    for (const auto* content : contents)
    {
        ClientDeviceId::forgetCachedIdForTesting();
        store(content);
        const auto id = ClientDeviceId::getOrCreate();
        EXPECT_TRUE(isLowerCaseVersion4(id)) << content;
        EXPECT_EQ(idFile().loadFileAsString(), expectedFileText(id)) << content;
        // Each unusable content must lead to a newly made id, not to one handed out for an earlier
        // row.
        EXPECT_FALSE(seen.contains(id));
        seen.add(id);
    }
}

TEST_F(ClientDeviceIdTest, AFolderInPlaceOfTheFileStaysAndTheIdIsKeptBesideIt)
{
    // A folder under the file's own name keeps the file from being written, which forces the id
    // into the place that besideOf() gives.
    ASSERT_TRUE(idFile().createDirectory());

    const auto first = ClientDeviceId::getOrCreate();
    EXPECT_TRUE(isLowerCaseVersion4(first));
    EXPECT_TRUE(idFile().isDirectory());
    EXPECT_EQ(ClientDeviceId::getOrCreate(), first) << "the new id serves the rest of the process";
    EXPECT_EQ(StoredFile::besideOf(idFile()).loadFileAsString(), expectedFileText(first));

    // As at the next start of the program: the folder is still there, the id beside it is read.
    ClientDeviceId::forgetCachedIdForTesting();
    StoredFile::forgetHolds();
    EXPECT_EQ(ClientDeviceId::getOrCreate(), first);
    EXPECT_TRUE(idFile().isDirectory());
    // Leaves nothing held over for tests that run later in the same process.
    StoredFile::forgetHolds();
}

TEST_F(ClientDeviceIdTest, CallersOnManyThreadsAtOnceAllGetTheOneStoredId)
{
    // Sized before the threads start, so each thread writes its own element and the vector needs
    // no lock. With neither cache nor file present, the threads can race to create the id.
    std::vector<juce::String> ids(16);
    std::vector<std::thread> threads;
    for (size_t i = 0; i < ids.size(); ++i)
        threads.emplace_back([&ids, i] { ids[i] = ClientDeviceId::getOrCreate(); });
    for (auto& t : threads)
        t.join();

    for (const auto& id : ids)
        EXPECT_EQ(id, ids.front());
    EXPECT_EQ(idFile().loadFileAsString(), expectedFileText(ids.front()));
}

// The mood-slot cache file: this installation's slots, other devices' entries, the file's form,
// unusable content and writers on several threads.

#include "net/ClientDeviceId.h"
#include "common/AtomicTextFile.h"
#include "presets/MoodSlotCache.h"
#include "tests/common/TempHome.h"

#include <gtest/gtest.h>

#include <thread>
#include <vector>

using tessaly::test::TempHome;

namespace
{
class MoodSlotCacheTest : public ::testing::Test
{
protected:
    MoodSlotCacheTest() { ClientDeviceId::forgetCachedIdForTesting(); }
    ~MoodSlotCacheTest() override { ClientDeviceId::forgetCachedIdForTesting(); }

    static juce::var readCache() { return juce::JSON::parse(MoodSlotCache::getCacheFile().loadFileAsString()); }

    static void writeCache(const juce::String& text)
    {
        const auto file = MoodSlotCache::getCacheFile();
        file.getParentDirectory().createDirectory();
        ASSERT_TRUE(file.replaceWithText(text, false, false, nullptr));
    }

    TempHome home;
};
}

TEST_F(MoodSlotCacheTest, SetSlotRecordsThisDeviceAndKeepsEverythingElse)
{
    EXPECT_EQ(MoodSlotCache::getCacheFile(),
              home.home.getChildFile("Music/corvane/product/TESSALY/state/mood_slot_cache.json"));

    const auto self = MoodSlotCache::getDeviceUuid();
    EXPECT_EQ(self, ClientDeviceId::getOrCreate());
    writeCache(R"({"phone": {"device_name": "Phone", "slots": {"2": {"preset_uuid": "p2", "preset_name": "x"}}},
                   ")" + self + R"(": {"custom": true, "slots": {"2": {"preset_uuid": "old", "preset_name": "Balanced Mood", "note": 1}}}})");

    MoodSlotCache::setSlot(1, "uuid-1", "Smooth Mood");
    MoodSlotCache::setSlot(2, "uuid-2", "Balanced Mood");

    const auto cache = readCache();
    const auto mine = cache.getProperty(juce::Identifier(self), {});
    EXPECT_EQ(mine.getProperty("device_name", {}).toString(), juce::SystemStats::getComputerName());
    EXPECT_TRUE(static_cast<bool>(mine.getProperty("custom", {})));
    EXPECT_GT(juce::Time::fromISO8601(mine.getProperty("updated_at", {}).toString()).toMilliseconds(), 0);

    // The slot's old entry is dropped whole (no "note" survives).
    const auto slot2 = mine.getProperty("slots", {}).getProperty("2", {});
    ASSERT_NE(slot2.getDynamicObject(), nullptr);
    EXPECT_EQ(slot2.getDynamicObject()->getProperties().size(), 2);
    EXPECT_EQ(slot2.getProperty("preset_uuid", {}).toString(), "uuid-2");

    EXPECT_EQ(cache.getProperty("phone", {}).getProperty("slots", {}).getProperty("2", {}).getProperty("preset_uuid", {}).toString(), "p2");
    EXPECT_FALSE(cache.getProperty("phone", {}).hasProperty("updated_at"));

    EXPECT_EQ(MoodSlotCache::getSlot(1), std::make_pair(juce::String("uuid-1"), juce::String("Smooth Mood")));
    EXPECT_EQ(MoodSlotCache::getSlot(3), std::make_pair(juce::String(), juce::String()));

    const auto raw = MoodSlotCache::getCacheFile().loadFileAsString();
    EXPECT_TRUE(raw.contains("\r\n"));
    EXPECT_FALSE(raw.contains("\r\r"));
    EXPECT_EQ(raw.replace("\r\n", "").indexOfChar('\n'), -1);
}

TEST_F(MoodSlotCacheTest, SlotsOutsideOneToThreeAreIgnored)
{
    for (int slot : { 0, 4, -1 })
    {
        MoodSlotCache::setSlot(slot, "u", "n");
        EXPECT_FALSE(MoodSlotCache::setDeviceSlot("device", slot, "u", "n"));
        EXPECT_EQ(MoodSlotCache::getSlot(slot), std::make_pair(juce::String(), juce::String()));
    }
    EXPECT_FALSE(MoodSlotCache::setDeviceSlot("", 1, "u", "n"));
    EXPECT_FALSE(MoodSlotCache::getCacheFile().exists());
}

TEST_F(MoodSlotCacheTest, DeviceSlotsNeverWriteTheDeviceName)
{
    ASSERT_TRUE(MoodSlotCache::setDeviceSlot("tablet", 3, "u3", "Aggressive Mood"));
    const auto tablet = readCache().getProperty("tablet", {});
    EXPECT_FALSE(tablet.hasProperty("device_name"));
    EXPECT_TRUE(tablet.hasProperty("updated_at"));
    EXPECT_EQ(tablet.getProperty("slots", {}).getProperty("3", {}).getProperty("preset_name", {}).toString(), "Aggressive Mood");
}

TEST_F(MoodSlotCacheTest, UnusableContentIsKeptAsideBeforeTheCacheIsRewritten)
{
    const auto self = MoodSlotCache::getDeviceUuid();
    struct Case
    {
        const char* name;
        juce::String text;
    };
    const std::vector<Case> cases = {
        { "not JSON", "{ broken" },
        { "an array", "[1, 2]" },
        { "device entry is text", R"({")" + self + R"(": "oops", "other": {"slots": {}}})" },
        { "slots are a number", R"({")" + self + R"(": {"slots": 5}})" },
    };

    for (const auto& c : cases)
    {
        SCOPED_TRACE(c.name);
        writeCache(c.text);
        EXPECT_EQ(MoodSlotCache::getSlot(1), std::make_pair(juce::String(), juce::String()));

        MoodSlotCache::setSlot(1, "fresh", "Smooth Mood");
        EXPECT_EQ(MoodSlotCache::getSlot(1).first, "fresh");
        const auto root = readCache();
        ASSERT_NE(root.getDynamicObject(), nullptr);

        const auto backup = MoodSlotCache::getCacheFile().getSiblingFile("mood_slot_cache.json.bak");
        if (juce::JSON::parse(c.text).getDynamicObject() == nullptr)
        {
            EXPECT_EQ(backup.loadFileAsString(), c.text);
        }
        else
        {
            // A usable root keeps its other members; only the unusable level is replaced.
            EXPECT_EQ(root.getDynamicObject()->getProperties().size(), juce::JSON::parse(c.text).getDynamicObject()->getProperties().size());
        }
        backup.deleteFile();
    }
}

TEST_F(MoodSlotCacheTest, WritersOnSeveralThreadsKeepEachOthersSlots)
{
    for (int round = 0; round < 5; ++round)
    {
        MoodSlotCache::getCacheFile().deleteFile();
        std::vector<std::thread> writers;
        for (int slot = 1; slot <= 3; ++slot)
            writers.emplace_back([slot] { MoodSlotCache::setSlot(slot, "u" + juce::String(slot), "n"); });
        writers.emplace_back([] { MoodSlotCache::setDeviceSlot("phone", 2, "p", "Balanced Mood"); });
        for (auto& t : writers)
            t.join();

        for (int slot = 1; slot <= 3; ++slot)
            EXPECT_EQ(MoodSlotCache::getSlot(slot).first, "u" + juce::String(slot));
        EXPECT_TRUE(readCache().hasProperty("phone"));
    }
}

TEST_F(MoodSlotCacheTest, AtomicWriterWritesWholeTextsAndNeverAFolder)
{
    const auto folder = home.root.getChildFile("files");
    ASSERT_TRUE(folder.createDirectory());
    const auto file = folder.getChildFile("a.xml");

    EXPECT_TRUE(AtomicTextFile::write(file, "first\r\nline"));
    EXPECT_TRUE(AtomicTextFile::write(file, juce::String::fromUTF8("zweite Fassung \xc3\xa4\n")));
    juce::MemoryBlock bytes;
    ASSERT_TRUE(file.loadFileAsData(bytes));
    EXPECT_EQ(bytes.toString(), juce::String::fromUTF8("zweite Fassung \xc3\xa4\n"));
    EXPECT_EQ(static_cast<unsigned char>(bytes[0]), 'z'); // no byte-order mark

    const auto sub = folder.getChildFile("sub");
    ASSERT_TRUE(sub.createDirectory());
    sub.getChildFile("inside").replaceWithText("x");
    EXPECT_FALSE(AtomicTextFile::write(sub, "text"));
    EXPECT_TRUE(sub.isDirectory());
    EXPECT_TRUE(sub.getChildFile("inside").existsAsFile());

    EXPECT_FALSE(AtomicTextFile::write(folder.getChildFile("missing/b.xml"), "text"));
    EXPECT_EQ(folder.findChildFiles(juce::File::findFiles, false, "*").size(), 1); // no temporary left
}

// The mood-slot cache file: this installation's slots, other devices' entries, the file's form,
// unusable content and writers on several threads.

#include "common/PathConstants.h"
#include "services/cloud/ServerProfileDriveStore.h"
#include "services/hearing/drive/TessalyLocalTestFile.h"
#include "net/ClientDeviceId.h"
#include "common/AtomicTextFile.h"
#include "services/presets/MoodSlotCache.h"
#include "services/presets/PresetDeletions.h"
#include "tests/common/TempHome.h"

#include <gtest/gtest.h>

#include <chrono>
#include <thread>
#include <vector>

using tessaly::test::TempHome;

namespace
{
// Real files under a temporary home are written by the slot cache and by a few neighbouring JSON
// stores, then read back. A test puts text on disk with writeCache(), calls the static functions
// and checks the result through getSlot() as well as through readCache(), which parses the file
// itself. The client id is held in memory between calls, so it is forgotten before and after each
// fixture test; otherwise the id of one temporary home would be carried into the next. The test
// without the fixture does the same by hand.
class MoodSlotCacheTest : public ::testing::Test
{
protected:
    MoodSlotCacheTest() { ClientDeviceId::forgetCachedIdForTesting(); }
    ~MoodSlotCacheTest() override { ClientDeviceId::forgetCachedIdForTesting(); }

    static juce::var readCache() { return juce::JSON::parse(MoodSlotCache::getCacheFile().loadFileAsString()); }

    // Returns void because ASSERT_TRUE leaves the function it stands in. A failed write is
    // recorded as a failure, but the calling test goes on.
    static void writeCache(const juce::String& text)
    {
        const auto file = MoodSlotCache::getCacheFile();
        file.getParentDirectory().createDirectory();
        // Plain UTF-8 without a byte-order mark; the null line-end argument turns off the
        // conversion to CR LF, so the file holds exactly the given text.
        ASSERT_TRUE(file.replaceWithText(text, false, false, nullptr));
    }

    // As a member it is built before the constructor's body and destroyed after the destructor's,
    // so the id is forgotten both times while the temporary home is in place.
    TempHome home;
};
}

// Slot 1 is new and slot 2 replaces an earlier entry, so adding and replacing are both covered. A
// foreign member of this device's entry, custom, stays, and the phone's entry does not even gain
// an updated_at.
TEST_F(MoodSlotCacheTest, SetSlotRecordsThisDeviceAndKeepsEverythingElse)
{
    EXPECT_EQ(MoodSlotCache::getCacheFile(),
              home.home.getChildFile("Music/corvane/product/TESSALY/state/mood_slot_cache.json"));

    // Fetched before the cache is written, because the text below needs it as the key of this
    // installation.
    const auto self = MoodSlotCache::getDeviceUuid();
    EXPECT_EQ(self, ClientDeviceId::getOrCreate());
    writeCache(
        R"({"phone": {"device_name": "Phone", "slots": {"2": {"preset_uuid": "p2", "preset_name": "x"}}},
                   ")"
        + self
        + R"(": {"custom": true, "slots": {"2": {"preset_uuid": "old", "preset_name": "Balanced Mood", "note": 1}}}})");

    MoodSlotCache::setSlot(1, "uuid-1", "Smooth Mood");
    MoodSlotCache::setSlot(2, "uuid-2", "Balanced Mood");

    const auto cache = readCache();
    const auto mine = cache.getProperty(juce::Identifier(self), {});
    // The seeded entry had neither a name nor a time; setSlot() adds both.
    EXPECT_EQ(mine.getProperty("device_name", {}).toString(), juce::SystemStats::getComputerName());
    EXPECT_TRUE(static_cast<bool>(mine.getProperty("custom", {})));
    EXPECT_GT(juce::Time::fromISO8601(mine.getProperty("updated_at", {}).toString()).toMilliseconds(), 0);

    // The slot's old entry is dropped whole (no "note" survives).
    const auto slot2 = mine.getProperty("slots", {}).getProperty("2", {});
    // Ends the test on a missing slot, since the next line goes through this pointer.
    ASSERT_NE(slot2.getDynamicObject(), nullptr);
    EXPECT_EQ(slot2.getDynamicObject()->getProperties().size(), 2);
    EXPECT_EQ(slot2.getProperty("preset_uuid", {}).toString(), "uuid-2");

    EXPECT_EQ(cache.getProperty("phone", {})
                  .getProperty("slots", {})
                  .getProperty("2", {})
                  .getProperty("preset_uuid", {})
                  .toString(),
              "p2");
    EXPECT_FALSE(cache.getProperty("phone", {}).hasProperty("updated_at"));

    // The pair holds uuid and name. Slot 3 was not set and answers with two empty strings.
    EXPECT_EQ(MoodSlotCache::getSlot(1), std::make_pair(juce::String("uuid-1"), juce::String("Smooth Mood")));
    EXPECT_EQ(MoodSlotCache::getSlot(3), std::make_pair(juce::String(), juce::String()));

    const auto raw = MoodSlotCache::getCacheFile().loadFileAsString();
    EXPECT_TRUE(raw.contains("\r\n"));
    EXPECT_FALSE(raw.contains("\r\r"));
    EXPECT_EQ(raw.replace("\r\n", "").indexOfChar('\n'), -1);
}

// 0 and 4 are the neighbours of the valid range. Both setters turn them away before touching the
// disk, which is why no file exists at the end.
TEST_F(MoodSlotCacheTest, SlotsOutsideOneToThreeAreIgnored)
{
    for (int slot : {0, 4, -1})
    {
        MoodSlotCache::setSlot(slot, "u", "n");
        EXPECT_FALSE(MoodSlotCache::setDeviceSlot("device", slot, "u", "n"));
        EXPECT_EQ(MoodSlotCache::getSlot(slot), std::make_pair(juce::String(), juce::String()));
    }
    // A valid slot does not help when the device uuid is empty, as there is no key to store it
    // under.
    EXPECT_FALSE(MoodSlotCache::setDeviceSlot("", 1, "u", "n"));
    EXPECT_FALSE(MoodSlotCache::getCacheFile().exists());
}

// setDeviceSlot() stamps the time but leaves the name out, whereas setSlot() writes this
// computer's name for its own entry.
TEST_F(MoodSlotCacheTest, DeviceSlotsNeverWriteTheDeviceName)
{
    ASSERT_TRUE(MoodSlotCache::setDeviceSlot("tablet", 3, "u3", "Aggressive Mood"));
    const auto tablet = readCache().getProperty("tablet", {});
    EXPECT_FALSE(tablet.hasProperty("device_name"));
    EXPECT_TRUE(tablet.hasProperty("updated_at"));
    EXPECT_EQ(tablet.getProperty("slots", {}).getProperty("3", {}).getProperty("preset_name", {}).toString(),
              "Aggressive Mood");
}

TEST_F(MoodSlotCacheTest, UnusableContentIsKeptAsideBeforeTheCacheIsRewritten)
{
    const auto self = MoodSlotCache::getDeviceUuid();
    struct Case
    {
        const char* name;
        juce::String text;
    };
    // The damage sits one level deeper each time: the whole text, the root, this device's entry,
    // and the slots inside it.
    const std::vector<Case> cases = {
        {"not JSON", "{ broken"},
        {"an array", "[1, 2]"},
        {"device entry is text", R"({")" + self + R"(": "oops", "other": {"slots": {}}})"},
        {"slots are a number", R"({")" + self + R"(": {"slots": 5}})"},
    };

    for (const auto& c : cases)
    {
        SCOPED_TRACE(c.name);
        writeCache(c.text);
        // Reading comes before the write, to show that each kind of damage reads as an empty slot.
        EXPECT_EQ(MoodSlotCache::getSlot(1), std::make_pair(juce::String(), juce::String()));

        MoodSlotCache::setSlot(1, "fresh", "Smooth Mood");
        EXPECT_EQ(MoodSlotCache::getSlot(1).first, "fresh");
        const auto root = readCache();
        ASSERT_NE(root.getDynamicObject(), nullptr);

        const auto backup = MoodSlotCache::getCacheFile().getSiblingFile("mood_slot_cache.json.bak");
        // "{ broken" and "[1, 2]" give no root object, so their text must be found in the copy.
        // The other two do: the third case has two members before and after the write, the fourth
        // has one.
        if (juce::JSON::parse(c.text).getDynamicObject() == nullptr)
        {
            EXPECT_EQ(backup.loadFileAsString(), c.text);
        }
        else
        {
            // A usable root keeps its other members; only the unusable level is replaced.
            EXPECT_EQ(root.getDynamicObject()->getProperties().size(),
                      juce::JSON::parse(c.text).getDynamicObject()->getProperties().size());
        }
        // Frees the plain name for the next case; a copy made while it is taken gets a number, as
        // in "mood_slot_cache.json(2).bak".
        backup.deleteFile();
    }
}

// All slots live in one file. If two threads changed the same old text, the later write would drop
// the other's slot, so reading, changing and writing must form one step.
TEST_F(MoodSlotCacheTest, WritersOnSeveralThreadsKeepEachOthersSlots)
{
    for (int round = 0; round < 5; ++round)
    {
        // Each round starts without a file, so the writers also meet while creating it.
        MoodSlotCache::getCacheFile().deleteFile();
        std::vector<std::thread> writers;
        // Captured by value, because the loop changes its variable while the threads run.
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
    // A two-byte character and a single LF: the byte comparison below shows that neither the
    // encoding nor the line end is altered.
    EXPECT_TRUE(AtomicTextFile::write(file, juce::String::fromUTF8("zweite Fassung \xc3\xa4\n")));
    juce::MemoryBlock bytes;
    ASSERT_TRUE(file.loadFileAsData(bytes));
    EXPECT_EQ(bytes.toString(), juce::String::fromUTF8("zweite Fassung \xc3\xa4\n"));
    EXPECT_EQ(static_cast<unsigned char>(bytes[0]), 'z'); // no byte-order mark

    const auto sub = folder.getChildFile("sub");
    ASSERT_TRUE(sub.createDirectory());
    // Something inside the folder, so that a writer that replaced the folder would be caught by
    // the loss of this file.
    sub.getChildFile("inside").replaceWithText("x");
    EXPECT_FALSE(AtomicTextFile::write(sub, "text"));
    EXPECT_TRUE(sub.isDirectory());
    EXPECT_TRUE(sub.getChildFile("inside").existsAsFile());

    // The writer does not create a missing parent folder; it reports failure.
    EXPECT_FALSE(AtomicTextFile::write(folder.getChildFile("missing/b.xml"), "text"));
    // Counts files directly in the folder, where a.xml is the one expected.
    EXPECT_EQ(folder.findChildFiles(juce::File::findFiles, false, "*").size(), 1); // no temporary left
}

// The small JSON stores of the product and shared folders, each given a generated document of
// every hostile class: their readers answer "nothing stored" at once and leave the file as it
// was; only a write keeps a copy of it (under a name of its own) before replacing it.
TEST(LocalStores, HostileStoreFilesReadAsNothingAndAreNeverLost)
{
    TempHome home;
    ClientDeviceId::forgetCachedIdForTesting();
    const auto repeated = [](const juce::String& piece, int times) {
        juce::MemoryOutputStream out;
        for (int i = 0; i < times; ++i)
            out << piece;
        return out.toString();
    };
    // A single object with 20000 members, k0 to k19999.
    juce::MemoryOutputStream wide;
    wide << "{";
    for (int i = 0; i < 20000; ++i)
        wide << (i > 0 ? "," : "") << "\"k" << i << "\":0";
    wide << "}";
    // All three are well-formed JSON; what makes them hard is the nesting of 10000 arrays or
    // objects, or the number of members.
    const juce::String hostile[] = {
        repeated("[", 10000) + repeated("]", 10000),
        repeated("{\"a\":", 10000) + "1" + repeated("}", 10000),
        wide.toString(),
    };

    const auto testFile = TessalyLocalTestFile::folder().getChildFile("local_test.json");
    // Kept apart from stores, whose text must be unchanged after the reads; of this file the test
    // asks for a new id.
    const auto idFile = PathConstants::getProductDirectory().getChildFile("data/client_device_id.json");
    const juce::File stores[] = {MoodSlotCache::getCacheFile(), PresetDeletionManifest::getFile(),
                                 ServerProfileDriveStore::storeFile(), testFile};
    for (const auto& text : hostile)
    {
        for (const auto& store : stores)
        {
            ASSERT_TRUE(store.getParentDirectory().createDirectory());
            // The texts hold no line breaks, so the default conversion of line ends changes
            // nothing and they can be compared directly later.
            ASSERT_TRUE(store.replaceWithText(text));
        }
        ASSERT_TRUE(idFile.getParentDirectory().createDirectory());
        ASSERT_TRUE(idFile.replaceWithText(text));
        // Without this, getOrCreate() could answer from memory and not look at the file just
        // written.
        ClientDeviceId::forgetCachedIdForTesting();
        const auto start = std::chrono::steady_clock::now();
        EXPECT_EQ(MoodSlotCache::getSlot(1).first, "");
        EXPECT_EQ(ClientDeviceId::getOrCreate().length(), 36) << "an unreadable id file gives a new id";
        EXPECT_TRUE(PresetDeletionManifest::readDeletedUuids().empty());
        double drive = 0.0;
        EXPECT_FALSE(ServerProfileDriveStore::readDriveDb("srv-x", drive));
        EXPECT_TRUE(TessalyLocalTestFile::readRoot(testFile).isVoid());
        // The limit holds for the five reads of one text together.
        EXPECT_LT(std::chrono::steady_clock::now() - start, std::chrono::seconds(2));
        for (const auto& store : stores)
            EXPECT_EQ(store.loadFileAsString(), text) << store.getFileName();
    }

    // Two unreadable caches in turn: each one's text is kept, neither copy replaces the other.
    const auto cache = MoodSlotCache::getCacheFile();
    ASSERT_TRUE(cache.replaceWithText(hostile[0]));
    MoodSlotCache::setSlot(1, "a", "Smooth Mood");
    ASSERT_TRUE(cache.replaceWithText(hostile[1]));
    MoodSlotCache::setSlot(2, "b", "Balanced Mood");
    EXPECT_EQ(cache.getSiblingFile("mood_slot_cache.json.bak").loadFileAsString(), hostile[0]);
    EXPECT_EQ(cache.getSiblingFile("mood_slot_cache.json(2).bak").loadFileAsString(), hostile[1]);
    EXPECT_EQ(MoodSlotCache::getSlot(2).first, "b");
    ClientDeviceId::forgetCachedIdForTesting();
}

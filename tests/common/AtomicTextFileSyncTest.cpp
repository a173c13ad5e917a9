// What the atomic writer asks of the disk: each temporary file is flushed before it is renamed
// over its target (or linked in under a new name), and the folder after the rename, so that after
// a power cut the target holds its old or its whole new content. This executable's own fsync,
// rename and link record every call (while recording is on) and hand it to the C library's.

#include "common/AtomicTextFile.h"

#include <gtest/gtest.h>

#include <dlfcn.h>
#include <unistd.h>

#include <cstdio>
#include <mutex>
#include <string>
#include <vector>

namespace
{
std::mutex eventsLock;
std::vector<std::string> events;
bool recording = false;

std::string pathOf(int fd)
{
    char link[64];
    std::snprintf(link, sizeof(link), "/proc/self/fd/%d", fd);
    char target[4096];
    const auto length = ::readlink(link, target, sizeof(target) - 1);
    return length > 0 ? std::string(target, static_cast<size_t>(length)) : std::string();
}

void record(const std::string& event)
{
    const std::lock_guard<std::mutex> guard(eventsLock);
    if (recording)
        events.push_back(event);
}
} // namespace

extern "C" int fsync(int fd)
{
    static auto* real = reinterpret_cast<int (*)(int)>(::dlsym(RTLD_NEXT, "fsync"));
    record("fsync " + pathOf(fd));
    return real(fd);
}

extern "C" int rename(const char* from, const char* to)
{
    static auto* real = reinterpret_cast<int (*)(const char*, const char*)>(::dlsym(RTLD_NEXT, "rename"));
    record(std::string("rename ") + from + " -> " + to);
    return real(from, to);
}

extern "C" int link(const char* from, const char* to)
{
    static auto* real = reinterpret_cast<int (*)(const char*, const char*)>(::dlsym(RTLD_NEXT, "link"));
    record(std::string("link ") + from + " -> " + to);
    return real(from, to);
}

namespace
{
class AtomicWriteSyncTest : public ::testing::Test
{
protected:
    AtomicWriteSyncTest() { folder.createDirectory(); }
    ~AtomicWriteSyncTest() override
    {
        stop();
        folder.deleteRecursively();
    }

    static void start()
    {
        const std::lock_guard<std::mutex> guard(eventsLock);
        events.clear();
        recording = true;
    }
    static std::vector<std::string> stop()
    {
        const std::lock_guard<std::mutex> guard(eventsLock);
        recording = false;
        return events;
    }

    // The events of one write of target: the temporary's flush, its rename (or link), the folder's
    // flush.
    void expectFlushedAroundTheRename(const std::vector<std::string>& seen, const juce::File& target) const
    {
        const auto path = target.getFullPathName().toStdString();
        const auto folderPath = folder.getFullPathName().toStdString();
        int renameAt = -1, fileSyncAt = -1, folderSyncAt = -1;
        std::string temporary;
        for (int i = 0; i < static_cast<int>(seen.size()); ++i)
        {
            const auto& e = seen[static_cast<size_t>(i)];
            const auto verb = e.substr(0, e.find(' ') + 1);
            if ((verb == "rename " || verb == "link ") && e.size() > path.size()
                && e.compare(e.size() - path.size(), path.size(), path) == 0)
            {
                renameAt = i;
                temporary = e.substr(verb.size(), e.find(" -> ") - verb.size());
            }
        }
        ASSERT_GE(renameAt, 0) << "no rename onto " << path;
        for (int i = 0; i < static_cast<int>(seen.size()); ++i)
        {
            const auto& e = seen[static_cast<size_t>(i)];
            if (e == "fsync " + temporary)
                fileSyncAt = i;
            if (e == "fsync " + folderPath && i > renameAt && folderSyncAt < 0)
                folderSyncAt = i;
        }
        EXPECT_GE(fileSyncAt, 0) << "the temporary " << temporary << " was never flushed";
        EXPECT_LT(fileSyncAt, renameAt) << "flushed after its rename";
        EXPECT_GT(folderSyncAt, renameAt) << "the folder was not flushed after the rename";
    }

    juce::File folder =
        juce::File::getSpecialLocation(juce::File::tempDirectory)
            .getChildFile("tessaly_atomic_sync_" + juce::String::toHexString(juce::Random().nextInt64()));
};

TEST_F(AtomicWriteSyncTest, EveryWriteFlushesItsFileBeforeTheRenameAndItsFolderAfter)
{
    const auto text = folder.getChildFile("profile.csv");
    const auto secret = folder.getChildFile("token");
    const auto blob = folder.getChildFile("plugin_state.bin");
    const char bytes[] = {'V', 'C', '2', '!', 0, 1, 0, '\xff'};

    start();
    ASSERT_TRUE(AtomicTextFile::write(text, "250,10,12\r\n"));
    ASSERT_TRUE(AtomicTextFile::write(secret, "abc", 0600));
    ASSERT_TRUE(AtomicTextFile::writeData(blob, bytes, sizeof(bytes)));
    auto seen = stop();
    for (const auto& target : {text, secret, blob})
    {
        SCOPED_TRACE(target.getFileName().toStdString());
        expectFlushedAroundTheRename(seen, target);
    }
    juce::MemoryBlock stored;
    ASSERT_TRUE(blob.loadFileAsData(stored));
    EXPECT_EQ(stored, juce::MemoryBlock(bytes, sizeof(bytes))) << "the bytes, NUL bytes included";

    const auto first = folder.getChildFile("a.json");
    const auto second = folder.getChildFile("b.json");
    start();
    {
        AtomicTextFile::Batch batch;
        ASSERT_TRUE(batch.add(first, "{}"));
        ASSERT_TRUE(batch.add(second, "[]"));
        ASSERT_TRUE(batch.commit());
    }
    seen = stop();
    expectFlushedAroundTheRename(seen, first);
    expectFlushedAroundTheRename(seen, second);

    // A new file that must not replace one (a factory preset, a kept copy) is linked into place
    // the same way: flushed before, its folder after.
    const auto preset = folder.getChildFile("0_START.xml");
    start();
    ASSERT_TRUE(AtomicTextFile::createNew(preset, bytes, sizeof(bytes)));
    EXPECT_FALSE(AtomicTextFile::createNew(preset, "other", 5)) << "a file that is there stays";
    const auto damaged = folder.getChildFile("store.json");
    ASSERT_TRUE(damaged.replaceWithText("{ cut"));
    const auto copy = AtomicTextFile::keepCopy(damaged, ".unreadable");
    seen = stop();
    expectFlushedAroundTheRename(seen, preset);
    ASSERT_NE(copy, juce::File());
    expectFlushedAroundTheRename(seen, copy);
    juce::MemoryBlock installed;
    ASSERT_TRUE(preset.loadFileAsData(installed));
    EXPECT_EQ(installed, juce::MemoryBlock(bytes, sizeof(bytes)));
}
} // namespace

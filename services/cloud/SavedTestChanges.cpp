/*
 * Turns writes in the shared product folder into a call on each live Watch. tell() writes a small
 * stamp file, and one folder watch per process covers both stamps together with the test files and
 * the unsent saves; when it reports a change, tellWatchers runs the registered callbacks.
 * lookNow() looks at the same folders at once and needs no Watch.
 */
#include "services/cloud/SavedTestChanges.h"

#include "common/FolderChangeWatch.h"
#include "common/PathConstants.h"

#include <juce_events/juce_events.h>

#include <atomic>
#include <map>

#include <fcntl.h>
#include <unistd.h>

namespace SavedTestChanges
{
namespace
{
/** The process's one watch and the windows it tells (message thread only). */
struct Watchers
{
    std::unique_ptr<FolderChangeWatch> watch;
    std::map<int, std::function<void()>> told;
    int nextId = 1;
};

Watchers& watchers()
{
    // Made with new and never deleted, so a Watch destroyed during static destruction at exit
    // still finds it.
    static auto* instance = new Watchers();
    return *instance;
}

void tellWatchers()
{
    // A window told may close another (or itself): each is looked up again before it is told.
    std::vector<int> ids;
    for (const auto& [id, changed] : watchers().told)
        ids.push_back(id);
    for (const int id : ids)
        if (const auto found = watchers().told.find(id); found != watchers().told.end() && found->second)
        {
            // Called through a copy: the callback may destroy its own Watch, which erases the map
            // entry and with it the function being run.
            const auto changed = found->second;
            changed();
        }
}
} // namespace

juce::File stampFile()
{
    return PathConstants::getProductDirectory().getChildFile("data").getChildFile("saved-tests.changed");
}

juce::File stateStampFile()
{
    return PathConstants::getProductDirectory().getChildFile("state").getChildFile("saved-tests.changed");
}

namespace
{
bool touch(const juce::File& stamp, const juce::String& text)
{
    if (!PathConstants::createFolder(stamp.getParentDirectory()))
        return false;
    // O_NOFOLLOW makes the open fail when the stamp is a symbolic link, so the link's target is
    // not truncated.
    const int fd =
        ::open(stamp.getFullPathName().toRawUTF8(), O_WRONLY | O_CREAT | O_TRUNC | O_NOFOLLOW | O_CLOEXEC, 0644);
    if (fd < 0)
        return false;
    // A short write counts as failure too, which sends tell() on to the state folder's stamp.
    const bool written =
        ::write(fd, text.toRawUTF8(), text.getNumBytesAsUTF8()) == static_cast<ssize_t>(text.getNumBytesAsUTF8());
    ::close(fd);
    return written;
}
} // namespace

namespace
{
std::vector<FolderChangeWatch::Folder> watchedFolders()
{
    const auto stamp = stampFile();
    const auto stateStamp = stateStampFile();
    return {{PathConstants::TessalyData::testsDirFile(), "*.json"},
            {PathConstants::getUnsentSavesDirectory(), "save-*.json"},
            {stamp.getParentDirectory(), stamp.getFileName()},
            {stateStamp.getParentDirectory(), stateStamp.getFileName()}};
}
} // namespace

std::vector<std::string> lookNow()
{
    return FolderChangeWatch::lookAt(watchedFolders());
}

void tell()
{
    // Its content says nothing (a count, for a reader by hand): its being written is the news.
    static std::atomic<int> count{0};
    const auto text = juce::String(::getpid()) + " " + juce::String(++count) + "\n";
    if (!touch(stampFile(), text))
        touch(stateStampFile(), text);
}

// Ids only count up, so an id that tellWatchers collected before its Watch closed cannot match a
// Watch made meanwhile.
Watch::Watch(std::function<void()> changed) : id(watchers().nextId++)
{
    JUCE_ASSERT_MESSAGE_THREAD
    auto& all = watchers();
    all.told[id] = std::move(changed);
    if (all.watch == nullptr)
        all.watch = std::make_unique<FolderChangeWatch>(watchedFolders(), [] { tellWatchers(); });
}

Watch::~Watch()
{
    JUCE_ASSERT_MESSAGE_THREAD
    auto& all = watchers();
    all.told.erase(id);
    if (all.told.empty())
        all.watch.reset();
}
} // namespace SavedTestChanges

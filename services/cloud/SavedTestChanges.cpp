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
            const auto changed = found->second;
            changed();
        }
}
} // namespace

juce::File stampFile()
{
    return PathConstants::getProductDirectory().getChildFile("data").getChildFile("saved-tests.changed");
}

void tell()
{
    // Its content says nothing (a count, for a reader by hand): its being written is the news.
    static std::atomic<int> count{0};
    const auto stamp = stampFile();
    if (!PathConstants::createFolder(stamp.getParentDirectory()))
        return;
    const int fd =
        ::open(stamp.getFullPathName().toRawUTF8(), O_WRONLY | O_CREAT | O_TRUNC | O_NOFOLLOW | O_CLOEXEC, 0644);
    if (fd < 0)
        return;
    const auto text = juce::String(::getpid()) + " " + juce::String(++count) + "\n";
    [[maybe_unused]] const auto written = ::write(fd, text.toRawUTF8(), text.getNumBytesAsUTF8());
    ::close(fd);
}

Watch::Watch(std::function<void()> changed) : id(watchers().nextId++)
{
    JUCE_ASSERT_MESSAGE_THREAD
    auto& all = watchers();
    all.told[id] = std::move(changed);
    if (all.watch == nullptr)
    {
        const auto stamp = stampFile();
        all.watch = std::make_unique<FolderChangeWatch>(
            std::vector<FolderChangeWatch::Folder>{{PathConstants::TessalyData::testsDirFile(), "*.json"},
                                                   {PathConstants::getUnsentSavesDirectory(), "save-*.json"},
                                                   {stamp.getParentDirectory(), stamp.getFileName()}},
            [] { tellWatchers(); });
    }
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

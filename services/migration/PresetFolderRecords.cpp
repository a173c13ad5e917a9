#include "services/migration/PresetFolderRecords.h"

#include <algorithm>
#include <atomic>

namespace PresetFolderRecords
{
namespace
{
/** The names of one listing of a folder, with the folder's stamp taken just before it. */
struct Listing
{
    Stamp stamp;
    std::vector<juce::String> names;
};

struct Listings
{
    std::mutex lock;
    std::map<juce::String, Listing> byFolder;
};

std::atomic<juce::int64> clockOffsetMs{0};

Listings& listings()
{
    // Never destroyed: a detection beside the message thread may still list as the program ends.
    static auto* kept = new Listings();
    return *kept;
}

juce::int64 nanoseconds(const struct timespec& time)
{
    return static_cast<juce::int64>(time.tv_sec) * 1000000000 + time.tv_nsec;
}

/** The file's stamp as a listing met it: the file a link leads to; for a link that leads nowhere
    a stamp that is never relied on. False when nothing stands at the name any more, or a folder
    does. */
bool stampOf(const juce::File& file, Stamp& stamp)
{
    const auto path = file.getFullPathName().toRawUTF8();
    const auto takenAt = nowMs();
    struct stat info
    {};
    if (::stat(path, &info) == 0)
    {
        if (S_ISDIR(info.st_mode))
            return false;
        stamp = Stamp::of(info, takenAt);
        return true;
    }
    stamp = {};
    return ::lstat(path, &info) == 0;
}
} // namespace

Stamp Stamp::of(const struct stat& info, juce::int64 takenAtMs)
{
    Stamp stamp;
    stamp.device = info.st_dev;
    stamp.inode = info.st_ino;
    stamp.size = info.st_size;
    stamp.modifiedNs = nanoseconds(info.st_mtim);
    stamp.changedNs = nanoseconds(info.st_ctim);
    const auto latestMs = std::max(stamp.modifiedNs, stamp.changedNs) / 1000000;
    stamp.settled = latestMs + stampSlackMs <= takenAtMs;
    return stamp;
}

bool Stamp::sameAs(const Stamp& other) const noexcept
{
    return device == other.device && inode == other.inode && size == other.size && modifiedNs == other.modifiedNs
           && changedNs == other.changedNs;
}

std::vector<Listed> list(const juce::File& folder, FolderWalk::Budget& budget, bool* complete)
{
    std::vector<Listed> listed;
    if (complete != nullptr)
        *complete = true;
    const auto path = folder.getFullPathName();
    if (path.isEmpty())
        return listed;

    auto& kept = listings();
    const auto takenAt = nowMs();
    struct stat info
    {};
    if (::stat(path.toRawUTF8(), &info) != 0 || !S_ISDIR(info.st_mode))
    {
        const std::lock_guard<std::mutex> guard(kept.lock);
        kept.byFolder.erase(path);
        return listed;
    }
    const auto folderStamp = Stamp::of(info, takenAt);

    std::vector<juce::String> names;
    bool again = false;
    {
        const std::lock_guard<std::mutex> guard(kept.lock);
        if (const auto found = kept.byFolder.find(path);
            found != kept.byFolder.end() && found->second.stamp.settled && found->second.stamp.sameAs(folderStamp))
        {
            names = found->second.names;
            again = true;
        }
    }
    if (again)
    {
        // The same names as the listing before; each file is looked at for what it is now.
        for (const auto& name : names)
        {
            if (!budget.take())
            {
                if (complete != nullptr)
                    *complete = false;
                break;
            }
            Listed entry{folder.getChildFile(name), {}};
            if (stampOf(entry.file, entry.stamp))
                listed.push_back(std::move(entry));
        }
        return listed;
    }

    auto oneFolder = FolderWalk::Budget::oneFolderWithin(budget);
    const bool whole = FolderWalk::eachFile(
        folder, "*.xml", oneFolder, FolderWalk::Links::stay, [&](const juce::File& file, const struct stat* status) {
            listed.push_back({file, status != nullptr ? Stamp::of(*status, takenAt) : Stamp{}});
        });
    if (complete != nullptr)
        *complete = whole;

    const std::lock_guard<std::mutex> guard(kept.lock);
    if (!whole)
    {
        kept.byFolder.erase(path); // a listing cut short is never taken for the folder's
        return listed;
    }
    auto& listing = kept.byFolder[path];
    listing.stamp = folderStamp;
    listing.names.clear();
    listing.names.reserve(listed.size());
    for (const auto& entry : listed)
        listing.names.push_back(entry.file.getFileName());
    return listed;
}

juce::int64 nowMs()
{
    return juce::Time::currentTimeMillis() + clockOffsetMs.load();
}

void setClockOffsetMs(juce::int64 offsetMs)
{
    clockOffsetMs.store(offsetMs);
}

void forgetListings()
{
    auto& kept = listings();
    const std::lock_guard<std::mutex> guard(kept.lock);
    kept.byFolder.clear();
}
} // namespace PresetFolderRecords

#pragma once
// What the migrations' detections take from the presets of a folder, kept for the process: a
// detection runs at every refresh of the registry (a start asks for several), and a listener's
// folder may hold thousands of presets, so that each file is read once and then again only when
// it changed, and each folder listed once and then again only when it changed.
//
// The "*.xml" files directly in a folder are listed through FolderWalk (one folder, no link
// entered, within the walk's allowance). A file is read again when its stamp (device, inode,
// size, modification and status-change times) differs from the one it was read at; the folder is
// listed again when its own stamp differs. A stamp taken within stampSlackMs of a change it
// shows is not relied on (a change made in the same tick of the file system's clock, or of its
// coarser one, would leave it as it was): what it names is read again next time. Between
// listings, every file named is looked at (stat) for its stamp, so a file changed in place is
// read again although its folder did not change. Any thread; what the reader returns is copied
// out, and no lock is held while a file is read. A read stops between files when its worker is
// asked to stop (WorkerStop), keeping nothing of what it read.

#include "common/FolderWalk.h"
#include "common/WorkerStop.h"

#include <juce_core/juce_core.h>

#include <sys/stat.h>

#include <atomic>
#include <functional>
#include <map>
#include <mutex>
#include <utility>
#include <vector>

namespace PresetFolderRecords
{
/** How long after a change its stamp may still hide a second one: two seconds, the coarsest
    clock of the file systems a music folder lies on (FAT's). */
inline constexpr juce::int64 stampSlackMs = 2000;

/** What says a file or folder is as it was. */
struct Stamp
{
    dev_t device = 0;
    ino_t inode = 0;
    off_t size = 0;
    juce::int64 modifiedNs = 0, changedNs = 0;
    /** Taken long enough after its last change to be relied on (stampSlackMs). */
    bool settled = false;

    static Stamp of(const struct stat& info, juce::int64 takenAtMs);
    bool sameAs(const Stamp& other) const noexcept;
};

/** One file of a listing, with its stamp. */
struct Listed
{
    juce::File file;
    Stamp stamp;
};

/** The "*.xml" files directly in the folder, in listing order, with their stamps: listed through
    FolderWalk within budget, or the names of the last listing of the folder while its stamp is
    the settled one that listing was taken at. Empty when there is no such folder. complete says
    whether the listing met every entry. */
std::vector<Listed> list(const juce::File& folder, FolderWalk::Budget& budget, bool* complete = nullptr);

/** Forgets every listing kept (tests). */
void forgetListings();

/** The stamps are judged by the system's clock plus this many milliseconds (tests: as if later);
    0 unless a test sets it. */
void setClockOffsetMs(juce::int64 offsetMs);
/** The clock the stamps are judged by, in milliseconds since 1970. */
juce::int64 nowMs();

/** The records a reader takes from the files of folders, each file read once while its stamp
    stays the settled one it was read at. */
template <typename Record>
class Cache
{
public:
    using Reader = std::function<Record(const juce::File&)>;

    explicit Cache(Reader readerIn) : reader(std::move(readerIn)) {}

    /** Every "*.xml" file directly in the folder with its record, in listing order. What is kept
        of the folder is what this listing found: a file gone from it is forgotten. */
    std::vector<std::pair<juce::File, Record>> read(const juce::File& folder, FolderWalk::Budget& budget,
                                                    bool* complete = nullptr)
    {
        std::vector<std::pair<juce::File, Record>> records;
        const auto listed = list(folder, budget, complete);
        records.reserve(listed.size());
        std::map<juce::String, Kept> now;
        for (const auto& entry : listed)
        {
            // The program's quit, or the plug-in's end: what was read so far, and nothing kept.
            if (WorkerStop::requested())
                return records;
            const auto name = entry.file.getFileName();
            {
                const std::lock_guard<std::mutex> guard(lock);
                const auto& before = kept[folder.getFullPathName()];
                if (const auto found = before.find(name);
                    found != before.end() && found->second.stamp.settled && found->second.stamp.sameAs(entry.stamp))
                {
                    records.emplace_back(entry.file, found->second.record);
                    now.emplace(name, found->second);
                    continue;
                }
            }
            auto record = reader(entry.file);
            ++reads;
            records.emplace_back(entry.file, record);
            now.emplace(name, Kept{entry.stamp, std::move(record)});
        }
        const std::lock_guard<std::mutex> guard(lock);
        kept[folder.getFullPathName()] = std::move(now);
        return records;
    }

    /** How many files the reader has read (tests). */
    int filesRead() const { return reads.load(); }

    /** Forgets every record kept (tests). */
    void forget()
    {
        const std::lock_guard<std::mutex> guard(lock);
        kept.clear();
    }

private:
    struct Kept
    {
        Stamp stamp;
        Record record;
    };
    Reader reader;
    std::mutex lock;
    std::map<juce::String, std::map<juce::String, Kept>> kept; // by folder, then by name
    std::atomic<int> reads{0};
};
} // namespace PresetFolderRecords

#include "net/SessionFile.h"

#include "common/AtomicTextFile.h"
#include "common/BoundedParse.h"
#include "common/PathConstants.h"
#include "common/StoredFile.h"

#include <sys/stat.h>

#include <atomic>
#include <mutex>
#include <optional>

namespace SessionFile
{
namespace
{
/** What tells one version of the file from another without opening it. */
struct Identity
{
    juce::String path;
    dev_t device = 0;
    ino_t inode = 0;
    off_t size = 0;
    struct timespec modified
    {
    }, changed{};

    bool operator==(const Identity& other) const
    {
        return path == other.path && device == other.device && inode == other.inode && size == other.size
               && modified.tv_sec == other.modified.tv_sec && modified.tv_nsec == other.modified.tv_nsec
               && changed.tv_sec == other.changed.tv_sec && changed.tv_nsec == other.changed.tv_nsec;
    }
};

/** The identity of what stands where the file is read (beside it when it is held); nothing when
    nothing stands there. */
std::optional<Identity> identityNow()
{
    const auto target = StoredFile::readTarget(PathConstants::getFreeTokenDataFile()).getFullPathName();
    struct stat info
    {};
    if (target.isEmpty() || ::stat(target.toRawUTF8(), &info) != 0)
        return std::nullopt;
    Identity identity;
    identity.path = target;
    identity.device = info.st_dev;
    identity.inode = info.st_ino;
    identity.size = info.st_size;
    identity.modified = info.st_mtim;
    identity.changed = info.st_ctim;
    return identity;
}

struct Cache
{
    std::mutex lock;
    std::optional<Identity> identity; // of the file the value came from
    juce::var value;
    std::atomic<int> reads{0};

    static Cache& get()
    {
        static Cache instance;
        return instance;
    }
};
} // namespace

juce::var read()
{
    auto& cache = Cache::get();
    const std::lock_guard<std::mutex> guard(cache.lock);
    const auto before = identityNow();
    if (!before.has_value())
    {
        cache.identity.reset();
        cache.value = juce::var();
        return {};
    }
    if (cache.identity != before)
    {
        ++cache.reads;
        cache.value = StoredFile::readJson(PathConstants::getFreeTokenDataFile(), BoundedParse::maxTextBytes);
        // Kept only when the file did not change while it was read.
        if (identityNow() == before)
            cache.identity = before;
        else
            cache.identity.reset();
    }
    return cache.value.clone();
}

bool write(const juce::var& root)
{
    auto& cache = Cache::get();
    const std::lock_guard<std::mutex> guard(cache.lock);
    const bool written =
        AtomicTextFile::write(PathConstants::getFreeTokenDataFile(), juce::JSON::toString(root, false));
    cache.identity.reset();
    if (written)
    {
        // What was written is what the file holds now: kept with its identity, unread.
        cache.value = root.clone();
        cache.identity = identityNow();
    }
    return written;
}

int reads()
{
    return Cache::get().reads.load();
}
} // namespace SessionFile

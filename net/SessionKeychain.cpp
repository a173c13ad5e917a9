#include "net/SessionKeychain.h"

#include "common/AtomicTextFile.h"
#include "common/StoredFile.h"
#include "common/BoundedParse.h"
#include "common/PathConstants.h"
#include "net/linux/SecretServiceStore.h"

#include <fcntl.h>
#include <sys/file.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <cstdlib>

namespace
{
constexpr const char* accessKey = "access_token";
constexpr const char* refreshKey = "refresh_token";

std::mutex& currentStoreLock()
{
    static std::mutex lock;
    return lock;
}

std::shared_ptr<SessionKeychain::Store>& currentStore()
{
    static std::shared_ptr<SessionKeychain::Store> store;
    return store;
}

/** The desktop's keyring when its Secret Service answers, asked once per process (tokens that an
    earlier run left in the file move into it then); else none, and the file store serves. */
std::shared_ptr<SessionKeychain::Store> secretServiceStore()
{
    static const std::shared_ptr<SessionKeychain::Store> store =
        SecretServiceStore::openIfAvailable(SessionKeychain::FileStore::defaultFile());
    return store;
}

std::shared_ptr<SessionKeychain::Store> activeStore()
{
    {
        std::lock_guard<std::mutex> guard(currentStoreLock());
        if (auto store = currentStore())
            return store;
    }
    if (auto keyring = secretServiceStore())
        return keyring;
    return std::make_shared<SessionKeychain::FileStore>(SessionKeychain::FileStore::defaultFile());
}

bool setMode(const juce::File& item, mode_t mode)
{
    return ::chmod(item.getFullPathName().toRawUTF8(), mode) == 0;
}

/** Holds an advisory lock on the token folder for its lifetime, so that one process's write and
    another's sweep of leftovers never meet. The system drops it when the process ends. */
class FolderLock
{
public:
    explicit FolderLock(const juce::File& folder)
        : fd(::open(folder.getFullPathName().toRawUTF8(), O_RDONLY | O_DIRECTORY | O_CLOEXEC))
    {
        if (fd >= 0)
            while (::flock(fd, LOCK_EX) != 0 && errno == EINTR)
            {
            }
    }
    ~FolderLock()
    {
        if (fd >= 0)
            ::close(fd);
    }
    FolderLock(const FolderLock&) = delete;
    FolderLock& operator=(const FolderLock&) = delete;
    bool held() const { return fd >= 0; }

private:
    int fd;
};

/** Removes what a write cut short left in the folder: under the folder lock no write is under
    way, so every temporary there is a leftover, whatever its age. */
int removeLeftoversLocked(const juce::File& folder)
{
    return AtomicTextFile::removeStaleTemporaries(folder, false);
}
}

// ---- MemoryStore ---------------------------------------------------------------------------

bool SessionKeychain::MemoryStore::write(const juce::String& accessToken, const juce::String& refreshToken)
{
    std::lock_guard<std::mutex> guard(lock);
    if (unreadable(unreadableAs))
        return false;
    access = accessToken;
    refresh = refreshToken;
    return true;
}

bool SessionKeychain::MemoryStore::read(juce::String& accessToken, juce::String& refreshToken)
{
    return readItems(accessToken, refreshToken) == Read::found;
}

SessionKeychain::Read SessionKeychain::MemoryStore::readItems(juce::String& accessToken, juce::String& refreshToken)
{
    std::lock_guard<std::mutex> guard(lock);
    accessToken = refreshToken = {};
    if (unreadable(unreadableAs))
        return unreadableAs;
    accessToken = access;
    refreshToken = refresh;
    return access.isNotEmpty() || refresh.isNotEmpty() ? Read::found : Read::none;
}

void SessionKeychain::MemoryStore::standInFor(Read state)
{
    std::lock_guard<std::mutex> guard(lock);
    unreadableAs = state;
}

bool SessionKeychain::MemoryStore::clear()
{
    return write({}, {});
}

// ---- FileStore -----------------------------------------------------------------------------

SessionKeychain::FileStore::FileStore(juce::File fileToUse) : file(std::move(fileToUse)) {}

juce::File SessionKeychain::FileStore::defaultFile()
{
    juce::File dataHome;
    if (const char* xdg = std::getenv("XDG_DATA_HOME"); xdg != nullptr && xdg[0] == '/')
        dataHome = juce::File(juce::String::fromUTF8(xdg));
    else if (const auto home = PathConstants::getHomeRoot(); home != juce::File())
        dataHome = home.getChildFile(".local/share");
    else
        return {};
    return dataHome.getChildFile("tessaly").getChildFile("session_tokens.json");
}

bool SessionKeychain::FileStore::write(const juce::String& accessToken, const juce::String& refreshToken)
{
    if (accessToken.isEmpty() && refreshToken.isEmpty())
        return clear();
    if (file == juce::File())
        return false;

    // The folder is the user's alone before any secret goes into it; the temporary file that
    // the atomic write passes through is created readable by the user alone, before the tokens
    // go into it, and becomes the file by a rename: no moment shows the tokens more widely.
    const auto folder = file.getParentDirectory();
    if (!PathConstants::createFolder(folder) || !setMode(folder, S_IRWXU))
        return false;
    const FolderLock lock(folder);
    (void) removeLeftoversLocked(folder);

    auto* items = new juce::DynamicObject();
    if (accessToken.isNotEmpty())
        items->setProperty(accessKey, accessToken);
    if (refreshToken.isNotEmpty())
        items->setProperty(refreshKey, refreshToken);
    const juce::var root(items);

    return AtomicTextFile::write(file, juce::JSON::toString(root), S_IRUSR | S_IWUSR);
}

int SessionKeychain::FileStore::removeLeftovers()
{
    const auto folder = file.getParentDirectory();
    if (file == juce::File() || !folder.isDirectory())
        return 0;
    const FolderLock lock(folder);
    return removeLeftoversLocked(folder);
}

bool SessionKeychain::FileStore::read(juce::String& accessToken, juce::String& refreshToken)
{
    return readItems(accessToken, refreshToken) == Read::found;
}

SessionKeychain::Read SessionKeychain::FileStore::readItems(juce::String& accessToken, juce::String& refreshToken)
{
    accessToken = {};
    refreshToken = {};
    removeLeftovers();
    if (file == juce::File())
        return Read::none;

    // A file that some other program (a copy, a restore from a backup) left readable by others
    // is narrowed to the user once read, before its tokens are used. One that cannot be read at all (another
    // owner's, a folder or a FIFO in its place) is held and left as it is (StoredFile): the tokens
    // of the session are then read from and written to the file beside it, which the writes make
    // readable by the user alone.
    // A link in the file's place is not followed: it could lead to tokens planted elsewhere.
    struct stat info
    {};
    if (::lstat(file.getFullPathName().toRawUTF8(), &info) == 0 && S_ISLNK(info.st_mode))
        return Read::none;
    const auto root = StoredFile::readJson(file, BoundedParse::maxTextBytes, StoredFile::Kind::settings);
    const auto source = StoredFile::readTarget(file); // what was read: for a held file, the file beside it
    const bool regular = source.getFullPathName().isNotEmpty()
                         && ::lstat(source.getFullPathName().toRawUTF8(), &info) == 0 && S_ISREG(info.st_mode);
    if (regular && (info.st_mode & (S_IRWXG | S_IRWXO)) != 0 && !setMode(source, S_IRUSR | S_IWUSR))
        return Read::none;

    auto* items = root.getDynamicObject();
    if (items == nullptr)
        // A file that stands and reads but holds no tokens' object was cut short or written over:
        // the tokens it held are not known to be gone.
        return regular && info.st_size > 0 ? Read::damaged : Read::none;
    if (const auto& value = items->getProperty(accessKey); value.isString())
        accessToken = value.toString();
    if (const auto& value = items->getProperty(refreshKey); value.isString())
        refreshToken = value.toString();
    return accessToken.isNotEmpty() || refreshToken.isNotEmpty() ? Read::found : Read::none;
}

bool SessionKeychain::FileStore::clear()
{
    if (file == juce::File())
        return false;
    // What cannot be read is left as it is (held); the file beside a held one goes.
    return StoredFile::removeOrHold(file, StoredFile::Kind::settings);
}

// ---- the process-wide store ----------------------------------------------------------------

bool SessionKeychain::storeTokens(const juce::String& accessToken, const juce::String& refreshToken)
{
    return activeStore()->write(accessToken, refreshToken);
}

bool SessionKeychain::readTokens(juce::String& accessToken, juce::String& refreshToken)
{
    return readStoredTokens(accessToken, refreshToken) == Read::found;
}

SessionKeychain::Read SessionKeychain::readStoredTokens(juce::String& accessToken, juce::String& refreshToken)
{
    return activeStore()->readItems(accessToken, refreshToken);
}

bool SessionKeychain::removeTokens()
{
    return activeStore()->clear();
}

std::shared_ptr<SessionKeychain::Store> SessionKeychain::useStore(std::shared_ptr<Store> store)
{
    std::lock_guard<std::mutex> guard(currentStoreLock());
    auto previous = std::move(currentStore());
    currentStore() = std::move(store);
    return previous;
}

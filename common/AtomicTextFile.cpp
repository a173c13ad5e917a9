#include "common/AtomicTextFile.h"

#include "common/BoundedParse.h"
#include "common/RegularFile.h"
#include "common/StoredFile.h"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <cstring>
#include <functional>
#include <memory>

namespace AtomicTextFile
{
static_assert(maxCopyBytes == BoundedParse::maxTextBytes, "a copy is as large as the largest file a reader reads");

namespace
{
// JUCE's FileOutputStream creates files with these bits (less the umask).
constexpr int defaultPermissions = 0644;

// Writes the bytes (writeAll's) into a new file created with the permission bits (exactly those
// when exact, else less the umask) and flushes them to the disk before the file is closed, so that
// the rename (or link) that follows never makes a name point at blocks not yet written (after a
// power cut the target then holds either its old content or the whole new one); false, removing
// what was created, when any step fails.
bool createWith(const juce::File& temp, int permissions, bool exact, const std::function<bool(int fd)>& writeAll)
{
    const auto path = temp.getFullPathName();
    const int fd = ::open(path.toRawUTF8(), O_WRONLY | O_CREAT | O_EXCL | O_NOFOLLOW | O_CLOEXEC,
                          static_cast<mode_t>(permissions & 0777));
    if (fd < 0)
        return false;
    bool ok = !exact || ::fchmod(fd, static_cast<mode_t>(permissions & 0777)) == 0;
    ok = ok && writeAll(fd);
    ok = ok && ::fsync(fd) == 0;
    ok = ::close(fd) == 0 && ok;
    if (!ok)
        ::unlink(path.toRawUTF8());
    return ok;
}

bool writeAllBytes(int fd, const char* data, size_t size)
{
    for (size_t left = size; left > 0;)
    {
        const auto written = ::write(fd, data, left);
        if (written < 0 && errno == EINTR)
            continue;
        if (written <= 0)
            return false;
        data += written;
        left -= static_cast<size_t>(written);
    }
    return true;
}

bool createWithBytes(const juce::File& temp, const char* data, size_t size, int permissions, bool exact)
{
    return createWith(temp, permissions, exact, [data, size](int fd) { return writeAllBytes(fd, data, size); });
}

// Flushes a folder's entries (a rename done in it) to the disk.
bool syncFolder(const juce::File& folder)
{
    const int fd = ::open(folder.getFullPathName().toRawUTF8(), O_RDONLY | O_DIRECTORY | O_CLOEXEC);
    if (fd < 0)
        return false;
    const bool ok = ::fsync(fd) == 0;
    ::close(fd);
    return ok;
}

// Moves the staged file over its target, then flushes the folder so that the new name survives a
// power cut.
bool moveIntoPlace(juce::TemporaryFile& temp)
{
    if (!temp.overwriteTargetFileWithTemporary())
        return false;
    syncFolder(temp.getTargetFile().getParentDirectory());
    return true;
}

// Links the staged file in under its target's name only where no entry of that name exists, then
// flushes the folder; the staged name goes either way.
bool linkIntoPlace(juce::TemporaryFile& temp)
{
    const auto target = temp.getTargetFile();
    const bool linked = ::link(temp.getFile().getFullPathName().toRawUTF8(), target.getFullPathName().toRawUTF8()) == 0;
    ::unlink(temp.getFile().getFullPathName().toRawUTF8());
    if (linked)
        syncFolder(target.getParentDirectory());
    return linked;
}

// The target's hidden temporary sibling (not yet created); nullptr for an empty path, a missing
// parent folder, or anything that stands at the path but cannot be read (no permission, a folder,
// a FIFO or a device): what the program cannot read it never replaces. Nothing is written in a
// folder that refuses writes (StoredFile::checkFolders).
std::unique_ptr<juce::TemporaryFile> temporaryFor(const juce::File& file)
{
    if (file.getFullPathName().isEmpty() || StoredFile::standsUnreadable(file))
        return nullptr;
    const auto folder = file.getParentDirectory();
    if (!folder.isDirectory() || StoredFile::refusesWrites(folder))
        return nullptr;
    const auto tempName =
        "." + file.getFileName() + "." + juce::String::toHexString(juce::Random().nextInt64()) + ".tmp";
    return std::make_unique<juce::TemporaryFile>(file, folder.getChildFile(tempName));
}

// The bytes in the target's hidden temporary sibling, or nullptr (and no sibling) when that
// cannot be written.
std::unique_ptr<juce::TemporaryFile> stage(const juce::File& file, const char* bytes, size_t size, int permissions,
                                           bool exact)
{
    auto temp = temporaryFor(file);
    if (temp == nullptr || !createWithBytes(temp->getFile(), bytes, size, permissions, exact))
        return nullptr;
    // A short write (a full disk, a file-size limit) is not always reported: only a temporary
    // file that holds all the bytes is staged.
    juce::MemoryBlock written;
    if (!RegularFile::readData(temp->getFile(), static_cast<juce::int64>(size), written) || written.getSize() != size
        || (size > 0 && std::memcmp(written.getData(), bytes, size) != 0))
        return nullptr;
    return temp;
}

// The whole of a stream in the target's hidden temporary sibling, copied a chunk at a time, or
// nullptr (and no sibling).
std::unique_ptr<juce::TemporaryFile> stage(const juce::File& file, juce::InputStream& source)
{
    auto temp = temporaryFor(file);
    if (temp == nullptr || !source.setPosition(0))
        return nullptr;
    juce::int64 copied = 0;
    const bool made = createWith(temp->getFile(), defaultPermissions, false, [&source, &copied](int fd) {
        char chunk[65536];
        for (;;)
        {
            const int got = source.read(chunk, static_cast<int>(sizeof(chunk)));
            if (got <= 0)
                return true;
            if (!writeAllBytes(fd, chunk, static_cast<size_t>(got)))
                return false;
            copied += got;
        }
    });
    // A stream that ended early (a read error) or a short write is no copy.
    if (!made || copied != source.getTotalLength() || temp->getFile().getSize() != copied)
        return nullptr;
    return temp;
}

std::unique_ptr<juce::TemporaryFile> stage(const juce::File& file, const juce::String& text, int permissions,
                                           bool exact)
{
    return stage(file, text.toRawUTF8(), text.getNumBytesAsUTF8(), permissions, exact);
}

// The outcome of a whole-file write of a stored file: one that failed is told to StoredFile,
// which holds what made it fail when the file is one of the settings.
bool finished(const juce::File& file, bool written)
{
    if (!written)
        StoredFile::writeFailed(file);
    return written;
}
} // namespace

bool write(const juce::File& file, const juce::String& text)
{
    auto temp = stage(StoredFile::writeTarget(file), text, defaultPermissions, false);
    return finished(file, temp != nullptr && moveIntoPlace(*temp));
}

bool write(const juce::File& file, const juce::String& text, int permissions)
{
    auto temp = stage(StoredFile::writeTarget(file), text, permissions, true);
    return finished(file, temp != nullptr && moveIntoPlace(*temp));
}

bool writeData(const juce::File& file, const void* data, size_t size)
{
    auto temp = stage(StoredFile::writeTarget(file), static_cast<const char*>(data), size, defaultPermissions, false);
    return finished(file, temp != nullptr && moveIntoPlace(*temp));
}

bool createNew(const juce::File& file, const void* data, size_t size)
{
    if (file.exists())
        return false;
    auto temp = stage(file, static_cast<const char*>(data), size, defaultPermissions, false);
    return temp != nullptr && linkIntoPlace(*temp);
}

bool copyFile(const juce::File& source, const juce::File& target, juce::int64 maxBytes)
{
    auto stream = RegularFile::openStream(source);
    if (stream == nullptr || stream->getTotalLength() > maxBytes)
        return false;
    auto temp = stage(StoredFile::writeTarget(target), *stream);
    return temp != nullptr && moveIntoPlace(*temp);
}

Batch::Batch() = default;
Batch::~Batch() = default;

bool Batch::add(const juce::File& file, const juce::String& text)
{
    auto temp = stage(StoredFile::writeTarget(file), text, defaultPermissions, false);
    if (temp == nullptr)
        return finished(file, false);
    staged.push_back(std::move(temp));
    return true;
}

bool Batch::commit()
{
    bool all = true;
    for (auto& entry : staged)
        all = entry->overwriteTargetFileWithTemporary() && all;
    // One flush per folder, once every file is in place.
    juce::Array<juce::File> folders;
    for (auto& entry : staged)
        folders.addIfNotAlreadyThere(entry->getTargetFile().getParentDirectory());
    for (const auto& folder : folders)
        syncFolder(folder);
    staged.clear();
    return all;
}

namespace
{
bool isHex(const juce::String& text, int minLength, int maxLength)
{
    return text.length() >= minLength && text.length() <= maxLength && text.containsOnly("0123456789abcdefABCDEF");
}

// ".<name>.<hex>.tmp": the name write() gives its temporaries.
bool isOwnTemporaryName(const juce::String& name)
{
    if (!name.startsWithChar('.') || !name.endsWith(".tmp"))
        return false;
    const auto inner = name.substring(1, name.length() - 4);
    return inner.containsChar('.') && isHex(inner.fromLastOccurrenceOf(".", false, false), 1, 16);
}

// "<stem>_temp<hex><ext>" (or hidden, with a leading "."), as JUCE's TemporaryFile names the
// sibling of "<stem><ext>"; only when that file exists beside it.
bool isJuceTemporaryOfSibling(const juce::File& file)
{
    auto stem = file.getFileNameWithoutExtension();
    const auto marker = stem.lastIndexOf("_temp");
    if (marker <= 0 || !isHex(stem.substring(marker + 5), 1, 8))
        return false;
    auto target = stem.substring(0, marker);
    if (target.startsWithChar('.') && !file.getSiblingFile(target + file.getFileExtension()).existsAsFile())
        target = target.substring(1);
    return target.isNotEmpty() && file.getSiblingFile(target + file.getFileExtension()).existsAsFile();
}
} // namespace

int removeStaleTemporaries(const juce::File& folder, bool recursive, juce::Time notAfter)
{
    if (!folder.isDirectory())
        return 0;
    int removed = 0;
    for (const auto& entry : juce::RangedDirectoryIterator(folder, recursive, "*", juce::File::findFiles))
    {
        const auto& file = entry.getFile();
        if (entry.getModificationTime() >= notAfter || !RegularFile::isRegular(file))
            continue;
        if ((isOwnTemporaryName(file.getFileName()) || isJuceTemporaryOfSibling(file)) && file.deleteFile())
            ++removed;
    }
    return removed;
}

namespace
{
// True when the stream holds exactly the bytes of the file, compared a chunk at a time.
bool sameBytes(juce::InputStream& source, const juce::File& file)
{
    auto other = RegularFile::openStream(file);
    if (other == nullptr || other->getTotalLength() != source.getTotalLength() || !source.setPosition(0))
        return false;
    char mine[65536], theirs[65536];
    for (;;)
    {
        const int got = source.read(mine, static_cast<int>(sizeof(mine)));
        if (got <= 0)
            return source.isExhausted() && other->isExhausted();
        if (other->read(theirs, got) != got || std::memcmp(mine, theirs, static_cast<size_t>(got)) != 0)
            return false;
    }
}

// The names getNonexistentSibling gives, in its order: an earlier copy of the same bytes is the
// copy (a file kept aside at every start until it is replaced makes one copy, not one per start);
// the first free name gets a new one.
juce::File keepCopyOf(const juce::File& source, juce::InputStream& content, const juce::String& suffix)
{
    const auto first = source.getSiblingFile(source.getFileName() + suffix);
    for (int n = 1; n < 10000; ++n)
    {
        const auto candidate = n == 1 ? first
                                      : first.getSiblingFile(first.getFileNameWithoutExtension() + "(" + juce::String(n)
                                                             + ")" + first.getFileExtension());
        if (!candidate.exists())
        {
            auto temp = stage(candidate, content);
            if (temp != nullptr && linkIntoPlace(*temp))
                return candidate;
            if (candidate.exists())
                continue; // another copy took the name meanwhile
            return {};
        }
        if (sameBytes(content, candidate))
            return candidate;
    }
    return {};
}
} // namespace

juce::File keepCopy(const juce::File& file, const juce::String& suffix, juce::int64 maxBytes)
{
    // What the file's readers read: for a held file, the file beside it.
    const auto source = StoredFile::readTarget(file);
    if (source.getFullPathName().isEmpty())
        return {};
    auto why = RegularFile::Refusal::none;
    auto stream = RegularFile::openStream(source, &why);
    if (stream != nullptr && stream->getTotalLength() > maxBytes)
        why = RegularFile::Refusal::tooLarge;
    if (why == RegularFile::Refusal::missing)
        return {};
    if (stream != nullptr && stream->getTotalLength() == 0 && StoredFile::holdOf(file).has_value())
        return {}; // the empty file the hold wrote beside it: nothing of the listener's yet
    if (why != RegularFile::Refusal::none)
    {
        // Not copied, so not to be replaced either: it stays as it is, and the listener is told.
        StoredFile::hold(file, why, why == RegularFile::Refusal::tooLarge ? maxBytes : 0);
        return {};
    }
    return keepCopyOf(source, *stream, suffix);
}

juce::File keepCopy(const juce::File& file, const juce::MemoryBlock& content, const juce::String& suffix)
{
    const auto source = StoredFile::readTarget(file);
    if (source.getFullPathName().isEmpty())
        return {};
    juce::MemoryInputStream stream(content, false);
    return keepCopyOf(source, stream, suffix);
}

namespace
{
const char* const asideSuffix = ".unreadable";

juce::File recorded(const juce::File& file, const juce::File& copy, const juce::String& what,
                    const juce::StringPairArray& fills)
{
    StoredFile::keptCopy(file, copy, what, fills);
    return copy;
}
} // namespace

juce::File setAside(const juce::File& file, const juce::String& what, const juce::StringPairArray& fills)
{
    return recorded(file, keepCopy(file, asideSuffix), what, fills);
}

juce::File setAside(const juce::File& file, const juce::MemoryBlock& content, const juce::String& what,
                    const juce::StringPairArray& fills)
{
    return recorded(file, keepCopy(file, content, asideSuffix), what, fills);
}
} // namespace AtomicTextFile

#include "common/AtomicTextFile.h"

#include "common/RegularFile.h"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <cstring>
#include <limits>
#include <memory>

namespace AtomicTextFile
{
namespace
{
// JUCE's FileOutputStream creates files with these bits (less the umask).
constexpr int defaultPermissions = 0644;

// Writes the bytes into a new file created with the permission bits (exactly those when exact,
// else less the umask) and flushes them to the disk before the file is closed, so that the rename
// that follows never makes a name point at blocks not yet written (after a power cut the target
// then holds either its old content or the whole new one); false, removing what was created,
// when any step fails.
bool createWithBytes(const juce::File& temp, const char* data, size_t size, int permissions, bool exact)
{
    const auto path = temp.getFullPathName();
    const int fd = ::open(path.toRawUTF8(), O_WRONLY | O_CREAT | O_EXCL | O_NOFOLLOW | O_CLOEXEC,
                          static_cast<mode_t>(permissions & 0777));
    if (fd < 0)
        return false;
    bool ok = !exact || ::fchmod(fd, static_cast<mode_t>(permissions & 0777)) == 0;
    for (size_t left = size; ok && left > 0;)
    {
        const auto written = ::write(fd, data, left);
        if (written < 0 && errno == EINTR)
            continue;
        if (written <= 0)
            ok = false;
        else
        {
            data += written;
            left -= static_cast<size_t>(written);
        }
    }
    ok = ok && ::fsync(fd) == 0;
    ok = ::close(fd) == 0 && ok;
    if (!ok)
        ::unlink(path.toRawUTF8());
    return ok;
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

// The bytes in the target's hidden temporary sibling, or nullptr (and no sibling) when that
// cannot be written.
std::unique_ptr<juce::TemporaryFile> stage(const juce::File& file, const char* bytes, size_t size, int permissions,
                                           bool exact)
{
    if (file.getFullPathName().isEmpty() || file.isDirectory())
        return nullptr;
    const auto folder = file.getParentDirectory();
    if (!folder.isDirectory())
        return nullptr;

    const auto tempName =
        "." + file.getFileName() + "." + juce::String::toHexString(juce::Random().nextInt64()) + ".tmp";
    auto temp = std::make_unique<juce::TemporaryFile>(file, folder.getChildFile(tempName));
    if (!createWithBytes(temp->getFile(), bytes, size, permissions, exact))
        return nullptr;
    // A short write (a full disk, a file-size limit) is not always reported: only a temporary
    // file that holds all the bytes is staged.
    juce::MemoryBlock written;
    if (!RegularFile::readData(temp->getFile(), static_cast<juce::int64>(size), written) || written.getSize() != size
        || (size > 0 && std::memcmp(written.getData(), bytes, size) != 0))
        return nullptr;
    return temp;
}

std::unique_ptr<juce::TemporaryFile> stage(const juce::File& file, const juce::String& text, int permissions,
                                           bool exact)
{
    return stage(file, text.toRawUTF8(), text.getNumBytesAsUTF8(), permissions, exact);
}
} // namespace

bool write(const juce::File& file, const juce::String& text)
{
    auto temp = stage(file, text, defaultPermissions, false);
    return temp != nullptr && moveIntoPlace(*temp);
}

bool write(const juce::File& file, const juce::String& text, int permissions)
{
    auto temp = stage(file, text, permissions, true);
    return temp != nullptr && moveIntoPlace(*temp);
}

bool writeData(const juce::File& file, const void* data, size_t size)
{
    auto temp = stage(file, static_cast<const char*>(data), size, defaultPermissions, false);
    return temp != nullptr && moveIntoPlace(*temp);
}

Batch::Batch() = default;
Batch::~Batch() = default;

bool Batch::add(const juce::File& file, const juce::String& text)
{
    auto temp = stage(file, text, defaultPermissions, false);
    if (temp == nullptr)
        return false;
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

juce::File keepCopy(const juce::File& file, const juce::String& suffix)
{
    juce::MemoryBlock content;
    if (!RegularFile::readData(file, std::numeric_limits<juce::int64>::max(), content))
        return {};
    // The names getNonexistentSibling gives, in its order: an earlier copy of the same bytes is
    // the copy (a file kept aside at every start until it is replaced makes one copy, not one
    // per start); the first free name gets a new one.
    const auto first = file.getSiblingFile(file.getFileName() + suffix);
    for (int n = 1; n < 10000; ++n)
    {
        const auto candidate = n == 1 ? first
                                      : first.getSiblingFile(first.getFileNameWithoutExtension() + "(" + juce::String(n)
                                                             + ")" + first.getFileExtension());
        if (!candidate.exists())
            return file.copyFileTo(candidate) ? candidate : juce::File();
        juce::MemoryBlock earlier;
        if (RegularFile::readData(candidate, static_cast<juce::int64>(content.getSize()), earlier)
            && earlier == content)
            return candidate;
    }
    return {};
}
} // namespace AtomicTextFile
